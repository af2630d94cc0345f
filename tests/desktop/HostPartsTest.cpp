/*
 * Checks the text-handling parts of the desktop host by calling them directly: hiding tokens in
 * printed traffic, splitting command lines, reading the autoplay verdict, and building the portal
 * address and default config.
 */
#include "desktop/ControlChannel.h"
#include "desktop/HostDefaults.h"
#include "desktop/PageProbes.h"
#include "desktop/TrafficPrinter.h"

#include "sandbox/SandboxOptions.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <vector>

namespace {

using namespace Desktop;

TEST(TrafficPrinter, NoTokenSurvivesInAReply) {
    // An escaped quote does not end the value, so a\"b is replaced as a whole. A value that is
    // never closed is hidden up to the end of the text, and an empty one gets the same marker as a
    // real one.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {R"({"token":"abc","user":"u"})", R"({"token":"<redacted>","user":"u"})"},
        {R"({"token":"a\"b","x":1})", R"({"token":"<redacted>","x":1})"},
        {R"([{"token":"a"},{"token":"b"}])", R"([{"token":"<redacted>"},{"token":"<redacted>"}])"},
        {R"({"token":"unterminated\)", R"({"token":"<redacted>)"},
        {R"({"token":""})", R"({"token":"<redacted>"})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RedactTokens(c.in), c.out) << c.in;
    }
}

TEST(TrafficPrinter, PrintsPageLinesAndRemembersAFailedLoad) {
    std::vector<std::string> lines;
    // The callback holds a reference to the list, which therefore has to outlive the printer.
    TrafficPrinter printer([&](const std::string& line) { lines.push_back(line); });
    using Kind = Platform::WebViewTrafficKind;
    printer.OnTraffic({Kind::Message, 0, R"({"method":"qavoLogin"})", "http://127.0.0.1:1/g.html"});
    printer.OnTraffic({Kind::Script, 0, R"(rec('{"token":"s3cret"}'))", ""});
    printer.OnTraffic({Kind::Finished, 200, "", "http://127.0.0.1:1/g.html"});
    // Asked before and after the error, to show that the error is what sets the flag and that a
    // finish with status 200 does not.
    EXPECT_FALSE(printer.PageFailed());
    printer.OnTraffic({Kind::Error, 2, "Connection refused", "http://127.0.0.1:2/"});
    EXPECT_TRUE(printer.PageFailed());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         R"([page] message {"method":"qavoLogin"} (from http://127.0.0.1:1/g.html))",
                         R"([page] reply rec('{"token":"<redacted>"}'))",
                         "[page] finished 200 http://127.0.0.1:1/g.html",
                         "[page] error 2 Connection refused http://127.0.0.1:2/",
                     }));
}

TEST(ControlCommand, SplitsTheNameFromTheRestOfTheLine) {
    EXPECT_EQ(ControlCommand::Parse("eval 1 + 2\n").name, "eval");
    // The split is at the first space, so later spaces stay in the argument. Both kinds of line
    // ending are removed.
    EXPECT_EQ(ControlCommand::Parse("eval 1 + 2\r\n").argument, "1 + 2");
    EXPECT_EQ(ControlCommand::Parse("back\n").name, "back");
    EXPECT_EQ(ControlCommand::Parse("back\n").argument, "");
}

TEST(AutoplayState, OnlyAFinishedSessionHasAVerdict) {
    EXPECT_FALSE(ReadAutoplayState("null"));
    EXPECT_FALSE(ReadAutoplayState("not json"));
    // An "ok" counts for nothing until "done" is true.
    EXPECT_FALSE(ReadAutoplayState(R"({"done":false,"ok":true})"));
    EXPECT_FALSE(ReadAutoplayState(R"([1])"));
    // Must hold before the next lines dereference the result, hence ASSERT and not EXPECT.
    ASSERT_TRUE(ReadAutoplayState(R"({"done":true,"ok":true})"));
    EXPECT_TRUE(ReadAutoplayState(R"({"done":true,"ok":true})")->passed);
    EXPECT_FALSE(ReadAutoplayState(R"({"done":true,"ok":false})")->passed);
    // The session is finished, but a string is not the boolean true, so it counts as failed.
    EXPECT_FALSE(ReadAutoplayState(R"({"done":true,"ok":"yes"})")->passed);
    EXPECT_EQ(ReadAutoplayState(R"({"done":true})")->report, R"({"done":true})");
}

TEST(HostDefaults, ThePortalAndConfigFollowTheOptionsAndTheSandbox) {
    HostOptions options;
    EXPECT_EQ(PortalUrl(options, "http://127.0.0.1:5"), "http://127.0.0.1:5/game/sample-game/index.html");
    options.autoplay = true;
    EXPECT_EQ(PortalUrl(options, "http://127.0.0.1:5"), "http://127.0.0.1:5/game/sample-game/index.html?autoplay=1");
    options.portalUrl = "http://127.0.0.1:7/g.html?x=1";
    // A portal address that is set replaces the sandbox's. It already has a query, so the autoplay
    // flag joins with "&" instead of "?".
    EXPECT_EQ(PortalUrl(options, "http://127.0.0.1:5"), "http://127.0.0.1:7/g.html?x=1&autoplay=1");

    // Comparing with default sandbox options, not with written-out ids, makes the test fail if the
    // two sets of defaults drift apart.
    const Sandbox::SandboxOptions sandbox;
    const auto config = nlohmann::json::parse(DefaultConfig(DefaultPlatformIds()));
    EXPECT_EQ(config["merchantId"], sandbox.merchantId);
    EXPECT_EQ(config["serviceId"], sandbox.serviceId);
    EXPECT_EQ(config["environment"], "sandbox");
}

}  // namespace
