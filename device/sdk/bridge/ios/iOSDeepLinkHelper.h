#pragma once

#include "sdk/bridge/IDeepLinkHelper.h"

namespace Qavo::Sdk::Veyl::iOS {

// The helper of builds with no native platform SDK: every operation logs a warning and
// answers at once, on the caller's thread. Logins, validations and payments fail with
// "Not supported on this platform"; a logout succeeds.
class iOSDeepLinkHelper final : public Mobile::IDeepLinkHelper {
public:
    explicit iOSDeepLinkHelper(const ParameterConfig& parameterConfig);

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
};

}  // namespace Qavo::Sdk::Veyl::iOS
