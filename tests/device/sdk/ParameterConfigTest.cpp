/*
 * Reads launch parameters from JSON text and checks how an environment name selects a set of web,
 * API and login addresses. The first tests parse into ParameterConfig, where a missing member
 * stays absent or false instead of failing. The later ones build PlatformEnvironment from a name,
 * which must match exactly or the constructor throws. Names are compared as they stand on both
 * sides, with no trimming or case folding.
 */
#include "engine/Exception.h"
#include "engine/Json.h"
#include "testing/engine/TestDriver.h"
#include "sdk/ParameterConfig.h"
#include "sdk/PlatformEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Engine::LogLevel;
using Qavo::Sdk::Veyl::Environment;
using Qavo::Sdk::Veyl::ParameterConfig;
using Qavo::Sdk::Veyl::PlatformEnvironment;
using Qavo::Sdk::Veyl::Text;

// Member names are case-sensitive: "MerchantId" comes later in the text yet does not replace
// "m-1". The unknown member "other" is skipped without an error.
TEST(ParameterConfigTest, ReadsTheFiveMembersByExactName) {
    const auto config = Engine::Json::Read<ParameterConfig>(
        R"({"merchantId":"m-1","serviceId":"s-1","environment":"sandbox","languageCode":"zh-TW","hideLogo":true,)"
        R"("MerchantId":"ignored","other":5})");
    EXPECT_EQ(config.MerchantId(), "m-1");
    EXPECT_EQ(config.ServiceId(), "s-1");
    EXPECT_EQ(config.Environment(), "sandbox");
    EXPECT_EQ(config.LanguageCode(), "zh-TW");
    EXPECT_TRUE(config.HideLogo());
    EXPECT_TRUE(config.IsSandbox());
}

TEST(ParameterConfigTest, MissingMembersStayEmpty) {
    auto config = Engine::Json::Read<ParameterConfig>(R"({"merchantId":"m-1"})");
    EXPECT_FALSE(config.Environment());
    EXPECT_TRUE(Qavo::Sdk::Veyl::IsEmpty(config.LanguageCode()));
    EXPECT_FALSE(config.HideLogo());
    EXPECT_FALSE(config.IsSandbox());
    // The config is not const here because the language can still be set after reading, even when
    // the JSON left it out.
    config.setLanguageCode("en-US");
    EXPECT_EQ(config.LanguageCode(), "en-US");
}

TEST(ParameterConfigTest, IsSandboxOnlyForTheExactName) {
    for (const char* name : {"production", "Sandbox", "SANDBOX", " sandbox", "sandbox ", ""}) {
        // The name is pasted into the JSON unescaped, so the names listed above must not contain
        // quotes or backslashes.
        const auto config = Engine::Json::Read<ParameterConfig>(std::string(R"({"environment":")") + name + "\"}");
        EXPECT_FALSE(config.IsSandbox()) << name;
    }
}

TEST(PlatformEnvironmentTest, TheTwoNamesGiveTheirEndpoints) {
    Engine::TestDriver driver;
    const PlatformEnvironment production(Text("production"));
    EXPECT_FALSE(production.isSandbox());
    EXPECT_EQ(production.getF2EDomain(), QAVO_TEST_PRODUCTION_WEB_ORIGIN);
    EXPECT_EQ(production.getApiDomain(), QAVO_TEST_PRODUCTION_API_ORIGIN);
    // Both environments share one login host and differ only in the page, /login.html against
    // /login-sandbox.html.
    EXPECT_EQ(production.getLoginDomain(), std::string(QAVO_TEST_SDK_HOST_ORIGIN) + "/login.html");

    const PlatformEnvironment sandbox(Text("sandbox"));
    EXPECT_TRUE(sandbox.isSandbox());
    EXPECT_EQ(sandbox.getF2EDomain(), QAVO_TEST_SANDBOX_WEB_ORIGIN);
    EXPECT_EQ(sandbox.getApiDomain(), QAVO_TEST_SANDBOX_API_ORIGIN);
    EXPECT_EQ(sandbox.getLoginDomain(), std::string(QAVO_TEST_SDK_HOST_ORIGIN) + "/login-sandbox.html");

    // Origins are scheme and host only, and sandbox hosts are separate ones.
    for (const auto& origin :
         {*production.getF2EDomain(), *production.getApiDomain(), *sandbox.getF2EDomain(), *sandbox.getApiDomain()}) {
        EXPECT_TRUE(origin.starts_with("https://")) << origin;
        // A trailing slash would be doubled once a path such as "/login.html" is appended.
        EXPECT_FALSE(origin.ends_with("/")) << origin;
    }
    EXPECT_NE(*production.getF2EDomain(), *sandbox.getF2EDomain());
    EXPECT_NE(*production.getApiDomain(), *sandbox.getApiDomain());
}

TEST(PlatformEnvironmentTest, AnyOtherNameIsIllegal) {
    for (const Text& name : {Text("Production"), Text("PRODUCTION"), Text("sandbox "), Text(""), Text(std::nullopt)}) {
        try {
            PlatformEnvironment environment(name);
            // Reached only when the constructor did not throw; without it an accepted name would
            // pass unnoticed.
            ADD_FAILURE() << "accepted " << name.value_or("<absent>");
        } catch (const Engine::ArgumentException& e) {
            // An absent name and an empty one give the same message, which then ends right after
            // the colon and space.
            EXPECT_EQ(std::string(e.what()), "Illegal environment parameter: " + name.value_or(""));
        }
    }
}

TEST(PlatformEnvironmentTest, GettersAndUpdateDomainLog) {
    Engine::TestDriver driver;
    PlatformEnvironment environment(Text("sandbox"));
    // The arguments go login, API, web, while the log entry lists them web, API, login.
    environment.UpdateDomain("https://login.example/l", "https://api.example", "https://www.example");
    EXPECT_EQ(driver.LogTexts(LogLevel::Info),
              (std::vector<std::string>{"[QavoVeylSDK] Update PRODUCTION "
                                        "Domain\nhttps://www.example\nhttps://api.example\nhttps://login.example/l"}));
    // Drops the update's entry so that the final check sees the getters' lines alone.
    driver.ClearLogs();
    EXPECT_EQ(environment.getF2EDomain(), "https://www.example");
    EXPECT_EQ(environment.getApiDomain(), "https://api.example");
    EXPECT_EQ(environment.getLoginDomain(), "https://login.example/l");
    // Replacing the addresses leaves the chosen environment as it was. This call adds no log line,
    // since the list below holds just the three getters' entries.
    EXPECT_TRUE(environment.isSandbox());
    EXPECT_EQ(driver.LogTexts(LogLevel::Info), (std::vector<std::string>{
                                                   "[QavoVeylSDK] getF2EDomain : https://www.example",
                                                   "[QavoVeylSDK] getApiDomain : https://api.example",
                                                   "[QavoVeylSDK] getLoginDomain : https://login.example/l",
                                               }));
}

}  // namespace
