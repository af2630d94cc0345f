#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

std::string_view ToString(LogLevel level);

// Where console output goes. Sinks may be called from any thread.
class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void Write(LogLevel level, std::string_view text) = 0;
};

// The engine console. Safe to call from any thread (platform callbacks log too).
class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Replaces the sink; returns the previous one. A null sink restores standard error.
    static std::shared_ptr<ILogSink> SetSink(std::shared_ptr<ILogSink> sink);
    static std::shared_ptr<ILogSink> Sink();
};

}  // namespace Engine
