#pragma once

#include "sdk/bridge/Bridge.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace SdkTest {

// A bridge whose answers the test gives, at once on the calling thread or later from another
// thread, and which records what it was asked.
class FakeBridge final : public Qavo::Sdk::Veyl::Bridge {
public:
    using Text = Qavo::Sdk::Veyl::Text;

    std::vector<std::string> calls;
    std::vector<LoginCallback> logins;
    std::vector<LogoutCallback> logouts;
    std::vector<ValidateCallback> validates;
    std::vector<PayCallback> pays;
    std::vector<Text> validateTokens;
    std::vector<Text> payTokens;
    std::vector<std::shared_ptr<Qavo::Sdk::Veyl::Payment::PaymentData>> payData;
    std::function<void()> onPay;  // e.g. throw
    Text openFailure;             // the payment page cannot be opened, for this reason

    void Login(LoginCallback callback) override {
        calls.push_back("Login");
        logins.push_back(std::move(callback));
    }
    void Logout(LogoutCallback callback) override {
        calls.push_back("Logout");
        logouts.push_back(std::move(callback));
    }
    void Validate(const Text& token, ValidateCallback callback) override {
        calls.push_back("Validate");
        validateTokens.push_back(token);
        validates.push_back(std::move(callback));
    }
    void Pay(std::shared_ptr<Qavo::Sdk::Veyl::Payment::PaymentData> data, const Text& token,
             PayCallback callback) override {
        calls.push_back("Pay");
        if (onPay) {
            onPay();
        }
        payData.push_back(std::move(data));
        payTokens.push_back(token);
        pays.push_back(std::move(callback));
    }
    void OpenPaymentURL(const Text& url, const Text& paymentId, OpenPaymentURLCallback callback,
                        OpenPaymentURLFailure failure) override {
        calls.push_back("OpenPaymentURL(" + url.value_or("null") + "," + paymentId.value_or("null") + ")");
        if (callback) {
            callback();
        }
        if (openFailure && failure) {
            failure(openFailure);
        }
    }

    // Runs `answer` on another thread and waits for it, as the platform's SDK answers.
    static void FromAnotherThread(const std::function<void()>& answer) { std::thread(answer).join(); }
};

}  // namespace SdkTest
