/*
 * Starts the host binary as a child process and turns commands on its standard input into calls
 * that throw or return an answer.
 */
#include "HostProcess.h"

#include <stdexcept>

namespace E2e {
namespace {

std::vector<std::string> HostCommand(const std::vector<std::string>& args) {
    std::vector<std::string> argv{QAVO_HOST_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

}  // namespace

HostProcess::HostProcess(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                         bool withErrors)
    : ChildProcess(HostCommand(args), Options{environment, withErrors, std::nullopt}) {}

void HostProcess::Send(const std::string& command) {
    if (!ChildProcess::Send(command)) {
        throw std::runtime_error("the host does not read its control channel");
    }
}

std::optional<std::string> HostProcess::Eval(const std::string& script) {
    // Counted before sending, so an answer to an earlier eval is not taken for this one.
    const std::size_t from = LineCount();
    Send("eval " + script);
    const auto index = WaitForLine("[control] eval", from, std::chrono::seconds(10));
    if (!index) {
        return std::nullopt;
    }
    const std::string line = LineAt(*index).text;
    const std::string ok = "[control] eval ";
    // The space after eval matters: "[control] eval-error no page" passes the wait but not this
    // test.
    if (line.rfind(ok, 0) != 0) {
        return std::nullopt;
    }
    return line.substr(ok.size());
}

}  // namespace E2e
