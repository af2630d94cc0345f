#pragma once

// The class tables of the platform's Android SDK (games.qavo.sdk) that the Android helper and
// its callback proxies reach, with the signatures they call them by, and of the engine's player
// class the helper reads the activity from. Only the helper's own sources include this.

#include "platform/java/ClassTable.h"
#include "platform/java/EngineClasses.h"

namespace Qavo::Sdk::Veyl::Android {

using PlayerClass = Platform::Java::EnginePlayerClass;

#define QAVO_ANDROID_PARAMETER_DATA_METHODS(X) \
    X(Construct, "<init>", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Z)V", Instance)
QAVO_JAVA_CLASS(QavoSDKParameterDataClass, "games/qavo/sdk/QavoSDKParameterData", QAVO_ANDROID_PARAMETER_DATA_METHODS,
                QAVO_JAVA_NO_MEMBERS);

#define QAVO_ANDROID_SDK_METHODS(X)                                                                                   \
    X(Construct, "<init>", "(Landroid/app/Activity;Lgames/qavo/sdk/QavoSDKParameterData;)V", Instance)                \
    X(Login, "login", "(Lgames/qavo/sdk/LoginCallback;)V", Instance)                                                  \
    X(Logout, "logout", "(Lgames/qavo/sdk/LogoutCallback;)V", Instance)                                               \
    X(Validate, "validate", "(Ljava/lang/String;Lgames/qavo/sdk/HttpCallback;)V", Instance)                           \
    X(Pay, "pay", "(Lgames/qavo/sdk/payment/PaymentData;Ljava/lang/String;Lgames/qavo/sdk/HttpCallback;)V", Instance) \
    X(OpenPaymentURL, "openPaymentURL", "(Ljava/lang/String;Ljava/lang/String;)V", Instance)                          \
    X(GetDataAnalystManager, "getDataAnalystManager", "()Lgames/qavo/sdk/DataAnalystManager;", Instance)
QAVO_JAVA_CLASS(QavoSDKClass, "games/qavo/sdk/QavoSDK", QAVO_ANDROID_SDK_METHODS, QAVO_JAVA_NO_MEMBERS);

#define QAVO_ANDROID_PAYMENT_ITEM_METHODS(X) \
    X(Construct, "<init>", "(Ljava/lang/String;Ljava/lang/String;DILjava/lang/String;Ljava/lang/String;)V", Instance)
QAVO_JAVA_CLASS(PaymentItemClass, "games/qavo/sdk/payment/PaymentItem", QAVO_ANDROID_PAYMENT_ITEM_METHODS,
                QAVO_JAVA_NO_MEMBERS);

#define QAVO_ANDROID_PAYMENT_DATA_METHODS(X)                                                                   \
    X(Construct, "<init>",                                                                                     \
      "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Lgames/qavo/sdk/payment/PaymentItem;Ljava/lang/" \
      "String;)V",                                                                                             \
      Instance)
QAVO_JAVA_CLASS(PaymentDataClass, "games/qavo/sdk/payment/PaymentData", QAVO_ANDROID_PAYMENT_DATA_METHODS,
                QAVO_JAVA_NO_MEMBERS);

#define QAVO_ANDROID_HTTP_RESULT_FIELDS(X)          \
    X(StatusCode, "statusCode", "I", Instance)      \
    X(Data, "data", "Ljava/lang/String;", Instance) \
    X(Exception, "exception", "Ljava/lang/String;", Instance)
QAVO_JAVA_CLASS(HttpResultClass, "games/qavo/sdk/HttpResult", QAVO_JAVA_NO_MEMBERS, QAVO_ANDROID_HTTP_RESULT_FIELDS);

#define QAVO_ANDROID_ANALYST_METHODS(X)                                                                        \
    X(CompletedRegistrationEvent, "completedRegistrationEvent", "()V", Instance)                               \
    X(LoginEvent, "loginEvent", "()V", Instance)                                                               \
    X(StepCompletionEvent, "stepCompletionEvent", "(Ljava/lang/String;Ljava/lang/String;Z)V", Instance)        \
    X(TutorialCompletionEvent, "tutorialCompletionEvent", "(Ljava/lang/String;Ljava/lang/String;)V", Instance) \
    X(LevelAchievedEvent, "levelAchievedEvent", "(II)V", Instance)
QAVO_JAVA_CLASS(DataAnalystManagerClass, "games/qavo/sdk/DataAnalystManager", QAVO_ANDROID_ANALYST_METHODS,
                QAVO_JAVA_NO_MEMBERS);

// The interfaces the callback proxies implement.
inline constexpr const char* LOGIN_CALLBACK_INTERFACE = "games/qavo/sdk/LoginCallback";
inline constexpr const char* LOGOUT_CALLBACK_INTERFACE = "games/qavo/sdk/LogoutCallback";
inline constexpr const char* HTTP_CALLBACK_INTERFACE = "games/qavo/sdk/HttpCallback";

}  // namespace Qavo::Sdk::Veyl::Android
