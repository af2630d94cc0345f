#pragma once

// What the app shell's tests share: the app started on a test runtime with the scripted web
// view and an SDK over a scripted platform helper.

#include "testing/support/FakeDeepLinkHelper.h"

#include "app/AppStart.h"

#include "sdk/QavoSDK.h"
#include "sdk/payment/PaymentData.h"

#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/LogSinks.h"
#include "testing/engine/TestDriver.h"

#include "testing/webview/ScriptedWebViewBackend.h"
#include "platform/webview/WebView.h"

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace Engine {
// Readable log entries in failure messages.
inline void PrintTo(const LogEntry& entry, std::ostream* out) {
    *out << ToString(entry.level) << ": " << entry.text;
}
}  // namespace Engine

namespace AppTesting {

inline constexpr const char* PORTAL_URL = "https://game.test/index.html";
inline constexpr const char* QAVO_CONF =
    R"({"merchantId":"m","serviceId":"s","environment":"sandbox","languageCode":"en-US"})";
inline constexpr const char* APP_SETTINGS =
    R"({"portalUrl":"https://game.test/index.html","trustedOrigins":["https://cdn.test"]})";

// The scripted helper, plus the last payment request it was given (the fake keeps only its id).
class PaymentCapturingHelper final : public Qavo::Sdk::Veyl::Mobile::IDeepLinkHelper {
public:
    using Text = Qavo::Sdk::Veyl::Text;

    TestSupport::FakeDeepLinkHelper fake;
    std::shared_ptr<Qavo::Sdk::Veyl::Payment::PaymentData> lastPayment;

    void InitSDK(const Qavo::Sdk::Veyl::ParameterConfig& config, Action done) override {
        fake.InitSDK(config, std::move(done));
    }
    void Login(LoginSuccessAction success, FailureAction failure) override {
        fake.Login(std::move(success), std::move(failure));
    }
    void Logout(Action success, FailureAction failure) override { fake.Logout(std::move(success), std::move(failure)); }
    void Validate(const Text& token, ValidateSuccessAction success, FailureAction failure) override {
        fake.Validate(token, std::move(success), std::move(failure));
    }
    void Pay(std::shared_ptr<Qavo::Sdk::Veyl::Payment::PaymentData> data, const Text& token, PaySuccessAction success,
             FailureAction failure) override {
        lastPayment = data;
        fake.Pay(std::move(data), token, std::move(success), std::move(failure));
    }
    void OpenPaymentURL(const Text& url, const Text& id, FailureAction failure) override {
        fake.OpenPaymentURL(url, id, std::move(failure));
    }
    void CompletedRegistrationEvent() override { fake.CompletedRegistrationEvent(); }
    void LoginEvent() override { fake.LoginEvent(); }
    void StepCompletionEvent(const Text& id, const Text& name, bool ok) override {
        fake.StepCompletionEvent(id, name, ok);
    }
    void TutorialCompletionEvent(const Text& id, const Text& name) override { fake.TutorialCompletionEvent(id, name); }
    void LevelAchievedEvent(int level, int score) override { fake.LevelAchievedEvent(level, score); }
};

// Owns the runtime; StartApp() puts AppStart in the scene and runs its scene start.
class AppFixture : public ::testing::Test {
public:
    AppFixture() {
        Qavo::Sdk::Veyl::QavoSDK::SetPlatformHelperFactory(
            [this](const auto&) -> std::shared_ptr<Qavo::Sdk::Veyl::Mobile::IDeepLinkHelper> {
                if (sdkFailure) {
                    std::rethrow_exception(sdkFailure);
                }
                ++helperBuilds;
                return helper;
            });
        m_previousBackend = Platform::WebView::SetBackendFactory(Platform::ScriptedWebViewBackend::Factory());
        driver.Resources().AddText("qavo_conf", QAVO_CONF);
        driver.Resources().AddText("app_settings", APP_SETTINGS);
    }

    ~AppFixture() override {
        Qavo::Sdk::Veyl::QavoSDK::SetPlatformHelperFactory(nullptr);
        Platform::WebView::SetBackendFactory(std::move(m_previousBackend));
        Platform::WebView::ResetGlobalSettings();
    }

    // Start runs on the first frame; `frameTime` is that frame's length.
    void StartApp(float frameTime = Engine::TestDriver::FRAME_TIME) {
        app = Engine::GameObject::Create("Main")->AddComponent<AppStart>();
        driver.Step(frameTime);
    }

    Platform::ScriptedWebViewBackend& Page() { return Platform::ScriptedWebViewBackend::Of(app->WebView()); }

    // The scripts the page was asked to run, each reply in the form a reader knows,
    // window.<callback>('<json>'); a reply addressed to another document than the one now
    // shown starts "[to <key>] ". Other scripts as they are.
    std::vector<std::string> Replies() { return ShownReplies(Page().Scripts(), Page().DocumentKey()); }

    static std::vector<std::string> ShownReplies(const std::vector<std::string>& scripts, const std::string& key) {
        std::vector<std::string> shown;
        for (const auto& script : scripts) {
            shown.push_back(ShownReply(script, key));
        }
        return shown;
    }

    static std::string ShownReply(const std::string& script, const std::string& documentKey) {
        const auto between = [&](const std::string& open, const std::string& close) -> std::optional<std::string> {
            const auto start = script.find(open);
            const auto end = start == std::string::npos ? start : script.find(close, start + open.size());
            if (end == std::string::npos) {
                return std::nullopt;
            }
            return script.substr(start + open.size(), end - start - open.size());
        };
        const auto key = between("host.frameKey !== '", "'");
        const auto path = between("var path = [", "];");
        const auto json = between("apply.call(value, holder, ['", "']);\nreturn 'qavo-reply:delivered';");
        if (!key || !path || !json) {
            return script;
        }
        std::string callback;
        for (char c : *path) {
            if (c == ',') {
                callback += '.';
            } else if (c != '\'' && c != ' ') {
                callback += c;
            }
        }
        const std::string to = *key == documentKey ? std::string() : "[to " + *key + "] ";
        return to + "window." + callback + "('" + *json + "')";
    }

    // From now on every SDK accessor fails with this exception: the root is gone and cannot be
    // built again.
    void BreakSdk(const std::string& message) {
        Engine::GameObject::Destroy(Qavo::Sdk::Veyl::QavoSDK::Instance()->GetGameObject());
        driver.Step();
        sdkFailure = std::make_exception_ptr(std::runtime_error(message));
    }

    // A platform that answers as scripted by default, and an SDK that can be built again.
    void ResetPlatform() {
        sdkFailure = nullptr;
        helper->fake = TestSupport::FakeDeepLinkHelper{};
        helper->lastPayment.reset();
    }

    std::shared_ptr<PaymentCapturingHelper> helper = std::make_shared<PaymentCapturingHelper>();
    std::exception_ptr sdkFailure;
    int helperBuilds = 0;
    Engine::TestDriver driver;
    Engine::Handle<AppStart> app;

private:
    Platform::WebView::BackendFactory m_previousBackend;
};

}  // namespace AppTesting
