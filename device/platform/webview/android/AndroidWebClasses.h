#pragma once

// The Java classes the web view backend uses: Android's, by the names the backend uses, and the
// app's clients of the view, each with the JNI signature of every member.

#include "platform/java/AndroidClasses.h"
#include "platform/java/ClassTable.h"

namespace Platform::AndroidWeb {

using Java::Android::ActivityClass;
using Java::Android::FrameLayoutClass;
using Java::Android::FrameLayoutParamsClass;
using Java::Android::ViewClass;
using Java::Android::ViewGroupClass;
using Java::Android::WebSettingsClass;
using Java::Android::WebViewClass;
using LayoutParamsClass = Java::Android::ViewGroupLayoutParamsClass;

// The app's own clients of the view, which hand its reports to native code.
#define QAVO_AW_CLIENT_METHODS(X)            \
    X(Construct, "<init>", "(J)V", Instance) \
    X(Release, "release", "()V", Instance)
QAVO_JAVA_CLASS(NativeWebViewClientClass, "engine/bridge/NativeWebViewClient", QAVO_AW_CLIENT_METHODS,
                QAVO_JAVA_NO_MEMBERS);

#define QAVO_AW_CHROME_CLIENT_METHODS(X)     \
    X(Construct, "<init>", "(J)V", Instance) \
    X(Release, "release", "()V", Instance)
QAVO_JAVA_CLASS(NativeWebChromeClientClass, "engine/bridge/NativeWebChromeClient", QAVO_AW_CHROME_CLIENT_METHODS,
                QAVO_JAVA_NO_MEMBERS);

}  // namespace Platform::AndroidWeb
