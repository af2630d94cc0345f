#include "platform/webview/android/AndroidWebViewNatives.h"

#include "engine/Badge.h"
#include "engine/Log.h"
#include "platform/java/JavaBindingError.h"
#include "platform/java/JavaString.h"
#include "platform/java/Jvm.h"
#include "platform/webview/android/AndroidWebClasses.h"
#include "platform/webview/android/AndroidWebViewBackend.h"
#include "platform/webview/android/AndroidWebViewChannel.h"

#include <exception>
#include <mutex>
#include <string>
#include <utility>

namespace Platform {

using namespace AndroidWeb;

namespace {

using ChannelHandle = std::shared_ptr<AndroidWebViewChannel>;
using Key = Engine::Badge<AndroidWebViewNatives>;

AndroidWebViewChannel& ChannelOf(jlong handle) {
    return **reinterpret_cast<ChannelHandle*>(handle);
}

std::string Text(JNIEnv* env, jstring text) {
    return Java::FromJavaString(env, text).value_or("");
}

// No failure may unwind into the VM: each is logged.
template <class F>
void Native(const char* what, F&& work) noexcept {
    try {
        work();
    } catch (const std::exception& error) {
        Engine::Log::Error(std::string("Web view client ") + what + ": " + error.what());
    } catch (...) {
        Engine::Log::Error(std::string("Web view client ") + what + ": unknown failure");
    }
}

}  // namespace

std::int64_t AndroidWebViewNatives::NewHandle(std::shared_ptr<AndroidWebViewChannel> channel) {
    return static_cast<std::int64_t>(reinterpret_cast<jlong>(new ChannelHandle(std::move(channel))));
}

void AndroidWebViewNatives::DeleteHandle(std::int64_t handle) {
    delete reinterpret_cast<ChannelHandle*>(static_cast<jlong>(handle));
}

jboolean JNICALL AndroidWebViewNatives::ShouldOverrideUrlLoading(JNIEnv* env, jclass, jlong handle, jstring url,
                                                                 jboolean mainFrame, jboolean gesture,
                                                                 jstring pageUrl) {
    bool overridden = true;
    Native("shouldOverrideUrlLoading", [&] {
        NavigationRequest request;
        request.url = Text(env, url);
        request.pageUrl = Text(env, pageUrl);
        request.mainFrame = mainFrame == JNI_TRUE;
        request.userGesture = gesture == JNI_TRUE;
        overridden = ChannelOf(handle).Decide(Key{}, std::move(request));
    });
    return overridden ? JNI_TRUE : JNI_FALSE;
}

void JNICALL AndroidWebViewNatives::PageStarted(JNIEnv* env, jclass, jlong handle, jstring url) {
    Native("onPageStarted", [&] {
        ChannelOf(handle).Deliver([url = Text(env, url)](AndroidWebViewBackend* backend) {
            if (backend) {
                backend->OnPageStarted(Key{}, url);
            }
        });
    });
}

void JNICALL AndroidWebViewNatives::HistoryChanged(JNIEnv* env, jclass, jlong handle, jstring url, jboolean canGoBack) {
    Native("doUpdateVisitedHistory", [&] {
        ChannelOf(handle).Deliver([url = Text(env, url), back = canGoBack == JNI_TRUE](AndroidWebViewBackend* backend) {
            if (backend) {
                backend->OnHistoryChanged(Key{}, url, back);
            }
        });
    });
}

void JNICALL AndroidWebViewNatives::PageFinished(JNIEnv* env, jclass, jlong handle, jstring url, jboolean canGoBack) {
    Native("onPageFinished", [&] {
        ChannelOf(handle).Deliver([url = Text(env, url), back = canGoBack == JNI_TRUE](AndroidWebViewBackend* backend) {
            if (backend) {
                backend->OnPageFinished(Key{}, url, back);
            }
        });
    });
}

void JNICALL AndroidWebViewNatives::ReceivedError(JNIEnv* env, jclass, jlong handle, jint errorCode,
                                                  jstring description, jstring url) {
    Native("onReceivedError", [&] {
        ChannelOf(handle).Deliver([code = static_cast<int>(errorCode), description = Text(env, description),
                                   url = Text(env, url)](AndroidWebViewBackend* backend) {
            if (backend) {
                backend->OnLoadError(Key{}, code, description, url);
            }
        });
    });
}

void JNICALL AndroidWebViewNatives::ReceivedHttpError(JNIEnv*, jclass, jlong handle, jint statusCode, jstring) {
    Native("onReceivedHttpError", [&] {
        ChannelOf(handle).Deliver([status = static_cast<int>(statusCode)](AndroidWebViewBackend* backend) {
            if (backend) {
                backend->OnHttpError(Key{}, status);
            }
        });
    });
}

void JNICALL AndroidWebViewNatives::ResourceFailed(JNIEnv* env, jclass, jlong handle, jint statusCode,
                                                   jstring description, jstring url) {
    Native("resource error", [&] {
        ChannelOf(handle).Deliver([status = static_cast<int>(statusCode), description = Text(env, description),
                                   url = Text(env, url)](AndroidWebViewBackend* backend) {
            if (backend) {
                backend->OnResourceFailed(Key{}, status, description, url);
            }
        });
    });
}

void JNICALL AndroidWebViewNatives::ConsoleMessageReported(JNIEnv* env, jclass, jlong handle, jstring level,
                                                           jstring message, jstring sourceId, jint lineNumber) {
    Native("onConsoleMessage", [&] {
        ChannelOf(handle).Deliver([level = Text(env, level), message = Text(env, message), source = Text(env, sourceId),
                                   line = static_cast<int>(lineNumber)](AndroidWebViewBackend* backend) {
            if (backend) {
                backend->OnConsoleMessage(Key{}, level, message, source, line);
            }
        });
    });
}

void JNICALL AndroidWebViewNatives::Release(JNIEnv*, jclass, jlong handle) {
    delete reinterpret_cast<ChannelHandle*>(handle);
}

void AndroidWebViewNatives::Register() {
    static std::once_flag once;
    std::call_once(once, [] {
        JNIEnv* env = Java::Jvm::Env();
        const JNINativeMethod methods[] = {
            {const_cast<char*>("nativeShouldOverrideUrlLoading"),
             const_cast<char*>("(JLjava/lang/String;ZZLjava/lang/String;)Z"),
             reinterpret_cast<void*>(&ShouldOverrideUrlLoading)},
            {const_cast<char*>("nativePageStarted"), const_cast<char*>("(JLjava/lang/String;)V"),
             reinterpret_cast<void*>(&PageStarted)},
            {const_cast<char*>("nativeHistoryChanged"), const_cast<char*>("(JLjava/lang/String;Z)V"),
             reinterpret_cast<void*>(&HistoryChanged)},
            {const_cast<char*>("nativePageFinished"), const_cast<char*>("(JLjava/lang/String;Z)V"),
             reinterpret_cast<void*>(&PageFinished)},
            {const_cast<char*>("nativeReceivedError"), const_cast<char*>("(JILjava/lang/String;Ljava/lang/String;)V"),
             reinterpret_cast<void*>(&ReceivedError)},
            {const_cast<char*>("nativeReceivedHttpError"), const_cast<char*>("(JILjava/lang/String;)V"),
             reinterpret_cast<void*>(&ReceivedHttpError)},
            {const_cast<char*>("nativeResourceFailed"),
             const_cast<char*>("(JILjava/lang/String;Ljava/lang/String;)V"), reinterpret_cast<void*>(&ResourceFailed)},
            {const_cast<char*>("nativeRelease"), const_cast<char*>("(J)V"), reinterpret_cast<void*>(&Release)},
        };
        if (env->RegisterNatives(NativeWebViewClientClass::Class(), methods, sizeof methods / sizeof methods[0]) !=
            JNI_OK) {
            env->ExceptionClear();
            throw Java::JavaBindingError("cannot register the natives of engine/bridge/NativeWebViewClient");
        }
        const JNINativeMethod chromeMethods[] = {
            {const_cast<char*>("nativeConsoleMessage"),
             const_cast<char*>("(JLjava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V"),
             reinterpret_cast<void*>(&ConsoleMessageReported)},
            {const_cast<char*>("nativeRelease"), const_cast<char*>("(J)V"), reinterpret_cast<void*>(&Release)},
        };
        if (env->RegisterNatives(NativeWebChromeClientClass::Class(), chromeMethods,
                                 sizeof chromeMethods / sizeof chromeMethods[0]) != JNI_OK) {
            env->ExceptionClear();
            throw Java::JavaBindingError("cannot register the natives of engine/bridge/NativeWebChromeClient");
        }
    });
}

}  // namespace Platform
