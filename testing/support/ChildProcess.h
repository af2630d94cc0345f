#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

// A program run as a child process for process tests, end-to-end tests and whole-process
// benchmarks: its standard output collected line by line (with the time each line arrived) and as
// the text it was, its standard input open for commands, its standard error inherited, collected
// with standard output or written to a file. Going out of scope closes its standard input (and
// sends `stopSignal`), waits for it to end, and kills it if it does not.
class ChildProcess {
public:
    using Clock = std::chrono::steady_clock;
    struct Line {
        std::string text;
        Clock::time_point at;
    };

    struct Options {
        // Changes to the inherited environment: "NAME=VALUE" sets, a bare "NAME" unsets.
        std::vector<std::string> environment{};
        // Standard error: inherited, collected with standard output, or written to this file.
        bool collectErrors = false;
        std::optional<std::string> errorFile{};
        // Sent as well when it goes out of scope unfinished, for a program that does not end when
        // its standard input closes (a server); 0 sends none.
        int stopSignal = 0;
    };

    // `argv[0]` is the program's path, or a bare name looked up in PATH. Throws
    // std::runtime_error if it cannot be started.
    ChildProcess(const std::vector<std::string>& argv, const Options& options);
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    int Pid() const { return m_pid; }
    // When the child was started (just before the fork).
    Clock::time_point Started() const { return m_started; }

    // Writes one line to its standard input; false once it no longer reads it.
    bool Send(const std::string& line);
    // The index of the first line from `from` on that starts with `prefix`, waiting up to
    // `timeout`; absent on timeout or when the output ended without one.
    std::optional<std::size_t> WaitForLine(const std::string& prefix, std::size_t from,
                                           std::chrono::milliseconds timeout);
    // The first line (or the unfinished text it ended with), waiting up to `timeout`; empty when
    // none came.
    std::string FirstLine(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Everything it wrote, byte for byte, once its output ends or `timeout` passes.
    std::string Output(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // A last line without its newline counts as a line once the output ends.
    std::vector<std::string> Lines() const;
    Line LineAt(std::size_t index) const;
    std::size_t LineCount() const;
    // Sends `signal` unless it has already been waited for; false when it could not be sent.
    bool Signal(int signal);
    // Waits for the child to end; its exit code (128 + signal when killed), absent on timeout.
    std::optional<int> Wait(std::chrono::milliseconds timeout);

private:
    void ReadOutput();

    Clock::time_point m_started;
    int m_pid = -1;
    int m_stdin = -1;
    int m_stdout = -1;
    int m_stopSignal = 0;
    std::optional<int> m_exitCode;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Line> m_lines;
    std::string m_output;
    bool m_ended = false;
};

}  // namespace TestSupport
