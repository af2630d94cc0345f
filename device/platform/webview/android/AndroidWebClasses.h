#pragma once

// The Android classes the web view backend uses, each with the JNI signature of every member.

#include "platform/java/ClassTable.h"

namespace Platform::AndroidWeb {

#define QAVO_AW_ACTIVITY_METHODS(X)                                        \
    X(RunOnUiThread, "runOnUiThread", "(Ljava/lang/Runnable;)V", Instance) \
    X(AddContentView, "addContentView", "(Landroid/view/View;Landroid/view/ViewGroup$LayoutParams;)V", Instance)
QAVO_JAVA_CLASS(ActivityClass, "android/app/Activity", QAVO_AW_ACTIVITY_METHODS, QAVO_JAVA_NO_MEMBERS);

#define QAVO_AW_VIEW_METHODS(X)                                                                 \
    X(SetVisibility, "setVisibility", "(I)V", Instance)                                         \
    X(SetLayoutParams, "setLayoutParams", "(Landroid/view/ViewGroup$LayoutParams;)V", Instance) \
    X(SetBackgroundColor, "setBackgroundColor", "(I)V", Instance)                               \
    X(GetParent, "getParent", "()Landroid/view/ViewParent;", Instance)
#define QAVO_AW_VIEW_FIELDS(X)         \
    X(Visible, "VISIBLE", "I", Static) \
    X(Invisible, "INVISIBLE", "I", Static)
QAVO_JAVA_CLASS(ViewClass, "android/view/View", QAVO_AW_VIEW_METHODS, QAVO_AW_VIEW_FIELDS);

#define QAVO_AW_VIEW_GROUP_METHODS(X) X(RemoveView, "removeView", "(Landroid/view/View;)V", Instance)
QAVO_JAVA_CLASS(ViewGroupClass, "android/view/ViewGroup", QAVO_AW_VIEW_GROUP_METHODS, QAVO_JAVA_NO_MEMBERS);

#define QAVO_AW_LAYOUT_PARAMS_METHODS(X) X(Construct, "<init>", "(II)V", Instance)
#define QAVO_AW_LAYOUT_PARAMS_FIELDS(X) X(MatchParent, "MATCH_PARENT", "I", Static)
QAVO_JAVA_CLASS(LayoutParamsClass, "android/view/ViewGroup$LayoutParams", QAVO_AW_LAYOUT_PARAMS_METHODS,
                QAVO_AW_LAYOUT_PARAMS_FIELDS);

#define QAVO_AW_FRAME_LAYOUT_METHODS(X)                              \
    X(Construct, "<init>", "(Landroid/content/Context;)V", Instance) \
    X(AddView, "addView", "(Landroid/view/View;Landroid/view/ViewGroup$LayoutParams;)V", Instance)
QAVO_JAVA_CLASS(FrameLayoutClass, "android/widget/FrameLayout", QAVO_AW_FRAME_LAYOUT_METHODS, QAVO_JAVA_NO_MEMBERS);

#define QAVO_AW_FRAME_PARAMS_METHODS(X) X(Construct, "<init>", "(II)V", Instance)
#define QAVO_AW_FRAME_PARAMS_FIELDS(X)         \
    X(LeftMargin, "leftMargin", "I", Instance) \
    X(TopMargin, "topMargin", "I", Instance)
QAVO_JAVA_CLASS(FrameLayoutParamsClass, "android/widget/FrameLayout$LayoutParams", QAVO_AW_FRAME_PARAMS_METHODS,
                QAVO_AW_FRAME_PARAMS_FIELDS);

#define QAVO_AW_WEB_VIEW_METHODS(X)                                                                              \
    X(Construct, "<init>", "(Landroid/content/Context;)V", Instance)                                             \
    X(GetSettings, "getSettings", "()Landroid/webkit/WebSettings;", Instance)                                    \
    X(SetWebViewClient, "setWebViewClient", "(Landroid/webkit/WebViewClient;)V", Instance)                       \
    X(SetWebChromeClient, "setWebChromeClient", "(Landroid/webkit/WebChromeClient;)V", Instance)                 \
    X(LoadUrl, "loadUrl", "(Ljava/lang/String;)V", Instance)                                                     \
    X(EvaluateJavascript, "evaluateJavascript", "(Ljava/lang/String;Landroid/webkit/ValueCallback;)V", Instance) \
    X(GoBack, "goBack", "()V", Instance)                                                                         \
    X(ClearCache, "clearCache", "(Z)V", Instance)                                                                \
    X(Destroy, "destroy", "()V", Instance)                                                                       \
    X(SetWebContentsDebuggingEnabled, "setWebContentsDebuggingEnabled", "(Z)V", Static)
QAVO_JAVA_CLASS(WebViewClass, "android/webkit/WebView", QAVO_AW_WEB_VIEW_METHODS, QAVO_JAVA_NO_MEMBERS);

#define QAVO_AW_WEB_SETTINGS_METHODS(X)                                                             \
    X(SetJavaScriptEnabled, "setJavaScriptEnabled", "(Z)V", Instance)                               \
    X(SetDomStorageEnabled, "setDomStorageEnabled", "(Z)V", Instance)                               \
    X(SetMediaPlaybackRequiresUserGesture, "setMediaPlaybackRequiresUserGesture", "(Z)V", Instance) \
    X(SetCacheMode, "setCacheMode", "(I)V", Instance)                                               \
    X(SetSupportZoom, "setSupportZoom", "(Z)V", Instance)                                           \
    X(SetBuiltInZoomControls, "setBuiltInZoomControls", "(Z)V", Instance)                           \
    X(SetDisplayZoomControls, "setDisplayZoomControls", "(Z)V", Instance)
#define QAVO_AW_WEB_SETTINGS_FIELDS(X)          \
    X(LoadDefault, "LOAD_DEFAULT", "I", Static) \
    X(LoadNoCache, "LOAD_NO_CACHE", "I", Static)
QAVO_JAVA_CLASS(WebSettingsClass, "android/webkit/WebSettings", QAVO_AW_WEB_SETTINGS_METHODS,
                QAVO_AW_WEB_SETTINGS_FIELDS);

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
