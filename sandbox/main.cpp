// qavo-sandbox: the platform stand-in as a process of its own.

#include <csignal>
#include <iostream>
#include <pthread.h>

#include "sandbox/CommandLine.h"
#include "sandbox/SandboxServer.h"

int main(int argc, char** argv) {
    Sandbox::CommandLine::Parsed parsed;
    try {
        parsed = Sandbox::CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::cerr << "qavo-sandbox: " << error.what() << "\n\n" << Sandbox::CommandLine::Usage();
        return 2;
    }
    if (parsed.help) {
        std::cout << Sandbox::CommandLine::Usage();
        return 0;
    }
    if (!parsed.quiet) {
        parsed.options.logger = [](const std::string& line) { std::cerr << line << '\n'; };
    }

    // Blocked before any thread starts, so that every thread inherits the mask and the
    // signals wait for sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        Sandbox::SandboxServer server(parsed.options);
        std::cout << server.BaseUrl() << std::endl;
        int received = 0;
        sigwait(&stopSignals, &received);
        std::cerr << "qavo-sandbox: stopping\n";
    } catch (const std::exception& error) {
        std::cerr << "qavo-sandbox: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
