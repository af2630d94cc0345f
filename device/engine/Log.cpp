/*
 * Passes every entry to one process-wide sink, held in a shared pointer that a mutex guards.
 * Writers copy that pointer under the guard and call the sink after releasing it, so a sink
 * replaced in the meantime lives on until its last writer returns.
 */
#include "engine/Log.h"

#include "engine/LogSinks.h"

#include <atomic>
#include <mutex>

namespace Engine {
namespace {

std::mutex g_sinkMutex;

std::shared_ptr<ILogSink>& SinkSlot() {
    static std::shared_ptr<ILogSink> sink = std::make_shared<StderrLogSink>();
    return sink;
}

}  // namespace

std::string_view ToString(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    // Copy the sink out so that a slow sink never holds the guard.
    std::shared_ptr<ILogSink> sink = Sink();
    sink->Write(level, text);
}

std::shared_ptr<ILogSink> Log::SetSink(std::shared_ptr<ILogSink> sink) {
    if (!sink) {
        sink = std::make_shared<StderrLogSink>();
    }
    std::lock_guard lock(g_sinkMutex);
    // After the swap the parameter holds the former sink, so returning it gives the caller what to
    // pass back later.
    std::swap(SinkSlot(), sink);
    return sink;
}

std::shared_ptr<ILogSink> Log::Sink() {
    std::lock_guard lock(g_sinkMutex);
    return SinkSlot();
}

}  // namespace Engine
