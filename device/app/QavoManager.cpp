#include "app/QavoManager.h"

#include "sdk/AuthClient.h"
#include "sdk/PaymentClient.h"
#include "sdk/QavoSDK.h"
#include "sdk/RawResponse.h"
#include "sdk/dataanalyst/DataAnalystManager.h"

#include "engine/Exception.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

using Qavo::Sdk::Veyl::QavoSDK;
using Qavo::Sdk::Veyl::RawResponse;
namespace Auth = Qavo::Sdk::Veyl::Auth;
namespace Payment = Qavo::Sdk::Veyl::Payment;

namespace {

std::string StackTraceOf(const std::exception_ptr& error) {
    const std::string trace = Engine::ExceptionStackTrace(error);
    return trace.empty() ? Engine::ExceptionTypeName(error) + " (no stack trace recorded)" : trace;
}

// Runs one analytics record; the success line is written once the record was handed over.
template <class F>
void Record(F&& record, const char* success, const char* failure) {
    try {
        record();
        Engine::Log::Info(success);
    } catch (...) {
        Engine::Log::Error(failure + Engine::CurrentExceptionMessage());
    }
}

// Runs one SDK call; a failure it throws is logged after `logText` and answered to `callback`
// as a failed `Result` built from it.
template <class Result, class Callback, class Call>
void AnswerFailures(const char* logText, const Callback& callback, Call&& call) {
    try {
        call();
    } catch (...) {
        const auto error = std::current_exception();
        Engine::Log::Error(logText + Engine::ExceptionMessage(error));
        if (callback) {
            callback(std::make_shared<const Result>(error));
        }
    }
}

}  // namespace

Engine::Handle<QavoManager> QavoManager::_instance;

Engine::Handle<QavoManager> QavoManager::Instance() {
    if (!_instance || !_instance->GetGameObject()) {
        auto object = Engine::GameObject::Create("QavoManager");
        auto manager = object->AddComponent<QavoManager>();
        _instance = manager;
        Engine::GameObject::DontDestroyOnLoad(object);
    }
    return _instance;
}

void QavoManager::Awake() {
    if (_instance && _instance.Get() != this && _instance->GetGameObject()) {
        // A duplicate removes itself.
        Engine::GameObject::Destroy(GetGameObject());
        return;
    }
    _instance = Engine::HandleCast<QavoManager>(Engine::Handle<Engine::Component>(shared_from_this()));
    Engine::GameObject::DontDestroyOnLoad(GetGameObject());
}

void QavoManager::InitializeSDK(const std::function<void()>& callback) {
    // The callback runs once, whatever happens: its own failure is logged as its own, and it is
    // not taken for the SDK's and run a second time.
    auto ran = std::make_shared<bool>(false);
    auto runCallback = [callback, ran] {
        *ran = true;
        if (!callback) {
            return;
        }
        try {
            callback();
        } catch (...) {
            Engine::Log::Error("Qavo SDK 初始化回调执行失败: " + Engine::CurrentExceptionMessage());
        }
    };
    try {
        QavoSDK::Initialize(runCallback);
    } catch (...) {
        const auto error = std::current_exception();
        Engine::Log::Error("Qavo SDK 初始化失败: " + Engine::ExceptionMessage(error));
        Engine::Log::Error("错误堆栈: " + StackTraceOf(error));
        if (!*ran) {
            runCallback();
        }
    }
}

void QavoManager::Login(const LoginCallback& callback) {
    AnswerFailures<Auth::LoginResult>("Qavo 登录失败: ", callback, [&] { QavoSDK::AuthClient()->Login(callback); });
}

void QavoManager::Logout(const LogoutCallback& callback) {
    AnswerFailures<Auth::LogoutResult>("Qavo 登出失败: ", callback, [&] { QavoSDK::AuthClient()->Logout(callback); });
}

void QavoManager::Validate(const ValidateCallback& callback) {
    try {
        QavoSDK::AuthClient()->Validate(callback);
    } catch (...) {
        const std::string message = Engine::CurrentExceptionMessage();
        Engine::Log::Error("Qavo 验证失败: " + message);
        // The message goes in verbatim, as the platform's own failure bodies are read.
        const std::string data = "{\"code\":-99,\"message\":\"" + message + "\"}";
        auto response = std::make_shared<const RawResponse>(500, data, message);
        auto result = std::make_shared<const Auth::ValidateResult>(response);
        if (callback) {
            callback(result);
        }
    }
}

void QavoManager::Purchase(const std::shared_ptr<Payment::PaymentData>& paymentData, const PurchaseCallback& callback) {
    try {
        QavoSDK::PaymentClient()->Purchase(paymentData, callback);
    } catch (...) {
        const std::string message = Engine::CurrentExceptionMessage();
        Engine::Log::Error("Qavo 购买失败: " + message);
        if (callback) {
            // The fixed text stays the failure's message; what went wrong comes along as its reason.
            callback(
                std::make_shared<const Payment::PurchaseResult>(paymentData, std::nullopt, 0, std::nullopt, message));
        }
    }
}

void QavoManager::CancelPurchase(const std::string& reason) {
    try {
        if (QavoSDK::IsInitialized()) {
            QavoSDK::PaymentClient()->Cancel(reason);
        }
    } catch (...) {
        Engine::Log::Error("Qavo 取消购买失败: " + Engine::CurrentExceptionMessage());
    }
}

void QavoManager::Registration() {
    Record([] { QavoSDK::DataAnalystManager()->Registration(); }, "Qavo 用户注册记录成功", "Qavo 用户注册记录失败: ");
}

void QavoManager::LoginRecord() {
    Record([] { QavoSDK::DataAnalystManager()->Login(); }, "Qavo 用户登入记录成功", "Qavo 用户登入记录失败: ");
}

void QavoManager::StepCompletion(const std::string& stepId, const std::string& stepName, bool isSuccess) {
    Record([&] { QavoSDK::DataAnalystManager()->StepCompletion(stepId, stepName, isSuccess); }, "Qavo 追踪记录成功",
           "Qavo 追踪记录失败: ");
}

void QavoManager::TutorialCompletion(const std::string& tutorialId, const std::string& tutorialName) {
    Record([&] { QavoSDK::DataAnalystManager()->TutorialCompletion(tutorialId, tutorialName); },
           "Qavo 教学进程追踪记录成功", "Qavo 教学进程追踪记录失败: ");
}

void QavoManager::LevelAchieved(std::int32_t level, std::int32_t score) {
    Record([&] { QavoSDK::DataAnalystManager()->LevelAchieved(level, score); }, "Qavo 玩家等级达成记录成功",
           "Qavo 玩家等级达成记录失败: ");
}
