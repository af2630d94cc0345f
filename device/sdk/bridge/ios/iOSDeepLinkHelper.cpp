#include "sdk/bridge/ios/iOSDeepLinkHelper.h"

#include "engine/Log.h"

#include <string>
#include <utility>

namespace Qavo::Sdk::Veyl::iOS {
namespace {

constexpr const char* NOT_SUPPORTED = "Not supported on this platform";

void WarnCalled(std::string_view operation) {
    Engine::Log::Warning("iOSDeepLinkHelper." + std::string(operation) + " called on non-iOS platform");
}

template <class F, class... Args>
void Answer(const F& action, Args&&... args) {
    if (action) {
        action(std::forward<Args>(args)...);
    }
}

}  // namespace

iOSDeepLinkHelper::iOSDeepLinkHelper(const ParameterConfig& parameterConfig) {
    InitSDK(parameterConfig, nullptr);
}

void iOSDeepLinkHelper::InitSDK(const ParameterConfig& /*parameterConfig*/, Action callback) {
    WarnCalled("InitSDK");
    Answer(callback);
}

void iOSDeepLinkHelper::Login(LoginSuccessAction /*loginSuccessAction*/, FailureAction loginFailureAction) {
    WarnCalled("Login");
    Answer(loginFailureAction, Text(NOT_SUPPORTED));
}

void iOSDeepLinkHelper::Logout(Action logoutSuccessAction, FailureAction /*logoutFailureAction*/) {
    WarnCalled("Logout");
    Answer(logoutSuccessAction);
}

void iOSDeepLinkHelper::Validate(const Text& /*token*/, ValidateSuccessAction /*validateSuccessAction*/,
                                 FailureAction validateFailureAction) {
    WarnCalled("Validate");
    Answer(validateFailureAction, Text(NOT_SUPPORTED));
}

void iOSDeepLinkHelper::Pay(std::shared_ptr<Payment::PaymentData> /*paymentData*/, const Text& /*token*/,
                            PaySuccessAction /*paySuccessAction*/, FailureAction payFailureAction) {
    WarnCalled("Pay");
    Answer(payFailureAction, Text(NOT_SUPPORTED));
}

void iOSDeepLinkHelper::OpenPaymentURL(const Text& /*url*/, const Text& /*paymentId*/,
                                       FailureAction /*openFailureAction*/) {
    WarnCalled("OpenPaymentURL");
}

void iOSDeepLinkHelper::CompletedRegistrationEvent() {
    WarnCalled("CompletedRegistrationEvent");
}

void iOSDeepLinkHelper::LoginEvent() {
    WarnCalled("LoginEvent");
}

void iOSDeepLinkHelper::StepCompletionEvent(const Text& /*stepId*/, const Text& /*stepName*/, bool /*isSuccess*/) {
    WarnCalled("StepCompletionEvent");
}

void iOSDeepLinkHelper::TutorialCompletionEvent(const Text& /*tutorialId*/, const Text& /*tutorialName*/) {
    WarnCalled("TutorialCompletionEvent");
}

void iOSDeepLinkHelper::LevelAchievedEvent(int /*level*/, int /*score*/) {
    WarnCalled("LevelAchievedEvent");
}

}  // namespace Qavo::Sdk::Veyl::iOS
