/*
 * Device tests for how the static QavoSDK entry point builds, keeps and rebuilds the root object
 * that carries the SDK. A test puts JSON text under "qavo_conf" into the driver's resources and
 * then calls Initialize or an accessor; the fixture's factory takes the place of the platform
 * layer, records the parsed config and returns a fake helper or throws. That factory is static
 * state shared between tests, so the fixture installs it on construction and clears it on
 * destruction. Roots are looked up in the scene by object name, which lets the tests tell one root
 * from none or several.
 */
#include "testing/support/FakeDeepLinkHelper.h"

#include "sdk/QavoSDK.h"
#include "sdk/ResumeQueue.h"

#include "engine/GameObject.h"
#include "testing/engine/TestDriver.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Engine::LogEntry;
using Engine::LogLevel;
using Engine::SystemLanguage;
using Qavo::Sdk::Veyl::QavoSDK;
using TestSupport::FakeDeepLinkHelper;

// Has a non-empty language code, so a root built from it skips device detection and logs no
// language line.
constexpr const char* CONFIG =
    R"({"merchantId":"m-1","serviceId":"s-1","environment":"sandbox","languageCode":"zh-TW","hideLogo":true})";

class QavoSDKTest : public ::testing::Test {
protected:
    // The lambda captures this and is stored in static state, so it is valid only while the
    // fixture lives. The destructor must clear it, or a later test could call into a dead fixture.
    QavoSDKTest() {
        QavoSDK::SetPlatformHelperFactory([this](const Qavo::Sdk::Veyl::ParameterConfig& config) {
            // Recorded before the possible throw, so configs counts each time the factory was
            // reached, failed attempts included.
            configs.push_back(config);
            if (helperFailure) {
                std::rethrow_exception(helperFailure);
            }
            return helper;
        });
    }
    ~QavoSDKTest() override { QavoSDK::SetPlatformHelperFactory(nullptr); }

    // Adds each name comparison as 0 or 1. Searching the runtime's objects, not asking QavoSDK,
    // also finds a root that was built but never recorded.
    std::size_t RootObjects() {
        std::size_t count = 0;
        for (const auto& object : driver.GetRuntime().Objects()) {
            count += object->Name() == "QavoVeylSDK";
        }
        return count;
    }

    // Destroys the current root, so that the next use builds a new one.
    void DropRoot() {
        for (const auto& object : driver.GetRuntime().Objects()) {
            if (object->Name() == "QavoVeylSDK") {
                Engine::GameObject::Destroy(object);
            }
        }
        // A frame is run after the Destroy calls so that the destruction has been carried out
        // before the caller initialises again.
        driver.Step();
    }

    std::shared_ptr<FakeDeepLinkHelper> helper = std::make_shared<FakeDeepLinkHelper>();
    // Null means that the factory succeeds; otherwise it rethrows this exception.
    std::exception_ptr helperFailure;
    std::vector<Qavo::Sdk::Veyl::ParameterConfig> configs;
    // Declared last and therefore destroyed first, while the helper and configs still exist.
    Engine::TestDriver driver;
};

TEST_F(QavoSDKTest, InitializeBuildsThePersistentRootFromTheConfigResourceThenCallsBack) {
    driver.Resources().AddText("qavo_conf", CONFIG);
    // Checked right after Initialize with no step in between, so the callback has to run inside
    // the call itself.
    bool called = false;
    QavoSDK::Initialize([&] {
        called = true;
        EXPECT_TRUE(QavoSDK::Instance()) << "recorded before the callback runs";
    });
    EXPECT_TRUE(called);
    auto root = QavoSDK::Instance();
    auto object = root->GetGameObject();
    EXPECT_EQ(object->Name(), "QavoVeylSDK");
    EXPECT_TRUE(object->SurvivesSceneLoad());
    EXPECT_TRUE(object->GetComponent<Qavo::Sdk::Veyl::ResumeQueue>());
    EXPECT_TRUE(object->GetComponent<Qavo::Sdk::Veyl::MainThreadDispatcher>());
    ASSERT_EQ(configs.size(), 1u);
    EXPECT_EQ(configs[0].MerchantId(), "m-1");
    EXPECT_EQ(configs[0].ServiceId(), "s-1");
    EXPECT_EQ(configs[0].Environment(), "sandbox");
    EXPECT_EQ(configs[0].LanguageCode(), "zh-TW") << "a configured code is kept whatever the device says";
    EXPECT_TRUE(configs[0].HideLogo());
    EXPECT_TRUE(QavoSDK::AuthClient());
    EXPECT_TRUE(QavoSDK::PaymentClient());
    EXPECT_TRUE(QavoSDK::DataAnalystManager());
    // The configured code makes detection unnecessary, so even its info line must be absent.
    EXPECT_TRUE(driver.LogEntries().empty());

    // The flag checked above only states the intent; loading a scene and stepping shows that the
    // same root is really still there.
    driver.GetRuntime().LoadScene();
    driver.Step();
    EXPECT_EQ(QavoSDK::Instance(), root) << "the root survives scene changes";
}

TEST_F(QavoSDKTest, AnEmptyLanguageCodeIsDetectedFromTheDevice) {
    // Besides the English and Chinese entries, Japanese and Unknown show the fallback: a language
    // without its own mapping becomes "zh-CN".
    const std::pair<SystemLanguage, const char*> cases[] = {
        {SystemLanguage::English, "en-US"},           {SystemLanguage::ChineseTraditional, "zh-TW"},
        {SystemLanguage::ChineseSimplified, "zh-CN"}, {SystemLanguage::Chinese, "zh-CN"},
        {SystemLanguage::Japanese, "zh-CN"},          {SystemLanguage::Unknown, "zh-CN"},
    };
    // The languageCode member is left out altogether, so an absent member must be treated like an
    // empty one.
    driver.Resources().AddText("qavo_conf", R"({"merchantId":"m","serviceId":"s","environment":"production"})");
    for (const auto& [language, code] : cases) {
        driver.SetSystemLanguage(language);
        // The config is read and the language detected only when a root is built. Without this,
        // the "en-US" of the first case would answer for all the later ones.
        DropRoot();
        driver.ClearLogs();
        QavoSDK::Initialize();
        EXPECT_EQ(QavoSDK::ParameterConfig()->LanguageCode(), code) << Engine::ToString(language);
        EXPECT_EQ(driver.LogEntries(),
                  (std::vector<LogEntry>{{LogLevel::Info, "[QavoVeylSDK] Current system langauge : " +
                                                              std::string(Engine::ToString(language))}}));
    }
}

// A repeated initialisation (a page sending "qavoInit" again) must not sign the user out.
TEST_F(QavoSDKTest, TheFirstAccessorCallInitialisesAndASecondInitializeKeepsTheRootAndItsSession) {
    driver.Resources().AddText("qavo_conf", CONFIG);
    auto auth = QavoSDK::AuthClient();
    EXPECT_TRUE(auth);
    EXPECT_EQ(RootObjects(), 1u);
    EXPECT_EQ(QavoSDK::AuthClient(), auth);
    // The token marks the session: if the second Initialize rebuilt the root, the new client would
    // not carry "tok".
    auth->Info().SetToken(std::string("tok"));

    int called = 0;
    QavoSDK::Initialize([&] { ++called; });
    EXPECT_EQ(called, 1);
    EXPECT_EQ(RootObjects(), 1u);
    EXPECT_EQ(QavoSDK::AuthClient(), auth);
    EXPECT_EQ(QavoSDK::AuthClient()->Info().Token(), "tok");
    EXPECT_EQ(configs.size(), 1u) << "the platform SDK is not set up again";

    DropRoot();
    QavoSDK::Initialize();
    EXPECT_EQ(RootObjects(), 1u);
    EXPECT_NE(QavoSDK::AuthClient(), auth) << "a root that is gone is built anew";
}

TEST_F(QavoSDKTest, AFailedInitialisationLeavesNothingBehindAndSkipsTheCallback) {
    struct Case {
        const char* name;
        const char* config;  // nullptr: no resource
        bool helperFails;
        const char* message;  // nullptr: only that it fails
    };
    // "Production" is refused while the language test above uses "production", so the match is
    // case-sensitive. A missing environment reads as empty text, hence the message that ends after
    // the colon. For broken JSON the parser's wording is left open.
    const Case cases[] = {
        {"missing resource", nullptr, false, "The config resource \"qavo_conf\" is missing."},
        {"not JSON", "{", false, nullptr},
        {"not an object", "[]", false, "Expected a JSON object, got an array"},
        {"wrong kind", R"({"environment":1})", false, R"(JSON member "environment" must be a string, got a number)"},
        {"illegal environment", R"({"environment":"Production"})", false, "Illegal environment parameter: Production"},
        {"missing environment", R"({"merchantId":"m"})", false, "Illegal environment parameter: "},
        {"no Java SDK", CONFIG, true, "no Java SDK here"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the text of the previous case; in the first round there is nothing to remove, and
        // that must be harmless.
        driver.Resources().Remove("qavo_conf");
        if (c.config) {
            driver.Resources().AddText("qavo_conf", c.config);
        }
        helperFailure = c.helperFails ? std::make_exception_ptr(std::runtime_error("no Java SDK here")) : nullptr;
        // Three attempts per case make a leftover object pile up, and show that a failure does not
        // turn into a success on retry.
        for (int attempt = 0; attempt < 3; ++attempt) {
            bool called = false;
            try {
                QavoSDK::Initialize([&] { called = true; });
                // Records the failure without throwing, so the checks after the try block still
                // run.
                ADD_FAILURE() << "initialisation succeeded";
            } catch (const std::exception& e) {
                if (c.message) {
                    EXPECT_EQ(std::string(e.what()), c.message);
                }
            }
            EXPECT_FALSE(called);
            EXPECT_THROW(QavoSDK::Instance(), std::exception) << "no root was recorded";
        }
        driver.Step();
        EXPECT_EQ(RootObjects(), 0u) << "no half-built object stays in the scene, however often retried";
    }

    // After all the failed attempts a good config must work at once, which shows that no failure
    // state sticks. Taking the resource away again then proves that a second Initialize does not
    // read it.
    driver.Resources().Remove("qavo_conf");
    driver.Resources().AddText("qavo_conf", CONFIG);
    helperFailure = nullptr;
    QavoSDK::Initialize();
    auto good = QavoSDK::Instance();
    driver.Resources().Remove("qavo_conf");
    bool called = false;
    QavoSDK::Initialize([&] { called = true; });
    EXPECT_TRUE(called) << "the working root answers, whatever the resource says now";
    EXPECT_EQ(QavoSDK::Instance(), good);
    driver.GetRuntime().LoadScene();
    driver.Step();
    EXPECT_EQ(RootObjects(), 1u);
}

TEST_F(QavoSDKTest, TheDefaultHelperFailsWithoutTheJavaSdk) {
    // Replaces the fixture's factory with the built-in default, which has to throw here instead of
    // returning an unusable helper.
    QavoSDK::SetPlatformHelperFactory(nullptr);
    driver.Resources().AddText("qavo_conf", CONFIG);
    EXPECT_THROW(QavoSDK::Initialize(), std::exception);
}

}  // namespace
