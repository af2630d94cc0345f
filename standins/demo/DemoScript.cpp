#include "demo/DemoScript.h"

#include "sdk/AuthClient.h"
#include "sdk/PaymentClient.h"
#include "sdk/QavoSDK.h"
#include "sdk/dataanalyst/DataAnalystManager.h"
#include "sdk/payment/PaymentData.h"
#include "sdk/payment/PaymentItem.h"

#include "engine/Exception.h"
#include "engine/Log.h"

using Qavo::Sdk::Veyl::QavoSDK;
using Qavo::Sdk::Veyl::ValueOr;
namespace Auth = Qavo::Sdk::Veyl::Auth;
namespace Payment = Qavo::Sdk::Veyl::Payment;

namespace {

std::string ExceptionText(const std::exception_ptr& error) {
    return "Exception:\n" + Engine::DescribeException(error);
}

}  // namespace

// Results may arrive after the screen is gone; the handle's liveness test then drops them.
Engine::Handle<DemoScript> DemoScript::Self() {
    return Engine::Handle<DemoScript>(std::static_pointer_cast<DemoScript>(shared_from_this()));
}

void DemoScript::Start() {
    struct Binding {
        const char* name;
        const Engine::Handle<Engine::Button>& button;
        void (DemoScript::*action)();
    };
    const Binding bindings[] = {
        {"registerButton", registerButton, &DemoScript::Login},
        {"loginButton", loginButton, &DemoScript::Login},
        {"logoutButton", logoutButton, &DemoScript::Logout},
        {"validateButton", validateButton, &DemoScript::Validate},
        {"paymentButton", paymentButton, &DemoScript::Purchase},
    };
    for (const Binding& binding : bindings) {
        if (!binding.button) {
            Engine::Log::Error(std::string("DemoScript: ") + binding.name + " is not set in the scene");
            continue;
        }
        // A button may outlive the screen: the listener asks the handle whether it is still there.
        // It holds the screen weakly, as the screen holds the button.
        binding.button->AddClickListener(
            [screen = std::weak_ptr<DemoScript>(Self().Shared()), action = binding.action] {
                if (const Engine::Handle<DemoScript> self(screen.lock()); self) {
                    (self.Get()->*action)();
                }
            });
    }
    QavoSDK::Initialize();
}

void DemoScript::Login() {
    QavoSDK::AuthClient()->Login([self = Self()](const auto& result) {
        if (self) {
            self->OnLoginCallback(result);
        }
    });
}

void DemoScript::Logout() {
    QavoSDK::AuthClient()->Logout([self = Self()](const auto& result) {
        if (self) {
            self->OnLogoutCallback(result);
        }
    });
}

void DemoScript::Validate() {
    QavoSDK::AuthClient()->Validate([self = Self()](const auto& result) {
        if (self) {
            self->OnValidateCallback(result);
        }
    });
}

void DemoScript::Purchase() {
    auto item = std::make_shared<Payment::PaymentItem>("id", "name", 0.1, 1, SAMPLE_IMAGE_URL, "description");
    auto data = std::make_shared<Payment::PaymentData>(PLATFORM_SITE_URL, "message", item, "USD");
    QavoSDK::PaymentClient()->Purchase(data, [self = Self()](const auto& result) {
        if (self) {
            self->OnPurchaseCallback(result);
        }
    });
}

void DemoScript::OnLoginCallback(const std::shared_ptr<const Auth::LoginResult>& result) {
    UpdateView(result->Exception() ? ExceptionText(result->Exception()) : "Token:\n" + ValueOr(result->Token()));
}

void DemoScript::OnLogoutCallback(const std::shared_ptr<const Auth::LogoutResult>& result) {
    UpdateView(result->Exception() ? ExceptionText(result->Exception()) : "logout");
}

void DemoScript::OnValidateCallback(const std::shared_ptr<const Auth::ValidateResult>& result) {
    if (result->Exception()) {
        UpdateView(ExceptionText(result->Exception()));
        return;
    }
    UpdateView("UserSn:\n" + ValueOr(result->UserSn()) + "\nUserId:\n" + ValueOr(result->UserId()));
    if (isFirstTime) {
        QavoSDK::DataAnalystManager()->Registration();
    }
    QavoSDK::DataAnalystManager()->Login();
    isFirstTime = false;
}

void DemoScript::OnPurchaseCallback(const std::shared_ptr<const Payment::PurchaseResult>& result) {
    UpdateView(result->Exception() ? ExceptionText(result->Exception())
                                   : "Payment id:\n" + ValueOr(result->Info()->PaymentId()));
}

void DemoScript::UpdateView(const std::string& text) {
    if (viewText) {
        viewText->SetText(text);
    }
}
