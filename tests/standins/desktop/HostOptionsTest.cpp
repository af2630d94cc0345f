#include "desktop/HostOptions.h"

#include <gtest/gtest.h>

namespace {

using Desktop::HostOptionsError;
using Desktop::ParseHostOptions;

TEST(HostOptions, ReadsEveryOption) {
    const auto o = ParseHostOptions({"--portal", "http://127.0.0.1:8000/g.html", "--trusted-origin=https://a.example",
                                     "--trusted-origin", "https://b.example", "--size", "800x600", "--autoplay",
                                     "--exit-after", "2.5", "--pay-timeout", "3", "--devtools", "--config", "c.json", "--backend=android"});
    EXPECT_EQ(o.portalUrl, "http://127.0.0.1:8000/g.html");
    EXPECT_EQ(o.trustedOrigins, (std::vector<std::string>{"https://a.example", "https://b.example"}));
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_TRUE(o.autoplay);
    EXPECT_TRUE(o.devtools);
    EXPECT_EQ(o.exitAfterSeconds, 2.5);
    EXPECT_EQ(o.payTimeoutSeconds, 3.0);
    EXPECT_EQ(o.configFile, "c.json");
    EXPECT_EQ(o.backend, Desktop::WebViewBackendKind::Android);
    EXPECT_EQ(ParseHostOptions({}).backend, Desktop::WebViewBackendKind::WebKitGtk);
}

TEST(HostOptions, RejectsBadCommandLines) {
    const std::vector<std::vector<std::string>> bad{
        {"--nope"},
        {"--portal"},
        {"--portal", "file:///etc/passwd"},
        {"--portal", "http://"},
        {"--size", "800"},
        {"--size", "10x10"},
        {"--exit-after", "-1"},
        {"--exit-after", "soon"},
        {"--pay-timeout", "0"},
        {"--autoplay=yes"},
        {"--config="},
        {"--language", "zh TW"},
        {"--language", "../x"},
        {"--user", "a\nb"},
        {"--user", std::string(65, 'u')},
        {"--watch"},
        {"--serve", "g", "--portal", "http://127.0.0.1:1/"},
        {"--serve", "g", "--platform", "http://127.0.0.1:1"},
        {"--version=1"},
        {"--backend", "gtk"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args[0]);
        EXPECT_THROW(ParseHostOptions(args), HostOptionsError);
    }
}

// An option never takes the next option as its value, and every mistake is named in our words.
TEST(HostOptions, SaysWhatIsWrongInItsOwnWords) {
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--serve", "--exit-after", "5"}, "--serve needs a value"},
        {{"--portal"}, "--portal needs a value"},
        {{"--config="}, "--config needs a value"},
        {{"--platform", "--watch"}, "--platform needs a value"},
        {{"--frobnicate"}, "unknown option \"--frobnicate\""},
        {{"--nope=3"}, "unknown option \"--nope=3\""},
        {{"game-folder"}, "unknown option \"game-folder\""},
        {{"--serve", "a", "b"}, "unknown option \"b\""},
        {{"--autoplay=yes"}, "--autoplay takes no value"},
        {{"--exit-after", "-1"}, "--exit-after needs a positive number of seconds, not \"-1\""},
        {{"--script", "s.js", "--autoplay"}, "--autoplay runs the sample game's own script: leave out --script"},
        {{"--fault", "login:delay=500", "--platform", "http://127.0.0.1:1"},
         "--fault sets up the embedded sandbox: leave out --platform, or give it to the sandbox you run"},
        {{"--fault", "nowhere:drop"}, "--fault: Unknown fault endpoint: nowhere"},
        {{"--outcome", "login:declined"},
         "--outcome: Unknown outcome of login: \"declined\" (use one of cancelled, banned)"},
        {{"--outcome", "login:banned", "--platform", "http://127.0.0.1:1"},
         "--outcome sets up the embedded sandbox: leave out --platform, or give it to the sandbox you run"},
    };
    for (const auto& bad : cases) {
        try {
            ParseHostOptions(bad.args);
            ADD_FAILURE() << "accepted " << bad.args[0];
        } catch (const HostOptionsError& error) {
            EXPECT_EQ(std::string(error.what()), bad.message) << bad.args[0];
        }
    }
    // Both spellings of a value, a value that looks like a number below zero, the last one given.
    const auto spaced = ParseHostOptions({"--serve", "game", "--exit-after", "5", "--script", "ci.js"});
    const auto joined = ParseHostOptions({"--serve=game", "--exit-after=5", "--script=ci.js"});
    for (const auto& o : {spaced, joined}) {
        EXPECT_EQ(o.serveDir, "game");
        EXPECT_EQ(o.exitAfterSeconds, 5.0);
        EXPECT_EQ(o.scriptFile, "ci.js");
    }
    EXPECT_EQ(ParseHostOptions({"--user", "a", "--user=b"}).user, "b");
    const auto sandbox = ParseHostOptions({"--fault", "login:status=503", "--fault=payment:drop", "--auto-confirm",
                                           "--webhook-secret", "s", "--callback-host", "a.test", "--outcome",
                                           "login:banned:2"});
    ASSERT_EQ(sandbox.faults.size(), 2u);
    EXPECT_EQ(sandbox.faults[0].first, "login");
    EXPECT_EQ(sandbox.faults[0].second.status, 503);
    EXPECT_TRUE(sandbox.faults[1].second.drop);
    EXPECT_EQ(sandbox.outcomes, (std::vector<std::pair<std::string, Sandbox::Outcome>>{{"login", {"banned", 2}}}));
    EXPECT_TRUE(sandbox.autoConfirm);
    EXPECT_EQ(sandbox.webhookSecret, "s");
    EXPECT_EQ(sandbox.callbackHosts, (std::vector<std::string>{"a.test"}));
    EXPECT_TRUE(ParseHostOptions({"-h"}).help);
    EXPECT_TRUE(ParseHostOptions({"--help"}).help);
}

TEST(HostOptions, ReadsTheDeveloperOptions) {
    const auto o = ParseHostOptions({"--serve", "game", "--watch", "--user", "alice", "--language", "zh_TW.UTF-8"});
    EXPECT_EQ(o.serveDir, "game");
    EXPECT_TRUE(o.watch);
    EXPECT_EQ(o.user, "alice");
    EXPECT_EQ(o.language, "zh_TW.UTF-8");
    EXPECT_TRUE(ParseHostOptions({"--version"}).version);
    EXPECT_EQ(Desktop::HostVersionText(), std::string("qavo-host ") + QAVO_VERSION);
}

// "scripted" is the one --platform value that is not a URL; the last --platform given wins, and
// the embedded sandbox keeps serving, so --serve goes with it.
TEST(HostOptions, PlatformScriptedAnswersInProcessBesideTheEmbeddedSandbox) {
    const auto scripted = ParseHostOptions({"--platform", "scripted", "--serve", "game"});
    EXPECT_TRUE(scripted.scriptedPlatform);
    EXPECT_FALSE(scripted.platformUrl);
    const auto url = ParseHostOptions({"--platform=scripted", "--platform", "http://127.0.0.1:1"});
    EXPECT_FALSE(url.scriptedPlatform);
    EXPECT_EQ(url.platformUrl, "http://127.0.0.1:1");
    EXPECT_FALSE(ParseHostOptions({}).scriptedPlatform);
    EXPECT_THROW(ParseHostOptions({"--platform", "Scripted"}), HostOptionsError);
}

}  // namespace
