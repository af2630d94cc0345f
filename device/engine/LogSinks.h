#pragma once

#include "engine/Log.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace Engine {

// One line per entry on standard error (or another stream), level marked: "[info] text". The
// line is valid UTF-8 whatever the text holds: other bytes are written as U+FFFD.
class StderrLogSink final : public ILogSink {
public:
    explicit StderrLogSink(std::FILE* out = stderr) : m_out(out) {}
    void Write(LogLevel level, std::string_view text) override;

private:
    std::FILE* m_out;
    std::mutex m_mutex;
};

struct LogEntry {
    LogLevel level;
    std::string text;
    bool operator==(const LogEntry&) const = default;
};

// Records every entry for tests to compare exact texts and levels.
class CapturingLogSink final : public ILogSink {
public:
    void Write(LogLevel level, std::string_view text) override;

    std::vector<LogEntry> Entries() const;
    std::vector<std::string> Texts(LogLevel level) const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<LogEntry> m_entries;
};

// Installs a capturing sink for its lifetime and restores the previous one.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    CapturingLogSink& Sink() { return *m_sink; }
    std::vector<LogEntry> Entries() const { return m_sink->Entries(); }
    std::vector<std::string> Texts(LogLevel level) const { return m_sink->Texts(level); }
    void Clear() { m_sink->Clear(); }

private:
    std::shared_ptr<CapturingLogSink> m_sink;
    std::shared_ptr<ILogSink> m_previous;
};

}  // namespace Engine
