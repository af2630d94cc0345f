/*
 * Declares structs that give C++ checked access to Android classes over JNI. Each member list is a
 * macro that QAVO_JAVA_CLASS expands three times: into an enum, into an array length and into the
 * array of specs, so a row's enumerator is also its index among the resolved ids. Declaring a
 * table touches no Java; the first use looks up all its rows, and one row the device lacks makes
 * that use throw. Objects pass from table to table: Context gives the Resources object, which
 * gives the DisplayMetrics whose fields hold the screen size.
 */
#pragma once

// Class tables of the Android framework classes the app calls, one per class, with every member
// any layer uses: the app shell, the web view backend and the Android entry bind the same table,
// so a class is resolved once and its signatures are written in one place. The desktop's
// stand-ins implement each of these members.

#include "platform/java/ClassTable.h"

namespace Platform::Java::Android {

// Rows can be added or moved freely, since enum and specs come from the same list: here Construct
// is 0, AddContentView is 4, and the array length is 0 +1 +1 +1 +1 +1 = 5. runOnUiThread runs the
// Runnable at once when called on the UI thread and otherwise queues it, so the call can return
// before the work is done.
#define QAVO_ANDROID_ACTIVITY_METHODS(X)                                   \
    X(Construct, "<init>", "()V", Instance)                                \
    X(RunOnUiThread, "runOnUiThread", "(Ljava/lang/Runnable;)V", Instance) \
    X(GetWindow, "getWindow", "()Landroid/view/Window;", Instance)         \
    X(Finish, "finish", "()V", Instance)                                   \
    X(AddContentView, "addContentView", "(Landroid/view/View;Landroid/view/ViewGroup$LayoutParams;)V", Instance)
QAVO_JAVA_CLASS(ActivityClass, "android/app/Activity", QAVO_ANDROID_ACTIVITY_METHODS, QAVO_JAVA_NO_MEMBERS);

// An Activity is a Context, so an activity object can be the target of this call although the row
// stands in another table.
#define QAVO_ANDROID_CONTEXT_METHODS(X) X(GetResources, "getResources", "()Landroid/content/res/Resources;", Instance)
QAVO_JAVA_CLASS(ContextClass, "android/content/Context", QAVO_ANDROID_CONTEXT_METHODS, QAVO_JAVA_NO_MEMBERS);

#define QAVO_ANDROID_RESOURCES_METHODS(X) \
    X(GetDisplayMetrics, "getDisplayMetrics", "()Landroid/util/DisplayMetrics;", Instance)
QAVO_JAVA_CLASS(ResourcesClass, "android/content/res/Resources", QAVO_ANDROID_RESOURCES_METHODS, QAVO_JAVA_NO_MEMBERS);

// These are plain Java fields without getters, so they are read with Get on a DisplayMetrics
// object, not with Call.
#define QAVO_ANDROID_DISPLAY_METRICS_FIELDS(X)   \
    X(WidthPixels, "widthPixels", "I", Instance) \
    X(HeightPixels, "heightPixels", "I", Instance)
// QAVO_JAVA_NO_MEMBERS expands to nothing, which leaves Method an empty enum and its spec array at
// length 0. The argument can't be left out, because the macro applies both lists.
QAVO_JAVA_CLASS(DisplayMetricsClass, "android/util/DisplayMetrics", QAVO_JAVA_NO_MEMBERS,
                QAVO_ANDROID_DISPLAY_METRICS_FIELDS);

// addFlags and clearFlags change the bits they are given and leave the others as they are. Fields
// changed on the object from GetAttributes reach the window when that object is handed back
// through SetAttributes.
#define QAVO_ANDROID_WINDOW_METHODS(X)                                                         \
    X(ClearFlags, "clearFlags", "(I)V", Instance)                                              \
    X(AddFlags, "addFlags", "(I)V", Instance)                                                  \
    X(GetAttributes, "getAttributes", "()Landroid/view/WindowManager$LayoutParams;", Instance) \
    X(SetAttributes, "setAttributes", "(Landroid/view/WindowManager$LayoutParams;)V", Instance)
QAVO_JAVA_CLASS(WindowClass, "android/view/Window", QAVO_ANDROID_WINDOW_METHODS, QAVO_JAVA_NO_MEMBERS);

// Both fields exist only on Android releases with display cutout support. Elsewhere the lookup
// fails for the whole table, so a use of this class throws JavaBindingError there, also when it is
// tried again.
#define QAVO_ANDROID_WINDOW_LAYOUT_PARAMS_FIELDS(X)                                                  \
    X(LayoutInDisplayCutoutModeShortEdges, "LAYOUT_IN_DISPLAY_CUTOUT_MODE_SHORT_EDGES", "I", Static) \
    X(LayoutInDisplayCutoutMode, "layoutInDisplayCutoutMode", "I", Instance)
QAVO_JAVA_CLASS(WindowLayoutParamsClass, "android/view/WindowManager$LayoutParams", QAVO_JAVA_NO_MEMBERS,
                QAVO_ANDROID_WINDOW_LAYOUT_PARAMS_FIELDS);

// The colour is a packed ARGB value in a signed Java int: opaque black, 0xFF000000, is passed as
// -16777216.
#define QAVO_ANDROID_VIEW_METHODS(X)                                                            \
    X(SetVisibility, "setVisibility", "(I)V", Instance)                                         \
    X(SetLayoutParams, "setLayoutParams", "(Landroid/view/ViewGroup$LayoutParams;)V", Instance) \
    X(SetBackgroundColor, "setBackgroundColor", "(I)V", Instance)                               \
    X(GetParent, "getParent", "()Landroid/view/ViewParent;", Instance)
// The constants are read from the Java class with GetStatic, so their numbers are not repeated in
// C++. An invisible view still takes up its place in the layout.
#define QAVO_ANDROID_VIEW_FIELDS(X)    \
    X(Visible, "VISIBLE", "I", Static) \
    X(Invisible, "INVISIBLE", "I", Static)
QAVO_JAVA_CLASS(ViewClass, "android/view/View", QAVO_ANDROID_VIEW_METHODS, QAVO_ANDROID_VIEW_FIELDS);

// getParent returns a ViewParent, which need not be a ViewGroup and is null for a view without a
// parent. ViewGroupClass::IsInstance covers both cases before RemoveView, as it returns false for
// null.
#define QAVO_ANDROID_VIEW_GROUP_METHODS(X) X(RemoveView, "removeView", "(Landroid/view/View;)V", Instance)
QAVO_JAVA_CLASS(ViewGroupClass, "android/view/ViewGroup", QAVO_ANDROID_VIEW_GROUP_METHODS, QAVO_JAVA_NO_MEMBERS);

// The two ints are width and height in that order, each a size in pixels or a constant such as
// MATCH_PARENT. The dollar sign in the class name below is the JNI form for a nested class.
#define QAVO_ANDROID_VIEW_GROUP_LAYOUT_PARAMS_METHODS(X) X(Construct, "<init>", "(II)V", Instance)
#define QAVO_ANDROID_VIEW_GROUP_LAYOUT_PARAMS_FIELDS(X) X(MatchParent, "MATCH_PARENT", "I", Static)
QAVO_JAVA_CLASS(ViewGroupLayoutParamsClass, "android/view/ViewGroup$LayoutParams",
                QAVO_ANDROID_VIEW_GROUP_LAYOUT_PARAMS_METHODS, QAVO_ANDROID_VIEW_GROUP_LAYOUT_PARAMS_FIELDS);

// This addView overload is declared by ViewGroup; GetMethodID also searches superclasses, so the
// row resolves on FrameLayout.
#define QAVO_ANDROID_FRAME_LAYOUT_METHODS(X)                         \
    X(Construct, "<init>", "(Landroid/content/Context;)V", Instance) \
    X(AddView, "addView", "(Landroid/view/View;Landroid/view/ViewGroup$LayoutParams;)V", Instance)
QAVO_JAVA_CLASS(FrameLayoutClass, "android/widget/FrameLayout", QAVO_ANDROID_FRAME_LAYOUT_METHODS,
                QAVO_JAVA_NO_MEMBERS);

// This constructor takes width and height but no margins, so an offset has to be written to the
// fields after construction.
#define QAVO_ANDROID_FRAME_LAYOUT_PARAMS_METHODS(X) X(Construct, "<init>", "(II)V", Instance)
// Both fields are inherited from ViewGroup.MarginLayoutParams and are found through the subclass.
// When the params already belong to a view, a changed margin needs another SetLayoutParams to
// bring about a new layout.
#define QAVO_ANDROID_FRAME_LAYOUT_PARAMS_FIELDS(X) \
    X(LeftMargin, "leftMargin", "I", Instance)     \
    X(TopMargin, "topMargin", "I", Instance)
QAVO_JAVA_CLASS(FrameLayoutParamsClass, "android/widget/FrameLayout$LayoutParams",
                QAVO_ANDROID_FRAME_LAYOUT_PARAMS_METHODS, QAVO_ANDROID_FRAME_LAYOUT_PARAMS_FIELDS);

// A WebView's instance methods belong on the thread that created it, which is why work from other
// threads goes through RunOnUiThread first. evaluateJavascript is asynchronous and delivers its
// result to the ValueCallback as JSON text. SetWebContentsDebuggingEnabled is a Static row: it
// applies to all web views of the app and goes through CallStatic, since Call throws for it.
#define QAVO_ANDROID_WEB_VIEW_METHODS(X)                                                                         \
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
QAVO_JAVA_CLASS(WebViewClass, "android/webkit/WebView", QAVO_ANDROID_WEB_VIEW_METHODS, QAVO_JAVA_NO_MEMBERS);

// The target is the object GetSettings returns for one web view. SetDisplayZoomControls matters
// while the built-in controls are on: true for those and false here leaves pinch zoom without the
// on-screen buttons.
#define QAVO_ANDROID_WEB_SETTINGS_METHODS(X)                                                        \
    X(SetJavaScriptEnabled, "setJavaScriptEnabled", "(Z)V", Instance)                               \
    X(SetDomStorageEnabled, "setDomStorageEnabled", "(Z)V", Instance)                               \
    X(SetMediaPlaybackRequiresUserGesture, "setMediaPlaybackRequiresUserGesture", "(Z)V", Instance) \
    X(SetCacheMode, "setCacheMode", "(I)V", Instance)                                               \
    X(SetSupportZoom, "setSupportZoom", "(Z)V", Instance)                                           \
    X(SetBuiltInZoomControls, "setBuiltInZoomControls", "(Z)V", Instance)                           \
    X(SetDisplayZoomControls, "setDisplayZoomControls", "(Z)V", Instance)
// These are arguments for SetCacheMode; LOAD_NO_CACHE makes pages load from the network even when
// a cached copy exists.
#define QAVO_ANDROID_WEB_SETTINGS_FIELDS(X)     \
    X(LoadDefault, "LOAD_DEFAULT", "I", Static) \
    X(LoadNoCache, "LOAD_NO_CACHE", "I", Static)
QAVO_JAVA_CLASS(WebSettingsClass, "android/webkit/WebSettings", QAVO_ANDROID_WEB_SETTINGS_METHODS,
                QAVO_ANDROID_WEB_SETTINGS_FIELDS);

// makeText is a static factory, so it goes through CallStatic; nothing appears until Show is
// called on the Toast it returns.
#define QAVO_ANDROID_TOAST_METHODS(X)                                                                             \
    X(MakeText, "makeText", "(Landroid/content/Context;Ljava/lang/CharSequence;I)Landroid/widget/Toast;", Static) \
    X(Show, "show", "()V", Instance)
#define QAVO_ANDROID_TOAST_FIELDS(X) X(LengthShort, "LENGTH_SHORT", "I", Static)
QAVO_JAVA_CLASS(ToastClass, "android/widget/Toast", QAVO_ANDROID_TOAST_METHODS, QAVO_ANDROID_TOAST_FIELDS);

// The result type is part of a JNI lookup, so each setter's signature has to name the Builder it
// returns. That is the same builder, so further calls can keep using the first reference.
// SetPositiveButton spans three lines but is one row: its index is 4 and Create's is 5.
#define QAVO_ANDROID_ALERT_BUILDER_METHODS(X)                                                                         \
    X(Construct, "<init>", "(Landroid/content/Context;)V", Instance)                                                  \
    X(SetTitle, "setTitle", "(Ljava/lang/CharSequence;)Landroid/app/AlertDialog$Builder;", Instance)                  \
    X(SetMessage, "setMessage", "(Ljava/lang/CharSequence;)Landroid/app/AlertDialog$Builder;", Instance)              \
    X(SetCancelable, "setCancelable", "(Z)Landroid/app/AlertDialog$Builder;", Instance)                               \
    X(SetPositiveButton, "setPositiveButton",                                                                         \
      "(Ljava/lang/CharSequence;Landroid/content/DialogInterface$OnClickListener;)Landroid/app/AlertDialog$Builder;", \
      Instance)                                                                                                       \
    X(Create, "create", "()Landroid/app/AlertDialog;", Instance)
QAVO_JAVA_CLASS(AlertDialogBuilderClass, "android/app/AlertDialog$Builder", QAVO_ANDROID_ALERT_BUILDER_METHODS,
                QAVO_JAVA_NO_MEMBERS);

// show is declared by Dialog and inherited by AlertDialog, so the object from the builder's Create
// is a valid target here.
#define QAVO_ANDROID_DIALOG_METHODS(X) X(Show, "show", "()V", Instance)
QAVO_JAVA_CLASS(DialogClass, "android/app/Dialog", QAVO_ANDROID_DIALOG_METHODS, QAVO_JAVA_NO_MEMBERS);

// An interface's methods resolve like those of a class, and the call runs the implementation of
// the actual object, such as the dialog passed to a click listener. There is no constructor row,
// so New has nothing to be called with.
#define QAVO_ANDROID_DIALOG_INTERFACE_METHODS(X) X(Dismiss, "dismiss", "()V", Instance)
QAVO_JAVA_CLASS(DialogInterfaceClass, "android/content/DialogInterface", QAVO_ANDROID_DIALOG_INTERFACE_METHODS,
                QAVO_JAVA_NO_MEMBERS);

}  // namespace Platform::Java::Android
