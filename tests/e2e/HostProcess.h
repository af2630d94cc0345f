#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace E2e {

// A running qavo-host with its standard output collected line by line and its standard input
// open for control commands (--control).
class HostProcess {
public:
    // `environment` changes the host's environment: "NAME=VALUE" sets, a bare "NAME" unsets.
    // With `withErrors` the lines of standard error (the engine's log) are collected too.
    explicit HostProcess(const std::vector<std::string>& args, const std::vector<std::string>& environment = {},
                         bool withErrors = false);
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    void Send(const std::string& command);
    // The first line from `from` on that starts with `prefix`, waiting up to `timeout`; its index.
    std::optional<std::size_t> WaitForLine(const std::string& prefix, std::size_t from = 0,
                                           std::chrono::milliseconds timeout = std::chrono::seconds(30));
    std::vector<std::string> Lines() const;
    std::size_t LineCount() const;
    // Evaluates in the game page through the control channel; absent on timeout or error.
    std::optional<std::string> Eval(const std::string& script);
    // Waits for the process to end; its exit code, absent on timeout.
    std::optional<int> Wait(std::chrono::milliseconds timeout = std::chrono::seconds(60));

private:
    void ReadOutput();

    int m_pid = -1;
    int m_stdin = -1;
    int m_stdout = -1;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
    bool m_ended = false;
    std::optional<int> m_exitCode;
};

}  // namespace E2e
