#include "app/AppStart.h"

#include "app/AndroidClasses.h"
#include "app/PageParameters.h"
#include "app/PageReply.h"
#include "app/QavoManager.h"

#include "sdk/RawResponse.h"
#include "sdk/payment/PaymentData.h"
#include "sdk/payment/PaymentItem.h"
#include "sdk/payment/PurchaseResult.h"

#include "engine/Exception.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

#include "platform/java/GlobalRef.h"
#include "platform/java/Jvm.h"
#include "platform/java/Proxy.h"

using AppShell::PageParameters;
using AppShell::PageReply;
using Engine::Json::Value;
namespace Java = Platform::Java;
namespace Android = AppShell::Android;
namespace Auth = Qavo::Sdk::Veyl::Auth;
namespace Payment = Qavo::Sdk::Veyl::Payment;

namespace {

constexpr int kFlagFullscreen = 1024;          // 0x400
constexpr int kFlagForceNotFullscreen = 2048;  // 0x800

std::string MessageOf(const std::exception_ptr& error) {
    return Engine::ExceptionMessage(error);
}

Java::GlobalRef CurrentActivity() {
    auto activity =
        Android::PlayerClass::GetStatic<Java::LocalRef<jobject>>(Android::PlayerClass::Field::CurrentActivity);
    if (!activity) {
        throw Engine::InvalidOperationException("There is no current activity.");
    }
    return Java::GlobalRef(Java::Jvm::Env(), activity.Get());
}

void RunOnUiThread(const Java::GlobalRef& activity, std::function<void()> action) {
    auto runnable = Java::Proxy::Runnable(std::move(action));
    Android::ActivityClass::Call(activity, Android::ActivityClass::Method::RunOnUiThread, runnable);
}

Value TextOrNull(const Qavo::Sdk::Veyl::Text& text) {
    return text ? Value(*text) : Value(nullptr);
}

Value ErrorOrNull(const std::exception_ptr& error) {
    return error ? Value(MessageOf(error)) : Value(nullptr);
}

// The whole purchase result, for the log.
Value DescribePurchase(const Payment::PurchaseResult& result) {
    Value json = Value::object();
    json["Data"] = result.Data() ? Engine::Json::ToValue(*result.Data()) : Value(nullptr);
    if (const auto& info = result.Info()) {
        json["Info"] = Value{{"PaymentId", TextOrNull(info->PaymentId())},
                             {"OrderTime", info->OrderTime()},
                             {"TransactionUrl", TextOrNull(info->TransactionUrl())}};
    } else {
        json["Info"] = nullptr;
    }
    json["Exception"] = ErrorOrNull(result.Exception());
    if (const auto& response = result.Response()) {
        json["Response"] = Value{{"StatusCode", response->StatusCode()},
                                 {"Data", TextOrNull(response->Data())},
                                 {"Exception", ErrorOrNull(response->Exception())}};
    } else {
        json["Response"] = nullptr;
    }
    return json;
}

bool IsWebAddress(const std::string& url) {
    const auto origin = AppShell::Origin::Of(url);
    return origin && (origin->scheme == "http" || origin->scheme == "https");
}

}  // namespace

// A Java "android.content.DialogInterface$OnClickListener" whose click runs the dialog's action
// and then dismisses the dialog. It runs on the Android UI thread.
class AppStart::AlertDialogListener {
public:
    static Java::LocalRef<jobject> Create(std::function<void()> callback) {
        return Java::Proxy::Create({"android.content.DialogInterface$OnClickListener"},
                                   [m_callback = std::move(callback)](const Java::ProxyCall& call) -> Java::ProxyValue {
                                       if (call.Method() == "onClick") {
                                           if (m_callback) {
                                               m_callback();
                                           }
                                           Android::DialogInterfaceClass::Call(
                                               call.Arg(0), Android::DialogInterfaceClass::Method::Dismiss);
                                       }
                                       return {};
                                   });
    }
};

Engine::Handle<AppStart> AppStart::Self() {
    return Engine::Handle<AppStart>(std::static_pointer_cast<AppStart>(shared_from_this()));
}

void AppStart::Start() {
    try {
        m_settings = AppShell::AppSettings::Load();
    } catch (...) {
        Engine::Log::Error("读取应用设置失败: " + MessageOf(std::current_exception()));
        m_settings = AppShell::AppSettings{};
        m_settings.portalUrl = QAVO_GAME_PORTAL_URL;
    }
    m_trustedOrigins = AppShell::TrustedOrigins(m_settings.portalUrl, m_settings.trustedOrigins);
    for (const auto& rejected : m_trustedOrigins.Rejected()) {
        Engine::Log::Warning("忽略无效的受信任来源: " + rejected);
    }

    SetUpWindow();
    try {
        Platform::WebView::SetForwardWebConsoleToNativeOutput(true);
        Platform::WebView::SetAllowAutoPlay(true);
        Platform::WebView::SetAllowInlinePlay(true);

        webView = Engine::GameObject::Create("WebPane")->AddComponent<Platform::WebView>();
        webView->SetCacheMode(Platform::CacheMode::NoCache);
        webView->SetFullScreen(true);
        webView->SetFrame(
            {0.0f, 0.0f, static_cast<float>(Engine::Screen::Width()), static_cast<float>(Engine::Screen::Height())});

        auto self = Self();
        webView->OnPageFinished().Subscribe([self](auto, int statusCode, const std::string& url) {
            if (self) {
                self->OnPageFinished(statusCode, url);
            }
        });
        webView->OnShouldClose().Subscribe([self](auto) { return self ? self->OnShouldClose() : true; });
        webView->OnPageErrorReceived().Subscribe([self](auto, int errorCode, const std::string& errorMessage) {
            if (self) {
                self->OnPageError(errorCode, errorMessage);
            }
        });
        webView->OnMessageReceived().Subscribe([self](auto, const Platform::Message& message) {
            if (self) {
                self->OnMessageReceived(message);
            }
        });

        try {
            QavoManager::Instance()->InitializeSDK([self] {
                Engine::Log::Info("Qavo SDK 初始化完成，开始加载H5页面");
                if (self) {
                    self->LoadPortal();
                }
            });
        } catch (...) {
            Engine::Log::Error("调用QavoManager初始化失败: " + MessageOf(std::current_exception()));
            LoadPortal();
        }
    } catch (...) {
        Engine::Log::Error("初始化WebView失败：" + MessageOf(std::current_exception()));
    }
}

void AppStart::SetUpWindow() {
    try {
        Java::GlobalRef activity = CurrentActivity();
        RunOnUiThread(activity, [activity] {
            // On the Android UI thread. A device without the cutout constant fails here; that
            // must not disturb anything else.
            try {
                auto window = Android::ActivityClass::Call<Java::LocalRef<jobject>>(
                    activity, Android::ActivityClass::Method::GetWindow);
                Android::WindowClass::Call(window, Android::WindowClass::Method::ClearFlags, kFlagFullscreen);
                Android::WindowClass::Call(window, Android::WindowClass::Method::AddFlags, kFlagForceNotFullscreen);
                const auto shortEdges = Android::LayoutParamsClass::GetStatic<std::int32_t>(
                    Android::LayoutParamsClass::Field::LayoutInDisplayCutoutModeShortEdges);
                auto attributes = Android::WindowClass::Call<Java::LocalRef<jobject>>(
                    window, Android::WindowClass::Method::GetAttributes);
                Android::LayoutParamsClass::Set(
                    attributes, Android::LayoutParamsClass::Field::LayoutInDisplayCutoutMode, shortEdges);
            } catch (...) {
                Engine::Log::Error("Android 状态栏显示失败：" + MessageOf(std::current_exception()));
            }
        });
    } catch (...) {
        Engine::Log::Error("Android 状态栏显示失败：" + MessageOf(std::current_exception()));
    }
}

void AppStart::LoadPortal() {
    if (webView) {
        webView->Load(m_settings.portalUrl);
    }
}

void AppStart::OnPageFinished(int /*statusCode*/, const std::string& /*url*/) {
    ShowWebView();
}

void AppStart::ShowWebView() {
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
    lastBackPressTime = now;
    Java::GlobalRef activity = CurrentActivity();
    const auto lengthShort = Android::ToastClass::GetStatic<std::int32_t>(Android::ToastClass::Field::LengthShort);
    auto toast = Android::ToastClass::CallStatic<Java::LocalRef<jobject>>(
        Android::ToastClass::Method::MakeText, activity, std::string("再按一次退出應用"), lengthShort);
    Android::ToastClass::Call(toast, Android::ToastClass::Method::Show);
    return false;
}

void AppStart::OnPageError(int /*errorCode*/, const std::string& errorMessage) {
    Engine::Log::Error("H5 加载失败：" + errorMessage);
    ShowLoadErrorDialog();
}

void AppStart::ShowLoadErrorDialog() {
    Engine::Log::Info("显示加载失败弹窗");
    ShowAndroidAlertDialog("提示", "加載失敗，請重新打開應用試試", "確定", &AppStart::CloseApplication);
}

void AppStart::ShowAndroidAlertDialog(const std::string& title, const std::string& message,
                                      const std::string& buttonText, std::function<void()> onOk) {
    try {
        Java::GlobalRef activity = CurrentActivity();
        // The runnable gets everything it needs now: the two threads share no state of the host.
        RunOnUiThread(activity, [activity, title, message, buttonText, onOk] {
            try {
                namespace B = Android;
                auto builder = B::AlertDialogBuilderClass::New(B::AlertDialogBuilderClass::Method::Construct, activity);
                B::AlertDialogBuilderClass::Call<Java::LocalRef<jobject>>(
                    builder, B::AlertDialogBuilderClass::Method::SetTitle, title);
                B::AlertDialogBuilderClass::Call<Java::LocalRef<jobject>>(
                    builder, B::AlertDialogBuilderClass::Method::SetMessage, message);
                B::AlertDialogBuilderClass::Call<Java::LocalRef<jobject>>(
                    builder, B::AlertDialogBuilderClass::Method::SetCancelable, false);
                auto listener = AlertDialogListener::Create(onOk);
                B::AlertDialogBuilderClass::Call<Java::LocalRef<jobject>>(
                    builder, B::AlertDialogBuilderClass::Method::SetPositiveButton, buttonText, listener);
                auto dialog = B::AlertDialogBuilderClass::Call<Java::LocalRef<jobject>>(
                    builder, B::AlertDialogBuilderClass::Method::Create);
                B::DialogClass::Call(dialog, B::DialogClass::Method::Show);
            } catch (...) {
                Engine::Log::Error("创建 Android 弹窗失败: " + MessageOf(std::current_exception()));
                if (onOk) {
                    onOk();
                }
            }
        });
    } catch (...) {
        Engine::Log::Error("显示 Android 弹窗失败: " + MessageOf(std::current_exception()));
        if (onOk) {
            onOk();
        }
    }
}

void AppStart::CloseApplication() {
    Engine::Log::Info("关闭应用");
    Android::ActivityClass::Call(CurrentActivity(), Android::ActivityClass::Method::Finish);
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

void AppStart::ResizeWebView() {
    if (!webView) {
        return;
    }
    try {
        webView->UpdateFrame();
    } catch (...) {
        Engine::Log::Error("调整WebView大小失败: " + MessageOf(std::current_exception()));
    }
}

void AppStart::OnDestroy() {
    webView.Reset();
}

// ---- The page message bridge ----

void AppStart::OnMessageReceived(const Platform::Message& message) {
    if (!m_trustedOrigins.IsTrusted(message.pageUrl)) {
        const auto origin = AppShell::Origin::Of(message.pageUrl);
        Engine::Log::Warning("已拒绝来自不受信任页面的消息: " +
                             (origin ? origin->ToString() : std::string("(unknown)")));
        return;
    }
    const auto method = message.args.find("method");
    if (method == message.args.end()) {
        Engine::Log::Error("H5 消息缺少 method 参数，已忽略");
        return;
    }
    const auto params = message.args.find("params");
    const std::string raw = params != message.args.end() ? params->second : "{}";
    std::string decoded = raw;
    try {
        decoded = PageParameters::PercentDecode(raw);
    } catch (...) {
        Engine::Log::Warning("URL解码失败: " + MessageOf(std::current_exception()));
    }
    Engine::Log::Info("收到 H5 消息 - 方法: " + method->second + ", 参数: " + decoded);
    try {
        const Value parameters = Engine::Json::ParseObject(decoded);
        Engine::Log::Info("jsonObject:" + Engine::Json::DumpIndented(parameters));
        Dispatch(method->second, parameters);
    } catch (...) {
        Engine::Log::Error("解析参数失败: " + MessageOf(std::current_exception()));
    }
}

void AppStart::Dispatch(const std::string& method, const Value& parameters) {
    if (method == "qavoInit") {
        QavoManager::Instance()->InitializeSDK([] { Engine::Log::Info("Qavo SDK 初始化完成"); });
    } else if (method == "qavoLogin") {
        HandleLogin(PageParameters::MemberTextOr(parameters, "callback", "onVeylCallback"));
    } else if (method == "qavoLogout") {
        HandleLogout(PageParameters::MemberTextOr(parameters, "callback", "onVeylCallback"));
    } else if (method == "qavoPay") {
        HandlePay(parameters);
    } else if (method == "qavoRecordLogin") {
        QavoManager::Instance()->LoginRecord();
    } else if (method == "qavoRecordRegistration") {
        QavoManager::Instance()->Registration();
    } else if (method == "openExternalBrowser") {
        OpenExternalBrowser(PageParameters::MemberTextOr(parameters, "url", ""));
    } else {
        Engine::Log::Warning("未知方法: " + method);
    }
}

void AppStart::HandleLogin(const std::string& callbackName) {
    QavoManager::Instance()->Login([self = Self(), callbackName](std::shared_ptr<const Auth::LoginResult> result) {
        AnswerAuthRequest(self, callbackName, result->Exception(),
                          {{"success", true}, {"token", TextOrNull(result->Token())}}, "登录成功，无回调函数",
                          "登录失败，无回调函数");
    });
}

void AppStart::HandleLogout(const std::string& callbackName) {
    QavoManager::Instance()->Logout([self = Self(), callbackName](std::shared_ptr<const Auth::LogoutResult> result) {
        AnswerAuthRequest(self, callbackName, result->Exception(), {{"success", true}}, "退出登录成功，无回调函数",
                          "退出登录失败，无回调函数");
    });
}

void AppStart::AnswerAuthRequest(const Engine::Handle<AppStart>& host, const std::string& callbackName,
                                 const std::exception_ptr& failure, Value successReply, const char* successNote,
                                 const char* failureNote) {
    const Value reply = failure ? Value{{"success", false}, {"message", MessageOf(failure)}} : std::move(successReply);
    const std::string json = Engine::Json::Dump(reply);
    if (callbackName.empty()) {
        Engine::Log::Info(failure ? failureNote : successNote);
        return;
    }
    if (host) {
        host->Reply(callbackName, json);
    }
}

void AppStart::HandlePay(const Value& payJsonData) {
    const std::string callbackName = PageParameters::MemberTextOr(payJsonData, "callback", "");
    try {
        const std::string orderId = PageParameters::MemberTextOr(payJsonData, "orderId", "");
        const std::string callbackUrl = PageParameters::MemberTextOr(payJsonData, "callbackUrl", "");
        const std::string message = PageParameters::MemberTextOr(payJsonData, "message", "");
        Value item = Value::object();
        if (const auto it = payJsonData.find("item"); it != payJsonData.end()) {
            if (!it->is_object()) {
                throw Engine::ArgumentException("\"item\" must be a JSON object, got " + Engine::Json::KindName(*it));
            }
            item = *it;
        }
        const std::string itemId = PageParameters::MemberTextOr(item, "itemId", "");
        const std::string itemName = PageParameters::MemberTextOr(item, "itemName", "");
        const double unitPrice =
            PageParameters::ParseDouble(PageParameters::MemberTextOr(item, "unitPrice", "0.0"), "unitPrice");
        const std::int32_t quantity =
            PageParameters::ParseInt32(PageParameters::MemberTextOr(item, "quantity", "0"), "quantity");
        const std::string imageUrl = PageParameters::MemberTextOr(item, "imageUrl", "");
        const std::string description = PageParameters::MemberTextOr(item, "description", "");
        const std::string currency = PageParameters::MemberTextOr(item, "currency", "USD");

        auto paymentItem =
            std::make_shared<Payment::PaymentItem>(itemId, itemName, unitPrice, quantity, imageUrl, description);
        auto paymentData = std::make_shared<Payment::PaymentData>(orderId, callbackUrl, message, paymentItem, currency);

        QavoManager::Instance()->Purchase(
            paymentData, [self = Self(), callbackName](std::shared_ptr<const Payment::PurchaseResult> result) {
                Engine::Log::Info("result:" + Engine::Json::Dump(DescribePurchase(*result)));
                if (result->Exception()) {
                    Engine::Log::Info("支付失败: " + MessageOf(result->Exception()));
                    const auto& response = result->Response();
                    Engine::Log::Info("支付失败: " + (response ? MessageOf(response->Exception()) : std::string()));
                    if (callbackName.empty()) {
                        return;
                    }
                    const Value reply{{"success", false}, {"error", MessageOf(result->Exception())}};
                    if (self) {
                        self->Reply(callbackName, Engine::Json::Dump(reply));
                    }
                    return;
                }
                if (callbackName.empty()) {
                    return;
                }
                const auto& data = result->Data();
                const auto& info = result->Info();
                Value reply = Value::object();
                reply["success"] = true;
                reply["orderId"] = data ? TextOrNull(data->orderId) : Value(nullptr);
                reply["paymentId"] = TextOrNull(info->PaymentId());
                reply["transactionUrl"] = TextOrNull(info->TransactionUrl());
                const std::string json = Engine::Json::Dump(reply);
                Engine::Log::Info("支付成功: " + json);
                if (self) {
                    self->Reply(callbackName, json);
                }
            });
    } catch (...) {
        const std::string message = MessageOf(std::current_exception());
        Engine::Log::Error("支付处理异常: " + message);
        if (!callbackName.empty()) {
            Reply(callbackName, Engine::Json::Dump(Value{{"success", false}, {"error", message}}));
        }
    }
}

void AppStart::OpenExternalBrowser(const std::string& url) {
    if (!IsWebAddress(url)) {
        Engine::Log::Warning("拒绝打开非 http/https 链接: " + url);
        return;
    }
    Engine::Application::OpenURL(url);
}

void AppStart::Reply(const std::string& callbackName, const std::string& json) {
    if (!PageReply::IsValidCallbackName(callbackName)) {
        Engine::Log::Error("回调函数名无效，未发送回复: " + callbackName);
        return;
    }
    if (!webView) {
        return;  // the web view is gone: the reply is dropped
    }
    const std::string pageUrl = webView->Url();
    if (!m_trustedOrigins.IsTrusted(pageUrl)) {
        const auto origin = AppShell::Origin::Of(pageUrl);
        Engine::Log::Warning("当前页面来源不受信任，已丢弃回复: " +
                             (origin ? origin->ToString() : std::string("(unknown)")));
        return;
    }
    webView->EvaluateJavaScript(PageReply::BuildCall(callbackName, json));
}
