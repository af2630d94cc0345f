#pragma once

#include "sdk/auth/LoginResult.h"
#include "sdk/auth/LogoutResult.h"
#include "sdk/auth/ValidateResult.h"
#include "sdk/payment/PaymentData.h"
#include "sdk/payment/PurchaseResult.h"

#include "engine/Behaviour.h"
#include "engine/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The app shell's single entry to the platform SDK: a persistent singleton that runs every SDK
// operation inside a guard, writes one log line for a failure and still answers a result-bearing
// callback with a failed record. No SDK failure leaves the facade.
class QavoManager final : public Engine::Behaviour {
public:
    using LoginCallback = std::function<void(std::shared_ptr<const Qavo::Sdk::Veyl::Auth::LoginResult>)>;
    using LogoutCallback = std::function<void(std::shared_ptr<const Qavo::Sdk::Veyl::Auth::LogoutResult>)>;
    using ValidateCallback = std::function<void(std::shared_ptr<const Qavo::Sdk::Veyl::Auth::ValidateResult>)>;
    using PurchaseCallback = std::function<void(std::shared_ptr<const Qavo::Sdk::Veyl::Payment::PurchaseResult>)>;

    static Engine::Handle<QavoManager> Instance();

    void InitializeSDK(const std::function<void()>& callback);
    void Login(const LoginCallback& callback);
    void Logout(const LogoutCallback& callback);
    void Validate(const ValidateCallback& callback);
    void Purchase(const std::shared_ptr<Qavo::Sdk::Veyl::Payment::PaymentData>& paymentData,
                  const PurchaseCallback& callback);
    // Ends the purchase in progress, if any, with a cancelled result carrying `reason` (its page
    // went away); does nothing before the SDK has been initialised.
    void CancelPurchase(const std::string& reason);
    void Registration();
    void LoginRecord();
    void StepCompletion(const std::string& stepId, const std::string& stepName, bool isSuccess);
    void TutorialCompletion(const std::string& tutorialId, const std::string& tutorialName);
    void LevelAchieved(std::int32_t level, std::int32_t score);

protected:
    void Awake() override;

private:
    static Engine::Handle<QavoManager> _instance;
};
