#include "engine/LogSinks.h"

#include "engine/TextEncoding.h"

#include <cstdio>

namespace Engine {

void StderrLogSink::Write(LogLevel level, std::string_view text) {
    // Page texts reach the log as the page sent them, and a terminal or a reader of the log
    // would choke on bytes that are not UTF-8.
    const std::string line = TextEncoding::ToValidUtf8(text);
    std::lock_guard lock(m_mutex);
    std::fprintf(m_out, "[%.*s] %.*s\n", static_cast<int>(ToString(level).size()), ToString(level).data(),
                 static_cast<int>(line.size()), line.data());
    std::fflush(m_out);
}

void CapturingLogSink::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(m_mutex);
    m_entries.push_back({level, std::string(text)});
}

std::vector<LogEntry> CapturingLogSink::Entries() const {
    std::lock_guard lock(m_mutex);
    return m_entries;
}

std::vector<std::string> CapturingLogSink::Texts(LogLevel level) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> texts;
    for (const auto& entry : m_entries) {
        if (entry.level == level) {
            texts.push_back(entry.text);
        }
    }
    return texts;
}

void CapturingLogSink::Clear() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

ScopedLogCapture::ScopedLogCapture() : m_sink(std::make_shared<CapturingLogSink>()), m_previous(Log::SetSink(m_sink)) {}

ScopedLogCapture::~ScopedLogCapture() {
    Log::SetSink(m_previous);
}

}  // namespace Engine
