#pragma once

#include "platform/java/GlobalRef.h"
#include "sdk/bridge/IDeepLinkHelper.h"

#include <functional>
#include <string_view>

namespace Qavo::Sdk::Veyl::Android {

// The platform helper over the platform's Android SDK (games.qavo.sdk), reached through the
// Java bridge. Operations are called on the main thread; the answers arrive on the platform's
// threads and only build values and call the actions there.
//
// The constructor (and InitSDK) lets failures through: without the activity or the SDK
// classes there is no helper. Every other operation catches whatever the Java side throws
// and logs "Exception in <operation> : <message>" at error level; an operation that answers
// then answers with its failure action and that message. Each call answers once: an answer the
// platform gives after its call failed is dropped.
class AndroidDeepLinkHelper final : public Mobile::IDeepLinkHelper {
public:
    // Reads the activity from engine.Player.currentActivity (throws if it is null), then
    // InitSDK(parameterConfig, no callback).
    explicit AndroidDeepLinkHelper(const ParameterConfig& parameterConfig);

    // Builds the platform SDK object; never calls `callback`.
    void InitSDK(const ParameterConfig& parameterConfig, Action callback) override;
    void Login(LoginSuccessAction loginSuccessAction, FailureAction loginFailureAction) override;
    void Logout(Action logoutSuccessAction, FailureAction logoutFailureAction) override;
    void Validate(const Text& token, ValidateSuccessAction validateSuccessAction,
                  FailureAction validateFailureAction) override;
    void Pay(std::shared_ptr<Payment::PaymentData> paymentData, const Text& token, PaySuccessAction paySuccessAction,
             FailureAction payFailureAction) override;
    void OpenPaymentURL(const Text& url, const Text& paymentId, FailureAction openFailureAction) override;
    void CompletedRegistrationEvent() override;
    void LoginEvent() override;
    void StepCompletionEvent(const Text& stepId, const Text& stepName, bool isSuccess) override;
    void TutorialCompletionEvent(const Text& tutorialId, const Text& tutorialName) override;
    void LevelAchievedEvent(int level, int score) override;

private:
    // Runs `work`; a failure is logged under `logName` and handed to `failure` when given.
    static void Guarded(std::string_view logName, const FailureAction& failure, const std::function<void()>& work);

    // Global references: they outlive the calls that made them and are used across threads.
    Platform::Java::GlobalRef veylActivity;
    Platform::Java::GlobalRef sdk;
};

}  // namespace Qavo::Sdk::Veyl::Android
