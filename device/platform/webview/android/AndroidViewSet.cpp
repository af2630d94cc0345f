/*
 * Builds and takes down, through JNI, the Java objects behind one web view, and packs colours for
 * them. Build has to run before anything uses View(); it keeps global references to what Destroy
 * needs later and gives each client its own handle to the channel. Destroy first sets the flag
 * that the backend's posted work checks, then detaches from the clients outwards.
 */
#include "platform/webview/android/AndroidViewSet.h"

#include "platform/webview/android/AndroidWebClasses.h"
#include "platform/webview/android/AndroidWebViewNatives.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Platform {

using namespace AndroidWeb;
using Java::GlobalRef;
using Java::LocalRef;

AndroidViewSet::AndroidViewSet(GlobalRef activity) : m_activity(std::move(activity)) {}

std::int32_t AndroidViewSet::Argb(const Color& color) {
    // Clamping keeps a channel within 8 bits, so an out-of-range value cannot spill into its
    // neighbour; 0.5 becomes 127.5 and rounds to 128.
    auto channel = [](float value) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    const std::uint32_t argb =
        channel(color.a) << 24U | channel(color.r) << 16U | channel(color.g) << 8U | channel(color.b);
    // Java's int is signed, so the same bits are passed on: opaque red is 0xFFFF0000, which reads
    // as -65536.
    return static_cast<std::int32_t>(argb);
}

void AndroidViewSet::Build(const std::shared_ptr<AndroidWebViewChannel>& channel, bool autoPlay,
                           bool contentsDebugging) {
    JNIEnv* env = Java::Jvm::Env();
    const auto matchParent = LayoutParamsClass::GetStatic<std::int32_t>(LayoutParamsClass::Field::MatchParent);
    LocalRef<jobject> container = FrameLayoutClass::New(FrameLayoutClass::Method::Construct, m_activity);
    LocalRef<jobject> fill = LayoutParamsClass::New(LayoutParamsClass::Method::Construct, matchParent, matchParent);
    ActivityClass::Call(m_activity, ActivityClass::Method::AddContentView, container, fill);
    // A local reference ends with the native call that made it; Destroy runs in a later one and
    // needs a global reference.
    m_container = GlobalRef(env, container.Get());

    LocalRef<jobject> view = WebViewClass::New(WebViewClass::Method::Construct, m_activity);
    m_view = GlobalRef(env, view.Get());
    // This switch is static in Android: it applies to every WebView of the process, so the last
    // view built decides.
    WebViewClass::CallStatic(WebViewClass::Method::SetWebContentsDebuggingEnabled, contentsDebugging);
    LocalRef<jobject> web = WebViewClass::Call<LocalRef<jobject>>(view, WebViewClass::Method::GetSettings);
    WebSettingsClass::Call(web, WebSettingsClass::Method::SetJavaScriptEnabled, true);
    WebSettingsClass::Call(web, WebSettingsClass::Method::SetDomStorageEnabled, true);
    // Android asks the opposite question, hence the negation: autoPlay true means no gesture is
    // required.
    WebSettingsClass::Call(web, WebSettingsClass::Method::SetMediaPlaybackRequiresUserGesture, !autoPlay);
    WebSettingsClass::Call(web, WebSettingsClass::Method::SetCacheMode,
                           WebSettingsClass::GetStatic<std::int32_t>(WebSettingsClass::Field::LoadDefault));
    // A game page is laid out for the screen: no pinch zoom, no zoom buttons.
    WebSettingsClass::Call(web, WebSettingsClass::Method::SetSupportZoom, false);
    WebSettingsClass::Call(web, WebSettingsClass::Method::SetBuiltInZoomControls, false);
    WebSettingsClass::Call(web, WebSettingsClass::Method::SetDisplayZoomControls, false);

    // The Java constructor takes the handle as a long. If making the client throws, the handle is
    // deleted here before the error goes on to the caller.
    const auto handle = AndroidWebViewNatives::NewHandle(channel);
    try {
        LocalRef<jobject> client = NativeWebViewClientClass::New(NativeWebViewClientClass::Method::Construct, handle);
        m_client = GlobalRef(env, client.Get());
    } catch (...) {
        AndroidWebViewNatives::DeleteHandle(handle);
        throw;
    }
    WebViewClass::Call(view, WebViewClass::Method::SetWebViewClient, m_client);
    const auto chromeHandle = AndroidWebViewNatives::NewHandle(channel);
    try {
        LocalRef<jobject> chrome =
            NativeWebChromeClientClass::New(NativeWebChromeClientClass::Method::Construct, chromeHandle);
        m_chromeClient = GlobalRef(env, chrome.Get());
    } catch (...) {
        AndroidWebViewNatives::DeleteHandle(chromeHandle);
        throw;
    }
    WebViewClass::Call(view, WebViewClass::Method::SetWebChromeClient, m_chromeClient);
    ViewClass::Call(view, ViewClass::Method::SetVisibility,
                    ViewClass::GetStatic<std::int32_t>(ViewClass::Field::Invisible));
    ViewClass::Call(view, ViewClass::Method::SetBackgroundColor, Argb(Color{1.0f, 1.0f, 1.0f, 1.0f}));
    // Zero by zero pixels until the backend's ApplyFrame replaces these parameters with a real
    // size and margins.
    LocalRef<jobject> place = FrameLayoutParamsClass::New(FrameLayoutParamsClass::Method::Construct, 0, 0);
    FrameLayoutClass::Call(container, FrameLayoutClass::Method::AddView, view, place);
}

void AndroidViewSet::Destroy() {
    // Set before the calls below, so that even if one throws, work still queued finds the views
    // destroyed and skips them.
    m_destroyed = true;
    // The client first: nothing reaches native code once the view is going.
    NativeWebViewClientClass::Call(m_client, NativeWebViewClientClass::Method::Release);
    NativeWebChromeClientClass::Call(m_chromeClient, NativeWebChromeClientClass::Method::Release);
    // Android wants the view out of the view system before destroy().
    LocalRef<jobject> parent = ViewClass::Call<LocalRef<jobject>>(m_container, ViewClass::Method::GetParent);
    // The parent is null when the container is already detached, and then there is nothing to
    // remove it from.
    if (parent) {
        ViewGroupClass::Call(parent, ViewGroupClass::Method::RemoveView, m_container);
    }
    ViewGroupClass::Call(m_container, ViewGroupClass::Method::RemoveView, m_view);
    WebViewClass::Call(m_view, WebViewClass::Method::Destroy);
}

}  // namespace Platform
