#pragma once

// The app's SDK facade over the real Android helper, the platform SDK stand-in in HTTP mode and
// an embedded sandbox platform on 127.0.0.1, with the engine's frames stepped by the test.

#include "app/QavoManager.h"
#include "sandbox/SandboxServer.h"
#include "sdk/payment/PaymentData.h"

#include "testing/engine/TestDriver.h"
#include "testing/support/PlatformSdkStandIn.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Qavo::Sdk::Veyl::Integration {

using TestSupport::Strings;

// What one facade callback received, with the thread of each call. The callback keeps the
// record alive, so an answer that comes after a failed wait does no harm.
template <class Result>
class Answers {
public:
    std::function<void(std::shared_ptr<const Result>)> Callback() const {
        return [state = m_state](std::shared_ptr<const Result> result) {
            std::lock_guard lock(state->mutex);
            state->results.push_back(std::move(result));
            state->threads.push_back(std::this_thread::get_id());
        };
    }

    std::size_t Count() const {
        std::lock_guard lock(m_state->mutex);
        return m_state->results.size();
    }
    std::shared_ptr<const Result> Last() const {
        std::lock_guard lock(m_state->mutex);
        return m_state->results.empty() ? nullptr : m_state->results.back();
    }
    std::vector<std::thread::id> Threads() const {
        std::lock_guard lock(m_state->mutex);
        return m_state->threads;
    }

private:
    struct State {
        std::mutex mutex;
        std::vector<std::shared_ptr<const Result>> results;
        std::vector<std::thread::id> threads;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

class IntegrationFixture : public ::testing::Test {
protected:
    static constexpr const char* MERCHANT_ID = "sandbox-merchant";
    static constexpr const char* SERVICE_ID = "sandbox-service";

    // One server for the executable: stopping one waits out the platform SDK's kept-alive
    // connections, seconds each time.
    static Sandbox::SandboxServer& Server();

    void SetUp() override;
    void TearDown() override;

    // Puts the "qavo_conf" resource in place and initialises the SDK through the facade.
    void InitializeSdk(const std::string& merchantId = MERCHANT_ID);

    // Steps frames until `done` holds; the answers come from Java threads in real time, so the
    // guard is the wall clock. Returns whether `done` held in time.
    bool StepUntilAnswered(const std::function<bool()>& done,
                           std::chrono::milliseconds limit = std::chrono::seconds(20));

    // Signs the stand-in's user in through the facade; the token, or absent on failure.
    Text Login();

    // The stand-in's record of calls whose text starts with `prefix`.
    static Strings CallsStartingWith(const std::string& prefix);

    static std::shared_ptr<Payment::PaymentData> Order();

    // Settles a payment as the user would on the payment page.
    void ConfirmPayment(const std::string& paymentId);

    Sandbox::SandboxServer& server = Server();
    const std::thread::id mainThread = std::this_thread::get_id();
    Engine::TestDriver driver;
};

}  // namespace Qavo::Sdk::Veyl::Integration
