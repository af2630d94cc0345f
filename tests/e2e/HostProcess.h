#pragma once

#include "testing/support/ChildProcess.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace E2e {

// A running qavo-host with its standard output collected line by line and its standard input
// open for control commands (--control).
class HostProcess : public TestSupport::ChildProcess {
public:
    // `environment` changes the host's environment: "NAME=VALUE" sets, a bare "NAME" unsets.
    // With `withErrors` the lines of standard error (the engine's log) are collected too.
    explicit HostProcess(const std::vector<std::string>& args, const std::vector<std::string>& environment = {},
                         bool withErrors = false);

    // Throws if the host no longer reads its control channel.
    void Send(const std::string& command);
    // The default bound is generous: a sanitizer build of the host on a loaded machine takes
    // most of half a minute to show its first page.
    std::optional<std::size_t> WaitForLine(const std::string& prefix, std::size_t from = 0,
                                           std::chrono::milliseconds timeout = std::chrono::seconds(90)) {
        return ChildProcess::WaitForLine(prefix, from, timeout);
    }
    // Evaluates in the game page through the control channel; absent on timeout or error.
    std::optional<std::string> Eval(const std::string& script);
    std::optional<int> Wait(std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
        return ChildProcess::Wait(timeout);
    }
};

}  // namespace E2e
