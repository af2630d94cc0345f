#include <gtest/gtest.h>

#include "sandbox/CommandLine.h"

namespace SandboxTest {
namespace {

using Sandbox::CommandLine;
using Sandbox::Fault;

TEST(SandboxCommandLine, DefaultsMatchTheRegisteredSandboxIds) {
    const auto parsed = CommandLine::Parse({});
    EXPECT_FALSE(parsed.help);
    EXPECT_EQ(parsed.options.port, 0);
    EXPECT_EQ(parsed.options.merchantId, "sandbox-merchant");
    EXPECT_EQ(parsed.options.serviceId, "sandbox-service");
    EXPECT_EQ(parsed.options.serviceToken, "sandbox-service-token");
    EXPECT_FALSE(parsed.options.autoConfirm);
    EXPECT_FALSE(parsed.options.productionCodes);
}

TEST(SandboxCommandLine, ReadsEveryOption) {
    const auto parsed = CommandLine::Parse({"--port",          "8123",
                                            "--merchant-id",   "m",
                                            "--service-id",    "s",
                                            "--service-token", "t",
                                            "--auto-confirm",  "--production-codes",
                                            "--static",        "/game=web",
                                            "--static",        "public",
                                            "--fault",         "validate:delay=500,status=503",
                                            "--fault",         "payment:drop",
                                            "--fault",         "track:malformed=true",
                                            "--outcome",       "login:banned:2",
                                            "--outcome",       "payment:pending-cancelled",
                                            "--threads",       "4",
                                            "--quiet"});
    const auto& options = parsed.options;
    EXPECT_EQ(options.port, 8123);
    EXPECT_EQ(options.merchantId, "m");
    EXPECT_EQ(options.serviceId, "s");
    EXPECT_EQ(options.serviceToken, "t");
    EXPECT_TRUE(options.autoConfirm);
    EXPECT_TRUE(options.productionCodes);
    ASSERT_EQ(options.staticMounts.size(), 2u);
    EXPECT_EQ(options.staticMounts[0].prefix, "/game");
    EXPECT_EQ(options.staticMounts[1].prefix, "/");
    EXPECT_EQ(options.faults.at("validate"), (Fault{500, 503, false, false}));
    EXPECT_EQ(options.faults.at("payment"), (Fault{0, 0, false, true}));
    EXPECT_EQ(options.faults.at("track"), (Fault{0, 0, true, false}));
    EXPECT_EQ(options.outcomes.at("login"), (Sandbox::Outcome{"banned", 2}));
    EXPECT_EQ(options.outcomes.at("payment"), (Sandbox::Outcome{"pending-cancelled", 0}));
    EXPECT_EQ(options.threads, 4);
    EXPECT_TRUE(parsed.quiet);
    EXPECT_TRUE(CommandLine::Parse({"--help"}).help);
}

TEST(SandboxCommandLine, ValuesFollowAnEqualsSignOrComeNext) {
    const auto joined = CommandLine::Parse({"--port=8123", "--fault=payment:drop", "--webhook-secret=--odd",
                                            "--threads", "3", "--static=/game=.", "--static", "."});
    EXPECT_EQ(joined.options.port, 8123);
    EXPECT_EQ(joined.options.faults.at("payment"), (Fault{0, 0, false, true}));
    EXPECT_EQ(joined.options.webhookSecret, "--odd");
    EXPECT_EQ(joined.options.threads, 3);
    ASSERT_EQ(joined.options.staticMounts.size(), 2u);
    EXPECT_EQ(joined.options.staticMounts[0].prefix, "/game");
    EXPECT_EQ(joined.options.staticMounts[1].prefix, "/");
    EXPECT_EQ(CommandLine::Parse({"--port", "1", "--port=0"}).options.port, 0);  // the last one counts
}

TEST(SandboxCommandLine, BadArgumentsAreNamed) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--port"}, "--port needs a value"},
        {{"--static", "--quiet"}, "--static needs a value"},  // an option is never a value
        {{"--outcome", "--quiet"}, "--outcome needs a value"},
        {{"--port=12ab"}, "Invalid port: 12ab"},
        {{"--bogus=1"}, R"(unknown option "--bogus=1")"},
        {{"stray"}, R"(unknown option "stray")"},
        {{"--port", "70000"}, "Invalid port: 70000"},
        {{"--port", "12ab"}, "Invalid port: 12ab"},
        {{"--bogus"}, R"(unknown option "--bogus")"},
        {{"--fault", "pay:drop"}, "Unknown fault endpoint: pay"},
        {{"--fault", "login:delay=soon"}, "Fault delay is not a number: soon"},
        {{"--fault", "login:delay=70000"}, "Fault login: delayMs must be between 0 and 60000"},
        {{"--fault", "login:status=42"}, "Fault login: status must be 0 or an HTTP status from 200 to 599"},
        {{"--fault", "login:explode"}, "Unknown fault setting: explode"},
        {{"--fault", "login:drop=maybe"}, "Fault drop must be true or false: maybe"},
        {{"--service-token", ""}, "The service token must not be empty"},
        {{"--threads", "0"}, "Invalid thread count: 0"},
        {{"--threads", "many"}, "Invalid thread count: many"},
    };
    for (const auto& c : cases) {
        try {
            CommandLine::Parse(c.arguments);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

}  // namespace
}  // namespace SandboxTest
