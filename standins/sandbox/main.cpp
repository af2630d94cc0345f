// qavo-sandbox: the platform stand-in as a process of its own.

#include <pthread.h>
#include <csignal>
#include <iostream>

#include "sandbox/CommandLine.h"
#include "sandbox/SandboxServer.h"

namespace {

constexpr const char* PROGRAM = "qavo-sandbox";
constexpr int USAGE_ERROR = 2;
constexpr int START_FAILURE = 1;

}  // namespace

// Exits with 0 after help, version or a stop signal, 2 for a command line that does not parse, and
// 1 when the server throws.
int main(int argc, char** argv) {
    Sandbox::CommandLine::Parsed parsed;
    try {
        parsed = Sandbox::CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::cerr << PROGRAM << ": " << error.what() << "\nTry '" << PROGRAM << " --help' for more information.\n";
        return USAGE_ERROR;
    }
    if (parsed.help) {
        std::cout << Sandbox::CommandLine::Usage();
        return 0;
    }
    if (parsed.version) {
        std::cout << PROGRAM << " " << QAVO_VERSION << "\n";
        return 0;
    }
    if (!parsed.quiet) {
        // Log lines go to stderr, which leaves stdout to the base URL.
        parsed.options.logger = [](const std::string& line) { std::cerr << line << '\n'; };
    }

    // Blocked before any thread starts, so that every thread inherits the mask and the
    // signals wait for sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the peer has closed then fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        Sandbox::SandboxServer server(parsed.options);
        // std::endl flushes, so a parent process reading through a pipe gets the URL at once.
        std::cout << server.BaseUrl() << std::endl;
        int received = 0;
        // Blocks the main thread until SIGINT or SIGTERM; the server is destroyed when this scope
        // ends.
        sigwait(&stopSignals, &received);
        std::cerr << PROGRAM << ": stopping\n";
    } catch (const std::invalid_argument& error) {
        std::cerr << PROGRAM << ": " << error.what() << " (check the options; see --help)\n";
        return START_FAILURE;
    } catch (const std::exception& error) {
        // With port 0 the system picks a free port, so advising another one would not help.
        const auto fix = parsed.options.port == 0 ? "is the loopback interface up?"
                                                  : "choose another --port, or --port 0 for a free one";
        std::cerr << PROGRAM << ": " << error.what() << " (" << fix << ")\n";
        return START_FAILURE;
    }
    return 0;
}
