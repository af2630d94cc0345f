#include "desktop/HostApp.h"
#include "desktop/HostOptions.h"

#include "engine/PathTimes.h"

#include <gtk/gtk.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int FAILED = 1;
constexpr int USAGE = 2;

// The JVM keeps threads of its own (the Android UI thread, the SDK's executors); ending the
// process directly spares waiting for them once the app itself has been torn down.
[[noreturn]] void Exit(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
}

}  // namespace

int main(int argc, char** argv) {
    Desktop::HostOptions options;
    try {
        options = Desktop::ParseHostOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const Desktop::HostOptionsError& error) {
        std::fprintf(stderr, "qavo-host: %s\nTry 'qavo-host --help' for more information.\n", error.what());
        return USAGE;
    }
    if (options.help) {
        std::fputs(Desktop::HostHelpText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::puts(Desktop::HostVersionText().c_str());
        return 0;
    }
    // Where a round trip's time goes, for the desktop benchmark: written to the file at exit.
    const char* pathTimesFile = std::getenv("QAVO_PATH_TIMES");
    if (pathTimesFile && *pathTimesFile) {
        Engine::PathTimes::Enable();
    }
    // The host opens the display itself, once the JVM is on its way.
    int code = FAILED;
    try {
        Desktop::HostApp app(std::move(options));
        code = app.Run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qavo-host: %s\n", error.what());
        Exit(FAILED);
    }
    if (Engine::PathTimes::Enabled()) {
        std::ofstream(pathTimesFile) << Engine::PathTimes::SummaryJson() << "\n";
    }
    Exit(code);
}
