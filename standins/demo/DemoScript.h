#pragma once

#include "sdk/auth/LoginResult.h"
#include "sdk/auth/LogoutResult.h"
#include "sdk/auth/ValidateResult.h"
#include "sdk/payment/PurchaseResult.h"

#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>

// A small test screen for the platform SDK: five buttons drive login, logout, validation and a
// sample purchase directly on the SDK clients, and one text field shows the last outcome.
class DemoScript final : public Engine::Behaviour {
public:
    // Set in the scene; the code only reads them.
    Engine::Handle<Engine::Button> registerButton;
    Engine::Handle<Engine::Button> loginButton;
    Engine::Handle<Engine::Button> logoutButton;
    Engine::Handle<Engine::Button> validateButton;
    Engine::Handle<Engine::Button> paymentButton;
    Engine::Handle<Engine::Text> viewText;

    // Sample purchase data, settings of the screen.
    static constexpr const char* SAMPLE_IMAGE_URL = "https://www.qavo.games/assets/sample-item.jpg";
    static constexpr const char* PLATFORM_SITE_URL = "https://www.qavo.games/";

protected:
    void Start() override;

private:
    void Login();
    void Logout();
    void Validate();
    void Purchase();
    void OnLoginCallback(const std::shared_ptr<const Qavo::Sdk::Veyl::Auth::LoginResult>& result);
    void OnLogoutCallback(const std::shared_ptr<const Qavo::Sdk::Veyl::Auth::LogoutResult>& result);
    void OnValidateCallback(const std::shared_ptr<const Qavo::Sdk::Veyl::Auth::ValidateResult>& result);
    void OnPurchaseCallback(const std::shared_ptr<const Qavo::Sdk::Veyl::Payment::PurchaseResult>& result);
    void UpdateView(const std::string& text);
    Engine::Handle<DemoScript> Self();

    bool isFirstTime = true;
};
