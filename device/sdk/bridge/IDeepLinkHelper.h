#pragma once

#include "sdk/ParameterConfig.h"
#include "sdk/Text.h"
#include "sdk/payment/PaymentData.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Qavo::Sdk::Veyl::Mobile {

// The platform helper: talks to the platform's native SDK and answers with plain values
// through success and failure actions, on whatever thread the platform answers: one of the two,
// once per call, also when the call itself fails. An absent action is skipped. Operations in
// slot order.
class IDeepLinkHelper {
public:
    using Action = std::function<void()>;
    using FailureAction = std::function<void(const Text& message)>;
    using LoginSuccessAction = std::function<void(const Text& token, bool newUserInSerivce)>;
    using ValidateSuccessAction = std::function<void(const Text& userSn, const Text& userId)>;
    using PaySuccessAction = std::function<void(const Text& paymentId, std::int64_t orderTime, const Text& url)>;

    virtual ~IDeepLinkHelper() = default;

    virtual void InitSDK(const ParameterConfig& parameterConfig, Action callback) = 0;
    virtual void Login(LoginSuccessAction loginSuccessAction, FailureAction loginFailureAction) = 0;
    virtual void Logout(Action logoutSuccessAction, FailureAction logoutFailureAction) = 0;
    virtual void Validate(const Text& token, ValidateSuccessAction validateSuccessAction,
                          FailureAction validateFailureAction) = 0;
    virtual void Pay(std::shared_ptr<Payment::PaymentData> paymentData, const Text& token,
                     PaySuccessAction paySuccessAction, FailureAction payFailureAction) = 0;
    // `openFailureAction` runs, before this returns, when the page could not be opened.
    virtual void OpenPaymentURL(const Text& url, const Text& paymentId, FailureAction openFailureAction) = 0;
    virtual void CompletedRegistrationEvent() = 0;
    virtual void LoginEvent() = 0;
    virtual void StepCompletionEvent(const Text& stepId, const Text& stepName, bool isSuccess) = 0;
    virtual void TutorialCompletionEvent(const Text& tutorialId, const Text& tutorialName) = 0;
    virtual void LevelAchievedEvent(int level, int score) = 0;
};

}  // namespace Qavo::Sdk::Veyl::Mobile
