#include <httplib.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tests/sandbox/SandboxProcess.h"

namespace SandboxTest {
namespace {

TEST(SandboxProcess, PrintsItsBaseUrlServesAndStopsOnEitherSignal) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SandboxProcess process({"--quiet", "--production-codes"});
        const auto url = process.FirstLine();
        ASSERT_EQ(url.rfind("http://127.0.0.1:", 0), 0u) << url;
        httplib::Client client(url);
        const auto status = client.Get("/api/status");
        ASSERT_TRUE(status);
        EXPECT_EQ(status->status, 200);
        EXPECT_EQ(process.Stop(signal), 0);
    }
}

TEST(SandboxProcess, HelpAndBadArguments) {
    SandboxProcess help({"--help"});
    EXPECT_EQ(help.FirstLine(), "Usage: qavo-sandbox [options]");
    EXPECT_EQ(help.Wait(), 0);

    SandboxProcess bad({"--fault", "nowhere:drop"});
    EXPECT_EQ(bad.FirstLine(), "");  // the complaint goes to stderr
    EXPECT_EQ(bad.Wait(), 2);

    SandboxProcess unknown({"--bogus"}, true);
    EXPECT_EQ(unknown.AllOutput(),
              "qavo-sandbox: unknown option \"--bogus\"\nTry 'qavo-sandbox --help' for more information.\n");
    EXPECT_EQ(unknown.Wait(), 2);

    SandboxProcess version({"--version"});
    EXPECT_EQ(version.FirstLine(), "qavo-sandbox " QAVO_VERSION);
    EXPECT_EQ(version.Wait(), 0);
}

TEST(SandboxProcess, APortInUseIsAStartFailureThatNamesTheFix) {
    SandboxProcess first({"--quiet"});
    const auto url = first.FirstLine();
    const auto port = url.substr(url.rfind(':') + 1);
    SandboxProcess second({"--quiet", "--port", port}, true);
    EXPECT_EQ(second.AllOutput(), "qavo-sandbox: Cannot listen on 127.0.0.1:" + port +
                                      " (choose another --port, or --port 0 for a free one)\n");
    EXPECT_EQ(second.Wait(), 1);
}

}  // namespace
}  // namespace SandboxTest
