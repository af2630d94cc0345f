/*
 * Joins the web view, the SDK facade and the page bridge at start-up. Start reads the settings,
 * hands the bridge the trusted origins, subscribes to the view's events and then starts the SDK;
 * the portal loads from the SDK's completion callback, or at once when that call throws. The first
 * finished page makes the view visible. Messages and system links go on to the bridge, while back
 * presses, load errors and size changes are handled here.
 */
#include "app/AppStart.h"

#include "app/AndroidActivity.h"
#include "app/QavoManager.h"
#include "app/TrustedOrigins.h"

#include "engine/Exception.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

using AppShell::AndroidActivity;

Engine::Handle<AppStart> AppStart::Self() {
    return Engine::Handle<AppStart>(std::static_pointer_cast<AppStart>(shared_from_this()));
}

void AppStart::Start() {
    try {
        m_settings = AppShell::AppSettings::Load();
    } catch (...) {
        // Unreadable settings do not stop the app: it goes on with the build's portal and no
        // further trusted origins.
        Engine::Log::Error("读取应用设置失败: " + Engine::CurrentExceptionMessage());
        m_settings = AppShell::AppSettings{};
        m_settings.portalUrl = QAVO_GAME_PORTAL_URL;
    }
    AppShell::TrustedOrigins trustedOrigins(m_settings.portalUrl, m_settings.trustedOrigins);
    // Read before the origins are moved into the bridge below.
    for (const auto& rejected : trustedOrigins.Rejected()) {
        Engine::Log::Warning("忽略无效的受信任来源: " + rejected);
    }

    AndroidActivity::ShowStatusBar();
    try {
        Platform::WebView::SetForwardWebConsoleToNativeOutput(true);
        Platform::WebView::SetAllowAutoPlay(true);
        Platform::WebView::SetAllowInlinePlay(true);

        webView = Engine::GameObject::Create("WebPane")->AddComponent<Platform::WebView>();
        webView->SetCacheMode(Platform::CacheMode::NoCache);
        webView->SetFullScreen(true);
        webView->SetFrame(
            {0.0f, 0.0f, static_cast<float>(Engine::Screen::Width()), static_cast<float>(Engine::Screen::Height())});
        // The bridge gets its view and origins before the message handlers are subscribed and
        // before a page loads, so the first message is already judged against the right origins.
        m_bridge->Attach(webView, std::move(trustedOrigins));

        auto self = Self();
        webView->OnPageFinished().Subscribe([self](auto, int statusCode, const std::string& url) {
            if (self) {
                self->OnPageFinished(statusCode, url);
            }
        });
        webView->OnPageStarted().Subscribe([self](auto, const std::string& /*url*/) {
            if (self) {
                // A purchase of the page that is going can no longer be answered to it.
                QavoManager::Instance()->CancelPurchase(PAGE_REPLACED);
            }
        });
        // The returned value decides whether the view may close; without a live behaviour nothing
        // holds it back.
        webView->OnShouldClose().Subscribe([self](auto) { return self ? self->OnShouldClose() : true; });
        webView->OnPageErrorReceived().Subscribe([self](auto, int errorCode, const std::string& errorMessage) {
            if (self) {
                self->OnPageError(errorCode, errorMessage);
            }
        });
        // The handler holds the bridge weakly, so the subscription does not keep it alive; the
        // locked pointer keeps it in being for the length of the call.
        webView->OnSystemLinkRequested().Subscribe(
            [self, bridge = std::weak_ptr<AppShell::PageBridge>(m_bridge)](auto,
                                                                          const Platform::SystemLinkRequest& request) {
                if (auto alive = bridge.lock(); self && alive) {
                    alive->OnSystemLinkRequested(request);
                }
            });
        webView->OnMessageReceived().Subscribe(
            [self, bridge = std::weak_ptr<AppShell::PageBridge>(m_bridge)](auto, const Platform::Message& message) {
                if (auto alive = bridge.lock(); self && alive) {
                    alive->OnMessageReceived(message);
                }
            });

        // A failure to start the SDK has its own catch so that the portal still loads without it.
        try {
            QavoManager::Instance()->InitializeSDK([self] {
                Engine::Log::Info("Qavo SDK 初始化完成，开始加载H5页面");
                if (self) {
                    self->LoadPortal();
                }
            });
        } catch (...) {
            Engine::Log::Error("调用QavoManager初始化失败: " + Engine::CurrentExceptionMessage());
            LoadPortal();
        }
    } catch (...) {
        Engine::Log::Error("初始化WebView失败：" + Engine::CurrentExceptionMessage());
    }
}

// The SDK's callback may arrive after OnDestroy has reset the view, hence the test.
void AppStart::LoadPortal() {
    if (webView) {
        webView->Load(m_settings.portalUrl);
    }
}

// The status code is not looked at: a page that finishes with an error status is shown too.
void AppStart::OnPageFinished(int /*statusCode*/, const std::string& /*url*/) {
    ShowWebView();
}

void AppStart::ShowWebView() {
    // Pages finish again at each navigation; the flag limits Show to the first one.
    if (webView && !isWebViewShown) {
        webView->Show(false, Platform::TransitionEdge::None, 0.4f);
        isWebViewShown = true;
    }
}

bool AppStart::OnShouldClose() {
    if (webView->CanGoBack()) {
        webView->GoBack();
        return false;
    }
    const float now = Engine::Time::Seconds();
    if (now - lastBackPressTime < DOUBLE_BACK_PRESS_TIMEOUT) {
        webView->CleanCache();
        CloseApplication();
        return true;
    }
    // Stored before the toast, which can throw, so that the press counts either way.
    lastBackPressTime = now;
    AndroidActivity::ShowToast("再按一次退出應用");
    return false;
}

void AppStart::OnPageError(int /*errorCode*/, const std::string& errorMessage) {
    Engine::Log::Error("H5 加载失败：" + errorMessage);
    ShowLoadErrorDialog();
}

void AppStart::ShowLoadErrorDialog() {
    Engine::Log::Info("显示加载失败弹窗");
    // CloseApplication is static, so the dialog's callback needs no live AppStart. When the dialog
    // cannot be shown the callback runs at once, and the app closes without a prompt.
    AndroidActivity::ShowAlertDialog("提示", "加載失敗，請重新打開應用試試", "確定", &AppStart::CloseApplication);
}

void AppStart::CloseApplication() {
    Engine::Log::Info("关闭应用");
    AndroidActivity::Finish();
}

void AppStart::OnApplicationFocus(bool hasFocus) {
    if (hasFocus && webView) {
        ResizeWebView();
    }
}

void AppStart::OnApplicationPause(bool paused) {
    if (!paused && webView) {
        ResizeWebView();
    }
}

void AppStart::OnScreenSizeChanged(int width, int height) {
    if (!webView) {
        return;
    }
    try {
        webView->SetFrame({0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)});
    } catch (...) {
        Engine::Log::Error("调整WebView大小失败: " + Engine::CurrentExceptionMessage());
    }
}

void AppStart::ResizeWebView() {
    if (!webView) {
        return;
    }
    try {
        webView->UpdateFrame();
    } catch (...) {
        Engine::Log::Error("调整WebView大小失败: " + Engine::CurrentExceptionMessage());
    }
}

// Detaching matters even with the view handle gone: the bridge is shared and may still be locked
// by a handler, and it holds a handle of its own.
void AppStart::OnDestroy() {
    webView.Reset();
    m_bridge->Detach();
}
