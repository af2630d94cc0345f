/*
 * Feeds the Java proxies of the login, logout and HTTP callbacks arguments that do not fit their
 * interfaces, and checks that each bad call ends in one failure answer and no Java exception.
 * CallHandler reaches a proxy through its invocation handler, and the proxy then runs the C++
 * functions it was made from. Those functions append to one shared list, which the loop clears
 * before a case and reads straight after it, because the call runs on the test's own thread.
 */
#include "engine/Exception.h"
#include "engine/LogSinks.h"
#include "platform/java/Jvm.h"
#include "sdk/bridge/android/AndroidOnHttpCallback.h"
#include "sdk/bridge/android/AndroidOnLoginCallback.h"
#include "sdk/bridge/android/AndroidOnLogoutCallback.h"
#include "tests/device/sdk/android/StandIn.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Qavo::Sdk::Veyl::Android::Testing {
namespace {

using Platform::Java::Jvm;

// Gives null a visible form, so that it differs from empty text in the compared strings.
std::string Show(const Text& text) {
    return text ? *text : "<null>";
}

// Hands `args` to the proxy's invocation handler as the method `name`/`signature` of
// `interfaceName`, the way a platform whose answer does not fit the interface would reach it.
// Returns whether a Java exception came back out of the proxy (it is cleared).
bool CallHandler(jobject proxy, const char* interfaceName, const char* name, const char* signature,
                 const std::vector<jobject>& args) {
    JNIEnv* env = Jvm::Env();
    jclass proxyClass = env->FindClass("java/lang/reflect/Proxy");
    jmethodID getHandler = env->GetStaticMethodID(proxyClass, "getInvocationHandler",
                                                  "(Ljava/lang/Object;)Ljava/lang/reflect/InvocationHandler;");
    jobject handler = env->CallStaticObjectMethod(proxyClass, getHandler, proxy);
    // getInvocationHandler throws for an object that is not a proxy, and most JNI functions must
    // not be called while an exception is pending.
    EXPECT_FALSE(env->ExceptionCheck());
    jclass callbackInterface = env->FindClass(interfaceName);
    // InvocationHandler.invoke takes a reflected Method object, not a method ID. JNI_FALSE says
    // that the method is not static.
    jobject method = env->ToReflectedMethod(callbackInterface, env->GetMethodID(callbackInterface, name, signature),
                                            JNI_FALSE);
    // Empty args give an array of length zero, not a null array, which is how the "answer missing"
    // case is made.
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(args.size()), env->FindClass("java/lang/Object"),
                                             nullptr);
    for (std::size_t i = 0; i < args.size(); ++i) {
        env->SetObjectArrayElement(array, static_cast<jsize>(i), args[i]);
    }
    jclass handlerClass = env->FindClass("java/lang/reflect/InvocationHandler");
    jmethodID invoke = env->GetMethodID(handlerClass, "invoke",
                                        "(Ljava/lang/Object;Ljava/lang/reflect/Method;[Ljava/lang/Object;)Ljava/lang/Object;");
    env->CallObjectMethod(handler, invoke, proxy, method, array);
    // The state has to be read before ExceptionClear erases it. Left pending, the exception would
    // disturb the JNI calls of the next case.
    const bool thrown = env->ExceptionCheck() == JNI_TRUE;
    env->ExceptionClear();
    // Local references can pile up while native code keeps running, so the ones held here are
    // released. proxy and the elements of args belong to the caller.
    for (jobject local : {static_cast<jobject>(proxyClass), handler, static_cast<jobject>(callbackInterface), method,
                          static_cast<jobject>(array), static_cast<jobject>(handlerClass)}) {
        env->DeleteLocalRef(local);
    }
    return thrown;
}

jobject JavaString(const char* text) {
    return Jvm::Env()->NewStringUTF(text);
}

// An Object array cannot hold a primitive int, so the value is boxed through Integer.valueOf. The
// result is a local reference.
jobject JavaInteger(int value) {
    JNIEnv* env = Jvm::Env();
    jclass integer = env->FindClass("java/lang/Integer");
    jobject boxed = env->CallStaticObjectMethod(integer, env->GetStaticMethodID(integer, "valueOf", "(I)Ljava/lang/Integer;"),
                                                value);
    EXPECT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(integer);
    return boxed;
}

// An answer the proxy cannot read is one failure of that call, saying why; nothing is thrown
// back into the platform's thread, which would leave the caller unanswered.
TEST(AndroidCallbackProxies, AnUnreadableAnswerIsOneFailureAndNothingThrowsBackIntoJava) {
    // Declared ahead of the proxies, so it is destroyed after them and the references held by
    // their functions stay valid.
    std::vector<std::string> answers;
    const auto failure = [&](const Text& message) { answers.push_back("failure(" + Show(message) + ")"); };
    const char* const loginInterface = "games/qavo/sdk/LoginCallback";
    const char* const logoutInterface = "games/qavo/sdk/LogoutCallback";
    // The callback object is a temporary that is gone after this statement, while the proxy is
    // called later, so what ToJava returns must keep both functions alive.
    const auto login =
        AndroidOnLoginCallback([&](const Text& token, bool) { answers.push_back("success(" + Show(token) + ")"); },
                               failure)
            .ToJava();
    const auto logout = AndroidOnLogoutCallback([&] { answers.push_back("success"); }, failure).ToJava();
    // This callback has a single function, so a failure arrives as a response with status 0 and
    // its exception set.
    const auto http = AndroidOnHttpCallback([&](std::shared_ptr<const RawResponse> response) {
                          answers.push_back("http(" + std::to_string(response->StatusCode()) + "," +
                                            Engine::ExceptionMessage(response->Exception()) + ")");
                      }).ToJava();

    struct Case {
        const char* name;
        jobject proxy;
        const char* interfaceName;
        const char* method;
        const char* signature;
        std::vector<jobject> args;
        std::string answer;
    };
    const std::vector<Case> cases{
        {"login token not a String", login.Get(), loginInterface, "onSuccess", "(Ljava/lang/String;Z)V",
         {JavaInteger(7), nullptr},
         "failure(The platform's answer could not be read (onSuccess): "},
        {"login flag missing", login.Get(), loginInterface, "onSuccess", "(Ljava/lang/String;Z)V",
         {JavaString("tok")},
         "failure(The platform's answer could not be read (onSuccess): "},
        {"login message not a String", login.Get(), loginInterface, "onFailure", "(Ljava/lang/String;)V",
         {JavaInteger(1)},
         "failure(The platform's answer could not be read (onFailure): "},
        {"logout message not a String", logout.Get(), logoutInterface, "onFailure", "(Ljava/lang/String;)V",
         {JavaInteger(2)},
         "failure(The platform's answer could not be read (onFailure): "},
        {"http answer null", http.Get(), "games/qavo/sdk/HttpCallback", "onCallback",
         "(Lgames/qavo/sdk/HttpResult;)V", {nullptr},
         "http(0,The platform's answer could not be read (onCallback): the answer is null)"},
        {"http answer of another type", http.Get(), "games/qavo/sdk/HttpCallback", "onCallback",
         "(Lgames/qavo/sdk/HttpResult;)V", {JavaString("{\"code\":0}")},
         "http(0,The platform's answer could not be read (onCallback): the answer is not a "
         "games.qavo.sdk.HttpResult)"},
        {"http answer missing", http.Get(), "games/qavo/sdk/HttpCallback", "onCallback",
         "(Lgames/qavo/sdk/HttpResult;)V", {},
         "http(0,The platform's answer could not be read (onCallback): "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        Engine::ScopedLogCapture logs;
        EXPECT_FALSE(CallHandler(c.proxy, c.interfaceName, c.method, c.signature, c.args));
        // Stops the case here, since answers[0] is read next. A count of 1 rules out both silence
        // and a second answer.
        ASSERT_EQ(answers.size(), 1u);
        // An expected text ending in ")" is complete and compared whole. One ending in
        // "(onSuccess): " is just the start of the answer.
        if (c.answer.back() == ')') {
            EXPECT_EQ(answers[0], c.answer);
        } else {  // the argument reader's own words follow
            EXPECT_EQ(answers[0].rfind(c.answer, 0), 0u) << answers[0];
            // The 1 stands for the closing ")", so the check demands at least one character of
            // reason between the prefix and that bracket.
            EXPECT_GT(answers[0].size(), c.answer.size() + 1) << "it says why";
        }
    }
}

}  // namespace
}  // namespace Qavo::Sdk::Veyl::Android::Testing
