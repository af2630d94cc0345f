#include <httplib.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "testing/support/ChildProcess.h"

namespace SandboxTest {
namespace {

using TestSupport::ChildProcess;
using namespace std::chrono_literals;

// The standalone binary, started as a process of its own; `withErrors` reads its stderr too.
ChildProcess Sandbox(const std::vector<std::string>& args, bool withErrors = false) {
    std::vector<std::string> argv{QAVO_SANDBOX_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return ChildProcess(argv, {.collectErrors = withErrors, .stopSignal = SIGKILL});
}

TEST(SandboxProcess, PrintsItsBaseUrlServesAndStopsOnEitherSignal) {
    for (const int signal : {SIGTERM, SIGINT}) {
        auto process = Sandbox({"--quiet", "--production-codes"});
        const auto url = process.FirstLine();
        ASSERT_EQ(url.rfind("http://127.0.0.1:", 0), 0u) << url;
        httplib::Client client(url);
        const auto status = client.Get("/api/status");
        ASSERT_TRUE(status);
        EXPECT_EQ(status->status, 200);
        ASSERT_TRUE(process.Signal(signal));
        EXPECT_EQ(process.Wait(30s), 0);
    }
}

TEST(SandboxProcess, HelpAndBadArguments) {
    auto help = Sandbox({"--help"});
    EXPECT_EQ(help.FirstLine(), "Usage: qavo-sandbox [options]");
    EXPECT_EQ(help.Wait(30s), 0);

    auto bad = Sandbox({"--fault", "nowhere:drop"});
    EXPECT_EQ(bad.FirstLine(), "");  // the complaint goes to stderr
    EXPECT_EQ(bad.Wait(30s), 2);

    auto unknown = Sandbox({"--bogus"}, true);
    EXPECT_EQ(unknown.Output(),
              "qavo-sandbox: unknown option \"--bogus\"\nTry 'qavo-sandbox --help' for more information.\n");
    EXPECT_EQ(unknown.Wait(30s), 2);

    auto version = Sandbox({"--version"});
    EXPECT_EQ(version.FirstLine(), "qavo-sandbox " QAVO_VERSION);
    EXPECT_EQ(version.Wait(30s), 0);
}

TEST(SandboxProcess, APortInUseIsAStartFailureThatNamesTheFix) {
    auto first = Sandbox({"--quiet"});
    const auto url = first.FirstLine();
    const auto port = url.substr(url.rfind(':') + 1);
    auto second = Sandbox({"--quiet", "--port", port}, true);
    EXPECT_EQ(second.Output(), "qavo-sandbox: Cannot listen on 127.0.0.1:" + port +
                                   " (choose another --port, or --port 0 for a free one)\n");
    EXPECT_EQ(second.Wait(30s), 1);
}

}  // namespace
}  // namespace SandboxTest
