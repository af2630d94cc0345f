/*
 * Runs a Java VM inside the desktop process and connects it to the host's C++ callbacks. Start
 * must come first: it boots the VM, installs an activity, then hands Java two proxies whose calls
 * arrive in the callbacks. Dialogs reach the host as GlobalRefs, and the host passes such
 * references back to read their texts, press their button or send the back key. Method and field
 * lookups are followed by ThrowIfPending, because JNI permits very few calls while a Java
 * exception is pending.
 */
#include "desktop/JavaHost.h"

#include "platform/java/ClassTable.h"
#include "platform/java/JavaException.h"
#include "platform/java/JavaString.h"
#include "platform/java/Jvm.h"
#include "platform/java/LocalRef.h"
#include "platform/java/Proxy.h"

#include <memory>
#include <sstream>
#include <utility>
#include <vector>

namespace Desktop {

using Platform::Java::GlobalRef;
using Platform::Java::JavaException;
using Platform::Java::Jvm;
using Platform::Java::LocalRef;
using Platform::Java::Proxy;
using Platform::Java::ProxyCall;
using Platform::Java::ProxyValue;

namespace {

// The signature (I)Z takes one int and returns a boolean, so it has to stay in step with the int
// argument and bool result in AwaitUiIdle.
#define QAVO_STAND_IN_METHODS(X) X(AwaitUiIdle, "awaitUiIdle", "(I)Z", Static)
QAVO_JAVA_CLASS(AndroidStandInClass, "android/host/AndroidStandIn", QAVO_STAND_IN_METHODS, QAVO_JAVA_NO_MEMBERS);

// Splits at colons and drops empty entries: "a.jar::b.jar:" gives a.jar and b.jar. An empty path
// gives an empty list.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> entries;
    std::stringstream stream(path);
    for (std::string entry; std::getline(stream, entry, ':');) {
        if (!entry.empty()) {
            entries.push_back(entry);
        }
    }
    return entries;
}

// Works only for static methods that take one object and return nothing; the signature must say
// so, since JNI does not check the argument against it. The first check keeps a failed lookup from
// passing a null method ID on to the call.
void CallStaticVoid(JNIEnv* env, const char* className, const char* method, const char* signature, jobject arg) {
    auto type = Jvm::FindClass(env, className);
    jmethodID id = env->GetStaticMethodID(type.Get(), method, signature);
    JavaException::ThrowIfPending(env);
    env->CallStaticVoidMethod(type.Get(), id, arg);
    JavaException::ThrowIfPending(env);
}

// Creates a plain Activity through its no-argument constructor. The static field keeps the object
// alive after the local reference here is released.
void SetCurrentActivity(JNIEnv* env) {
    auto activityClass = Jvm::FindClass(env, "android/app/Activity");
    jmethodID constructor = env->GetMethodID(activityClass.Get(), "<init>", "()V");
    JavaException::ThrowIfPending(env);
    LocalRef<jobject> activity(env, env->NewObject(activityClass.Get(), constructor));
    JavaException::ThrowIfPending(env);
    auto player = Jvm::FindClass(env, "engine/Player");
    jfieldID field = env->GetStaticFieldID(player.Get(), "currentActivity", "Landroid/app/Activity;");
    JavaException::ThrowIfPending(env);
    env->SetStaticObjectField(player.Get(), field, activity.Get());
}

// Looks the method up on the target's runtime class, so inherited methods are found too. An absent
// result becomes "", which callers cannot tell from an empty text.
std::string StringMethod(JNIEnv* env, jobject target, const char* method) {
    LocalRef<jclass> type(env, env->GetObjectClass(target));
    jmethodID id = env->GetMethodID(type.Get(), method, "()Ljava/lang/String;");
    JavaException::ThrowIfPending(env);
    LocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(target, id)));
    JavaException::ThrowIfPending(env);
    return Platform::Java::FromJavaString(env, text.Get()).value_or("");
}

}  // namespace

void JavaHost::Start(const Settings& settings, Callbacks callbacks) {
    Platform::Java::JvmOptions options;
    if (settings.classPath) {
        options.classPath = SplitPath(*settings.classPath);
    }
    options.systemProperties.emplace_back("qavo.sandbox.url", settings.sandboxUrl);
    Jvm::Start(options);
    JNIEnv* env = Jvm::Env();
    SetCurrentActivity(env);

    // Both proxy lambdas hold this one callback set, so it stays alive after Start returns, for as
    // long as either lambda does.
    auto shared = std::make_shared<Callbacks>(std::move(callbacks));
    auto androidHost = Proxy::Create({"android/host/AndroidHost"}, [shared](const ProxyCall& call) -> ProxyValue {
        const std::string& method = call.Method();
        if (method == "showToast") {
            shared->showToast(call.StringArg(0).value_or(""), call.IntArg(1));
        } else if (method == "showDialog") {
            // Arguments of a call from Java are local references, valid only while that call
            // lasts; the GlobalRef lets the host keep the dialog for later.
            shared->showDialog(GlobalRef(call.Env(), call.Arg(0)));
        } else if (method == "dismissDialog") {
            shared->dismissDialog(GlobalRef(call.Env(), call.Arg(0)));
        } else if (method == "finishActivity") {
            shared->finishActivity();
        }
        // None of these methods gives Java a value, and a method name not listed above is ignored.
        return {};
    });
    CallStaticVoid(env, "android/host/AndroidStandIn", "setHost", "(Landroid/host/AndroidHost;)V", androidHost.Get());

    auto opener = Proxy::Create({"games/qavo/sdk/sandbox/PaymentPageOpener"}, [shared](const ProxyCall& call) -> ProxyValue {
        if (call.Method() == "open") {
            shared->openPaymentPage(call.StringArg(0).value_or(""), call.StringArg(1).value_or(""));
        }
        return {};
    });
    CallStaticVoid(env, "games/qavo/sdk/sandbox/StandIn", "setPaymentPageOpener",
                   "(Lgames/qavo/sdk/sandbox/PaymentPageOpener;)V", opener.Get());
}

// A Java exception at any step leaves by throw, so a caller never receives half-filled texts.
JavaHost::DialogTexts JavaHost::ReadDialog(const GlobalRef& dialog) {
    JNIEnv* env = Jvm::Env();
    DialogTexts texts;
    texts.title = StringMethod(env, dialog.Get(), "getTitleText");
    texts.message = StringMethod(env, dialog.Get(), "getMessageText");
    texts.button = StringMethod(env, dialog.Get(), "getPositiveButtonText");
    LocalRef<jclass> type(env, env->GetObjectClass(dialog.Get()));
    jmethodID cancelable = env->GetMethodID(type.Get(), "isCancelable", "()Z");
    JavaException::ThrowIfPending(env);
    texts.cancelable = env->CallBooleanMethod(dialog.Get(), cancelable) == JNI_TRUE;
    JavaException::ThrowIfPending(env);
    return texts;
}

void JavaHost::PressPositiveButton(const GlobalRef& dialog) {
    JNIEnv* env = Jvm::Env();
    LocalRef<jclass> type(env, env->GetObjectClass(dialog.Get()));
    jmethodID press = env->GetMethodID(type.Get(), "performPositiveClick", "()Z");
    JavaException::ThrowIfPending(env);
    env->CallBooleanMethod(dialog.Get(), press);  // the listener runs on the activity's UI thread
    JavaException::ThrowIfPending(env);
}

void JavaHost::PressBack(const GlobalRef& dialog) {
    JNIEnv* env = Jvm::Env();
    auto uiThread = Jvm::FindClass(env, "android/host/UiThread");
    LocalRef<jclass> type(env, env->GetObjectClass(dialog.Get()));
    jmethodID back = env->GetMethodID(type.Get(), "onBackPressed", "()V");
    JavaException::ThrowIfPending(env);
    // As on a device, the back key reaches the dialog on the UI thread.
    GlobalRef target = dialog;
    // A JNIEnv belongs to one thread, so the runnable asks for its own. The method ID and the
    // global reference may cross threads, which is why both can be prepared here.
    auto runnable = Proxy::Runnable([target, back] {
        JNIEnv* uiEnv = Jvm::Env();
        uiEnv->CallVoidMethod(target.Get(), back);
        JavaException::ThrowIfPending(uiEnv);
    });
    jmethodID post = env->GetStaticMethodID(uiThread.Get(), "post", "(Ljava/lang/Runnable;)V");
    JavaException::ThrowIfPending(env);
    env->CallStaticVoidMethod(uiThread.Get(), post, runnable.Get());
    JavaException::ThrowIfPending(env);
}

// Two global references to one Java object can hold different handle values, so comparing the
// handles could report one dialog as two.
bool JavaHost::SameObject(const GlobalRef& a, const GlobalRef& b) {
    return Jvm::Env()->IsSameObject(a.Get(), b.Get()) == JNI_TRUE;
}

bool JavaHost::AwaitUiIdle(int timeoutMs) {
    return AndroidStandInClass::CallStatic<bool>(AndroidStandInClass::Method::AwaitUiIdle, timeoutMs);
}

}  // namespace Desktop
