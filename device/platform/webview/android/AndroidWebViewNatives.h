#pragma once

#include <jni.h>

#include <cstdint>
#include <memory>

namespace Platform {

class AndroidWebViewChannel;

// The natives of engine.bridge.NativeWebViewClient and NativeWebChromeClient, called on the UI
// thread with the handle of the channel the client was made with. Each hands what it heard to
// the channel; no failure unwinds into the VM.
class AndroidWebViewNatives {
public:
    // Registers the natives (once per process).
    static void Register();

    // A handle for a Java client to hold: the client's nativeRelease frees it; DeleteHandle
    // frees one no client took.
    static std::int64_t NewHandle(std::shared_ptr<AndroidWebViewChannel> channel);
    static void DeleteHandle(std::int64_t handle);

private:
    static jboolean JNICALL ShouldOverrideUrlLoading(JNIEnv* env, jclass, jlong handle, jstring url, jboolean mainFrame,
                                                     jboolean gesture, jstring pageUrl);
    static void JNICALL PageStarted(JNIEnv* env, jclass, jlong handle, jstring url);
    static void JNICALL HistoryChanged(JNIEnv* env, jclass, jlong handle, jstring url, jboolean canGoBack);
    static void JNICALL PageFinished(JNIEnv* env, jclass, jlong handle, jstring url, jboolean canGoBack);
    static void JNICALL ReceivedError(JNIEnv* env, jclass, jlong handle, jint errorCode, jstring description,
                                      jstring url);
    static void JNICALL ReceivedHttpError(JNIEnv*, jclass, jlong handle, jint statusCode, jstring);
    static void JNICALL ResourceFailed(JNIEnv* env, jclass, jlong handle, jint statusCode, jstring description,
                                       jstring url);
    static void JNICALL ConsoleMessageReported(JNIEnv* env, jclass, jlong handle, jstring level, jstring message,
                                               jstring sourceId, jint lineNumber);
    static void JNICALL Release(JNIEnv*, jclass, jlong handle);
};

}  // namespace Platform
