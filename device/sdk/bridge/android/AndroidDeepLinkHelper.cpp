/*
 * Drives the platform's Java SDK and reports each outcome through the caller's actions. An
 * answering operation wraps its two actions in Once around a shared flag, then makes the Java call
 * inside Guarded, which turns a thrown exception into the failure action. Validation and payment
 * answers arrive as raw responses, which AnswerValidate and AnswerPay parse and sort into success
 * or failure. Analytics events take the same guarded route but have nobody to answer. The
 * constructor must obtain the activity before InitSDK can build the SDK object that the other
 * operations use.
 */
#include "sdk/bridge/android/AndroidDeepLinkHelper.h"

#include "engine/Exception.h"
#include "engine/Log.h"
#include "engine/PathTimes.h"
#include "platform/java/Jvm.h"
#include "sdk/SdkException.h"
#include "sdk/auth/ValidateResult.h"
#include "sdk/bridge/android/AndroidOnHttpCallback.h"
#include "sdk/bridge/android/AndroidOnLoginCallback.h"
#include "sdk/bridge/android/AndroidOnLogoutCallback.h"
#include "sdk/bridge/android/PlatformSdkJavaClasses.h"
#include "sdk/payment/PurchaseResult.h"

#include <atomic>
#include <exception>
#include <string>
#include <utility>

namespace Qavo::Sdk::Veyl::Android {

using Platform::Java::GlobalRef;
using Platform::Java::Jvm;
using Platform::Java::LocalRef;

namespace {

// Same wording as ValidateResult uses when it is built from values, so both routes report alike.
constexpr const char* VALIDATE_EMPTY = "UserSn or UserId is empty";
constexpr const char* PAYMENT_EMPTY = "PaymentId or transactionUrl is empty";

// Calling an empty std::function throws std::bad_function_call; the test makes an absent action a
// no-op instead.
template <class F, class... Args>
void Answer(const F& action, Args&&... args) {
    if (action) {
        action(std::forward<Args>(args)...);
    }
}

// `action`, run only if no other action sharing `answered` has run: the platform's answer and
// the failure of the call itself may both come, on different threads.
template <class F>
F Once(const std::shared_ptr<std::atomic<bool>>& answered, F action) {
    // exchange returns the old value in one atomic step: the first caller gets false and runs, a
    // later one gets true and is dropped. If the platform answers and the call then throws, only
    // the answer counts. The flag is set even when the action is absent, so an unheard success
    // still blocks a later failure.
    return [answered, action = std::move(action)](const auto&... args) {
        if (!answered->exchange(true)) {
            Answer(action, args...);
        }
    };
}

// The platform answered a validation: both identifiers or a failure message.
void AnswerValidate(const std::shared_ptr<const RawResponse>& response,
                    const Mobile::IDeepLinkHelper::ValidateSuccessAction& success,
                    const Mobile::IDeepLinkHelper::FailureAction& failure) {
    // The constructor never throws, so an unreadable body shows up in Exception() and is tested
    // first, which keeps the more precise message.
    const Auth::ValidateResult result(response);
    if (result.Exception()) {
        Answer(failure, Text(Engine::ExceptionMessage(result.Exception())));
    } else if (!IsEmpty(result.UserSn()) && !IsEmpty(result.UserId())) {
        // ValidateResult leaves this check to its consumer: code 200 with a userSn but an empty
        // uuid carries no exception, yet must end as a failure.
        Answer(success, result.UserSn(), result.UserId());
    } else {
        Answer(failure, Text(VALIDATE_EMPTY));
    }
}

// The platform answered a payment creation: the payment or a failure message.
void AnswerPay(const std::shared_ptr<Payment::PaymentData>& paymentData,
               const std::shared_ptr<const RawResponse>& response,
               const Mobile::IDeepLinkHelper::PaySuccessAction& success,
               const Mobile::IDeepLinkHelper::FailureAction& failure) {
    const Payment::PurchaseResult result(paymentData, response);
    const auto& info = result.Info();
    // The exception goes first so that its message wins over the general one; the null test on
    // info must come before its fields are read.
    if (result.Exception()) {
        Answer(failure, Text(Engine::ExceptionMessage(result.Exception())));
    } else if (!info || IsEmpty(info->PaymentId()) || IsEmpty(info->TransactionUrl())) {
        Answer(failure, Text(PAYMENT_EMPTY));
    } else {
        Answer(success, info->PaymentId(), info->OrderTime(), info->TransactionUrl());
    }
}

// The analytics object is asked for anew on every event, as the platform expects.
LocalRef<jobject> DataAnalystManager(const GlobalRef& sdk) {
    return QavoSDKClass::Call<LocalRef<jobject>>(sdk, QavoSDKClass::Method::GetDataAnalystManager);
}

}  // namespace

AndroidDeepLinkHelper::AndroidDeepLinkHelper(const ParameterConfig& parameterConfig) {
    // The class handle is cached by the class table, not kept here.
    LocalRef<jobject> activity = PlayerClass::GetStatic<LocalRef<jobject>>(PlayerClass::Field::CurrentActivity);
    if (!activity) {
        throw Engine::InvalidOperationException("engine.Player.currentActivity is null: there is no activity");
    }
    veylActivity = GlobalRef(Jvm::Env(), activity.Get());
    // Needs veylActivity set, since the SDK object is constructed with it.
    InitSDK(parameterConfig, nullptr);
}

void AndroidDeepLinkHelper::InitSDK(const ParameterConfig& parameterConfig, Action /*callback*/) {
    LocalRef<jobject> parameterData = QavoSDKParameterDataClass::New(
        QavoSDKParameterDataClass::Method::Construct, parameterConfig.MerchantId(), parameterConfig.ServiceId(),
        parameterConfig.Environment(), parameterConfig.LanguageCode(), parameterConfig.HideLogo());
    LocalRef<jobject> instance = QavoSDKClass::New(QavoSDKClass::Method::Construct, veylActivity, parameterData);
    // Replaced only once both Java objects exist, so a repeated InitSDK that throws while building
    // them leaves the earlier SDK object in place.
    sdk = GlobalRef(Jvm::Env(), instance.Get());
}

void AndroidDeepLinkHelper::Guarded(std::string_view logName, const FailureAction& failure,
                                    const std::function<void()>& work) {
    // Declared outside the try block so that the failure action runs after the handler has ended.
    // Whatever that action throws goes to the caller and is not logged here.
    std::string message;
    try {
        work();
        // Finishing without an exception answers nothing: the outcome comes through the callback
        // that the work handed to Java.
        return;
    } catch (...) {
        message = Engine::CurrentExceptionMessage();
        Engine::Log::Error("Exception in " + std::string(logName) + " : " + message);
    }
    Answer(failure, Text(std::move(message)));
}

void AndroidDeepLinkHelper::Login(LoginSuccessAction loginSuccessAction, FailureAction loginFailureAction) {
    // One flag per call, shared by both actions; shared ownership keeps it alive until the last
    // copy of either is gone.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    auto success = Once(answered, std::move(loginSuccessAction));
    auto failure = Once(answered, std::move(loginFailureAction));
    // Capturing by reference is fine here because Guarded runs the work before it returns.
    Guarded("Login", failure, [&] {
        // Built inside the guarded work, so that a failure to create the Java callback also
        // reaches the failure action.
        const AndroidOnLoginCallback callback(success, failure);
        Engine::PathTimes::Mark(Engine::PathTimes::Stage::PlatformCalled);
        QavoSDKClass::Call(sdk, QavoSDKClass::Method::Login, callback.ToJava());
        // Skipped when the Java call throws, so this stage is marked only after a normal return.
        Engine::PathTimes::Mark(Engine::PathTimes::Stage::PlatformReturned);
    });
}

void AndroidDeepLinkHelper::Logout(Action logoutSuccessAction, FailureAction logoutFailureAction) {
    auto answered = std::make_shared<std::atomic<bool>>(false);
    auto success = Once(answered, std::move(logoutSuccessAction));
    auto failure = Once(answered, std::move(logoutFailureAction));
    Guarded("logout", failure, [&] {
        const AndroidOnLogoutCallback callback(success, failure);
        QavoSDKClass::Call(sdk, QavoSDKClass::Method::Logout, callback.ToJava());
    });
}

void AndroidDeepLinkHelper::Validate(const Text& token, ValidateSuccessAction validateSuccessAction,
                                     FailureAction validateFailureAction) {
    auto answered = std::make_shared<std::atomic<bool>>(false);
    auto success = Once(answered, std::move(validateSuccessAction));
    auto failure = Once(answered, std::move(validateFailureAction));
    Guarded("validate", failure, [&] {
        // Copies of the actions, not references: the response may arrive when this function's
        // locals are long gone. A bad response uses the same failure action as a failed call,
        // hence the same flag.
        const AndroidOnHttpCallback callback(
            [success, failure](std::shared_ptr<const RawResponse> response) {
                AnswerValidate(response, success, failure);
            },
            token);
        QavoSDKClass::Call(sdk, QavoSDKClass::Method::Validate, token, callback.ToJava());
    });
}

void AndroidDeepLinkHelper::Pay(std::shared_ptr<Payment::PaymentData> paymentData, const Text& token,
                                PaySuccessAction paySuccessAction, FailureAction payFailureAction) {
    auto answered = std::make_shared<std::atomic<bool>>(false);
    auto success = Once(answered, std::move(paySuccessAction));
    auto failure = Once(answered, std::move(payFailureAction));
    Guarded("pay", failure, [&] {
        // Thrown inside the guarded work, so a missing record reaches the caller as a failure
        // message, such as "paymentData.item is null", and Java is never called.
        if (!paymentData || !paymentData->item) {
            throw Engine::ArgumentException(!paymentData ? "paymentData is null" : "paymentData.item is null");
        }
        const Payment::PaymentItem& item = *paymentData->item;
        // The item comes first because the Java payment record takes it as a constructor argument.
        // Arguments are positional here and below, so their order must match the Java
        // constructors.
        LocalRef<jobject> javaItem =
            PaymentItemClass::New(PaymentItemClass::Method::Construct, item.itemId, item.itemName, item.unitPrice,
                                  item.quantity, item.imageUrl, item.description);
        LocalRef<jobject> javaData =
            PaymentDataClass::New(PaymentDataClass::Method::Construct, paymentData->orderId, paymentData->callbackUrl,
                                  paymentData->message, javaItem, paymentData->currency);
        // Holding paymentData by shared pointer keeps the record alive until the answer, when
        // PurchaseResult is built from it together with the response.
        const AndroidOnHttpCallback callback(
            [paymentData, success, failure](std::shared_ptr<const RawResponse> response) {
                AnswerPay(paymentData, response, success, failure);
            },
            token);
        QavoSDKClass::Call(sdk, QavoSDKClass::Method::Pay, javaData, token, callback.ToJava());
    });
}

void AndroidDeepLinkHelper::OpenPaymentURL(const Text& url, const Text& paymentId, FailureAction openFailureAction) {
    // No Once is needed: the failure action is not handed to Java, so Guarded is the only one to
    // run it, at most once and before this returns.
    Guarded("openPaymentURL", openFailureAction,
            [&] { QavoSDKClass::Call(sdk, QavoSDKClass::Method::OpenPaymentURL, url, paymentId); });
}

void AndroidDeepLinkHelper::CompletedRegistrationEvent() {
    // With no failure action, an exception ends in the log and the game goes on. Fetching the
    // analytics object happens inside the guard too, so a failure there is handled the same way.
    // The other events follow this pattern.
    Guarded("completedRegistrationEvent", nullptr, [&] {
        DataAnalystManagerClass::Call(DataAnalystManager(sdk),
                                      DataAnalystManagerClass::Method::CompletedRegistrationEvent);
    });
}

void AndroidDeepLinkHelper::LoginEvent() {
    Guarded("loginEvent", nullptr, [&] {
        DataAnalystManagerClass::Call(DataAnalystManager(sdk), DataAnalystManagerClass::Method::LoginEvent);
    });
}

void AndroidDeepLinkHelper::StepCompletionEvent(const Text& stepId, const Text& stepName, bool isSuccess) {
    // The texts are captured by reference, which holds only while the event is sent synchronously;
    // queueing it would need copies.
    Guarded("stepCompletionEvent", nullptr, [&] {
        DataAnalystManagerClass::Call(DataAnalystManager(sdk), DataAnalystManagerClass::Method::StepCompletionEvent,
                                      stepId, stepName, isSuccess);
    });
}

void AndroidDeepLinkHelper::TutorialCompletionEvent(const Text& tutorialId, const Text& tutorialName) {
    Guarded("tutorialCompletionEvent", nullptr, [&] {
        DataAnalystManagerClass::Call(DataAnalystManager(sdk), DataAnalystManagerClass::Method::TutorialCompletionEvent,
                                      tutorialId, tutorialName);
    });
}

void AndroidDeepLinkHelper::LevelAchievedEvent(int level, int score) {
    // Both numbers are passed on without a range check, level before score.
    Guarded("levelAchievedEvent", nullptr, [&] {
        DataAnalystManagerClass::Call(DataAnalystManager(sdk), DataAnalystManagerClass::Method::LevelAchievedEvent,
                                      level, score);
    });
}

}  // namespace Qavo::Sdk::Veyl::Android
