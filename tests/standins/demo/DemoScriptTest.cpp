#include "testing/support/FakeDeepLinkHelper.h"

#include "demo/DemoScript.h"

#include "sdk/QavoSDK.h"

#include "engine/GameObject.h"
#include "testing/engine/TestDriver.h"

#include <gtest/gtest.h>

namespace {

using Qavo::Sdk::Veyl::QavoSDK;
using TestSupport::FakeDeepLinkHelper;

class DemoScriptTest : public ::testing::Test {
protected:
    DemoScriptTest() {
        QavoSDK::SetPlatformHelperFactory([this](const auto&) { return helper; });
        driver.Resources().AddText(
            "qavo_conf", R"({"merchantId":"m","serviceId":"s","environment":"sandbox","languageCode":"en-US"})");
        auto screen = Engine::GameObject::Create("Demo");
        auto button = [&] { return Engine::GameObject::Create("Button")->AddComponent<Engine::Button>(); };
        demo = screen->AddComponent<DemoScript>();
        demo->registerButton = button();
        demo->loginButton = button();
        demo->logoutButton = button();
        demo->validateButton = button();
        demo->paymentButton = button();
        demo->viewText = screen->AddComponent<Engine::Text>();
        driver.Step();  // scene start: listeners, then the SDK
    }
    ~DemoScriptTest() override { QavoSDK::SetPlatformHelperFactory(nullptr); }

    std::string Shown() const { return demo->viewText->GetText(); }
    void Press(const Engine::Handle<Engine::Button>& button) {
        button->Click();
        driver.Step();
    }

    std::shared_ptr<FakeDeepLinkHelper> helper = std::make_shared<FakeDeepLinkHelper>();
    Engine::TestDriver driver;
    Engine::Handle<DemoScript> demo;
};

TEST_F(DemoScriptTest, TheRegisterButtonLogsInExactlyAsTheLoginButtonDoes) {
    EXPECT_TRUE(helper->calls.empty());
    Press(demo->registerButton);
    EXPECT_EQ(Shown(), "Token:\ntoken-1");
    Press(demo->loginButton);
    EXPECT_EQ(Shown(), "Token:\ntoken-1");
    EXPECT_EQ(helper->calls, (std::vector<std::string>{"Login", "Login"}));
    Press(demo->logoutButton);
    EXPECT_EQ(Shown(), "logout");
}

TEST_F(DemoScriptTest, OnlyTheFirstSuccessfulValidationSendsTheRegistrationRecord) {
    Press(demo->loginButton);
    Press(demo->validateButton);
    EXPECT_EQ(Shown(), "UserSn:\nsn-1\nUserId:\nuid-1");
    Press(demo->validateButton);
    EXPECT_EQ(helper->calls, (std::vector<std::string>{"Login", "Validate(token-1)", "CompletedRegistrationEvent",
                                                       "LoginEvent", "LoginEvent"}));
}

TEST_F(DemoScriptTest, AFailedValidationShowsTheFailureAndSendsNoRecord) {
    helper->validateFailure = std::string("bad token");
    Press(demo->validateButton);
    EXPECT_EQ(Shown().rfind("Exception:\n", 0), 0u) << Shown();
    EXPECT_NE(Shown().find("UserSn or UserId is empty"), std::string::npos) << Shown();
    EXPECT_EQ(helper->calls, (std::vector<std::string>{"Validate(null)"}));
}

TEST_F(DemoScriptTest, EachSamplePurchaseHasItsOwnOrderIdAndShowsThePaymentId) {
    Press(demo->paymentButton);
    driver.PauseAndResume();
    EXPECT_EQ(Shown(), "Payment id:\npay-1");
    Press(demo->paymentButton);
    ASSERT_EQ(helper->calls.size(), 4u);
    EXPECT_EQ(helper->calls[0].rfind("Pay(", 0), 0u);
    EXPECT_NE(helper->calls[0], helper->calls[2]) << "two purchases carry different order ids";
}

TEST_F(DemoScriptTest, AButtonThatOutlivesTheScreenDoesNothing) {
    auto button = demo->loginButton;
    Engine::GameObject::Destroy(demo->GetGameObject());
    driver.Step();
    ASSERT_FALSE(demo);
    Press(button);
    EXPECT_TRUE(helper->calls.empty());
    EXPECT_TRUE(driver.LogTexts(Engine::LogLevel::Error).empty());
}

TEST_F(DemoScriptTest, AMissingButtonIsSkippedWithAnErrorLine) {
    auto screen = Engine::GameObject::Create("Demo 2");
    auto other = screen->AddComponent<DemoScript>();
    other->loginButton = Engine::GameObject::Create("Button")->AddComponent<Engine::Button>();
    driver.ClearLogs();
    driver.Step();
    EXPECT_EQ(driver.LogTexts(Engine::LogLevel::Error),
              (std::vector<std::string>{"DemoScript: registerButton is not set in the scene",
                                        "DemoScript: logoutButton is not set in the scene",
                                        "DemoScript: validateButton is not set in the scene",
                                        "DemoScript: paymentButton is not set in the scene"}));
    Press(other->loginButton);
    EXPECT_EQ(helper->calls, std::vector<std::string>{"Login"}) << "the buttons that are set still work";
}

TEST_F(DemoScriptTest, AButtonWhoseSdkCallFailsIsLoggedAndLeavesTheText) {
    Engine::GameObject::Destroy(QavoSDK::Instance()->GetGameObject());
    driver.Step();
    QavoSDK::SetPlatformHelperFactory([](const auto&) -> std::shared_ptr<Qavo::Sdk::Veyl::Mobile::IDeepLinkHelper> {
        throw std::runtime_error("no SDK");
    });
    demo->viewText->SetText("before");
    Press(demo->loginButton);
    EXPECT_EQ(Shown(), "before");
    EXPECT_EQ(driver.LogTexts(Engine::LogLevel::Error), (std::vector<std::string>{"std::runtime_error: no SDK"}));
}

}  // namespace
