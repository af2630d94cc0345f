/*
 * Stands in for the platform side of login, payment and event reporting without leaving the
 * calling thread. Each method first adds a line to calls; those with an answer then run one of the
 * callbacks before they return, so a callback already finds its own call recorded. The answers are
 * read at the time of the call, so a test can change them between two calls.
 */
#pragma once

#include "sdk/bridge/IDeepLinkHelper.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace TestSupport {

// A platform helper that answers at once with what the test scripted, and records each call.
class FakeDeepLinkHelper final : public Qavo::Sdk::Veyl::Mobile::IDeepLinkHelper {
public:
    using Text = Qavo::Sdk::Veyl::Text;

    // In call order, with arguments in brackets where they are recorded: paying for order "o-1"
    // with a null token gives "Pay(o-1,null)".
    std::vector<std::string> calls;

    // What the next answers are; a failure message wins over a success.
    Text loginToken = std::string("token-1");
    // Null means no failure, so the success callback runs.
    Text loginFailure;
    Text logoutFailure;
    Text userSn = std::string("sn-1");
    Text userId = std::string("uid-1");
    Text validateFailure;
    Text paymentId = std::string("pay-1");
    std::int64_t orderTime = 1700000000000;
    Text paymentUrl = std::string("https://pay.test/pay-1");
    Text payFailure;
    Text openFailure;

    // The Action is never run, so nothing should wait for it.
    void InitSDK(const Qavo::Sdk::Veyl::ParameterConfig&, Action) override { calls.push_back("InitSDK"); }
    void Login(LoginSuccessAction success, FailureAction failure) override {
        calls.push_back("Login");
        loginFailure ? failure(loginFailure) : success(loginToken, false);
    }
    void Logout(Action success, FailureAction failure) override {
        calls.push_back("Logout");
        logoutFailure ? failure(logoutFailure) : success();
    }
    void Validate(const Text& token, ValidateSuccessAction success, FailureAction failure) override {
        calls.push_back("Validate(" + token.value_or("null") + ")");
        validateFailure ? failure(validateFailure) : success(userSn, userId);
    }
    void Pay(std::shared_ptr<Qavo::Sdk::Veyl::Payment::PaymentData> data, const Text& token, PaySuccessAction success,
             FailureAction failure) override {
        // data is read without a check and must not be null.
        calls.push_back("Pay(" + data->orderId.value_or("null") + "," + token.value_or("null") + ")");
        payFailure ? failure(payFailure) : success(paymentId, orderTime, paymentUrl);
    }
    void OpenPaymentURL(const Text& url, const Text& id, FailureAction failure) override {
        calls.push_back("OpenPaymentURL(" + url.value_or("null") + "," + id.value_or("null") + ")");
        // There is no success callback: a page that opened shows only as an entry in calls.
        if (openFailure) {
            failure(openFailure);
        }
    }
    void CompletedRegistrationEvent() override { calls.push_back("CompletedRegistrationEvent"); }
    void LoginEvent() override { calls.push_back("LoginEvent"); }
    void StepCompletionEvent(const Text& id, const Text& name, bool ok) override {
        // The event methods write a null text as nothing, so null and empty look alike: a null id
        // with name "a" and true gives "StepCompletionEvent(,a,true)".
        calls.push_back("StepCompletionEvent(" + id.value_or("") + "," + name.value_or("") + "," +
                        (ok ? "true" : "false") + ")");
    }
    void TutorialCompletionEvent(const Text& id, const Text& name) override {
        calls.push_back("TutorialCompletionEvent(" + id.value_or("") + "," + name.value_or("") + ")");
    }
    void LevelAchievedEvent(int level, int score) override {
        calls.push_back("LevelAchievedEvent(" + std::to_string(level) + "," + std::to_string(score) + ")");
    }
};

}  // namespace TestSupport
