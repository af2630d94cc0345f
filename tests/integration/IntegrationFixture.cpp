/*
 * Runs the SDK against one sandbox server on loopback, shared by the tests of the process. Global
 * test environments start the Java VM and then the server; each test's SetUp resets the server and
 * points the SDK at it. Answers arrive on Java threads, so the helpers step frames until one has
 * been delivered or a time limit passes.
 */
#include "tests/integration/IntegrationFixture.h"

#include "sdk/auth/LoginResult.h"

#include "engine/Exception.h"
#include "engine/Json.h"

#include "testing/support/JvmTestEnvironment.h"

#include <httplib.h>

#include <stdexcept>

namespace Qavo::Sdk::Veyl::Integration {
namespace {

namespace StandIn = TestSupport::SdkStandIn;

// Null except between the environment's SetUp and TearDown.
std::unique_ptr<Sandbox::SandboxServer> g_server;

// Started before the first test, stopped after the last, while the VM still runs.
class SandboxEnvironment : public ::testing::Environment {
public:
    void SetUp() override { g_server = std::make_unique<Sandbox::SandboxServer>(); }
    void TearDown() override { g_server.reset(); }
};

// The VM first: the sandbox stops while it still runs.
const auto* const g_jvmEnvironment = ::testing::AddGlobalTestEnvironment(new TestSupport::JvmTestEnvironment());
// GoogleTest sets environments up in the order they were added, tears them down in reverse, and
// owns and deletes them. Swapping these two definitions would stop the VM before the sandbox.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new SandboxEnvironment);

}  // namespace

Sandbox::SandboxServer& IntegrationFixture::Server() {
    // Throws a clear error instead of returning a reference through a null pointer.
    if (!g_server) {
        throw std::logic_error("the sandbox starts with the test environment");
    }
    return *g_server;
}

void IntegrationFixture::SetUp() {
    // The server outlives each test, so what the one before left in it has to go first.
    server.Reset();
    server.ClearFaults();
    server.SetAutoConfirm(false);
    // HTTP mode with the recording payment page opener and a fresh current activity.
    StandIn::UseSandbox(server.BaseUrl());
}

void IntegrationFixture::TearDown() {
    // Every answer still travelling reaches the dispatcher while the runtime lives.
    EXPECT_TRUE(StandIn::AwaitAnswers());
    server.ClearFaults();
}

void IntegrationFixture::InitializeSdk(const std::string& merchantId) {
    const Engine::Json::Value config{{"merchantId", merchantId}, {"serviceId", SERVICE_ID}, {"environment", "sandbox"}};
    driver.Resources().AddText("qavo_conf", Engine::Json::Dump(config));
    int completed = 0;
    QavoManager::Instance()->InitializeSDK([&] { ++completed; });
    // No frame is stepped in between: the callback must have run, exactly once, before
    // InitializeSDK returns.
    EXPECT_EQ(completed, 1);
}

// Steps and checks before it looks at the clock, so even a limit of zero gets one frame, and an
// answer in the last frame still counts. False means the limit passed.
bool IntegrationFixture::StepUntilAnswered(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        driver.Step();
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        // A poll, not a wait for something: the answer comes from a Java thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Gives nullopt both when no answer came and when the login failed. ADD_FAILURE marks the test as
// failed but does not stop it, so callers must check the token before using it.
Text IntegrationFixture::Login() {
    Answers<Auth::LoginResult> login;
    QavoManager::Instance()->Login(login.Callback());
    if (!StepUntilAnswered([&] { return login.Count() > 0; })) {
        ADD_FAILURE() << "the login was never answered";
        return std::nullopt;
    }
    const auto result = login.Last();
    if (result->Exception()) {
        ADD_FAILURE() << "login failed: " << Engine::ExceptionMessage(result->Exception());
        return std::nullopt;
    }
    return result->Token();
}

// Keeps the recorded order and repeated calls; an empty prefix matches every call.
Strings IntegrationFixture::CallsStartingWith(const std::string& prefix) {
    Strings matching;
    for (const auto& call : StandIn::Calls()) {
        if (call.rfind(prefix, 0) == 0) {
            matching.push_back(call);
        }
    }
    return matching;
}

// Builds new objects on every call, so a test may change its order without affecting another.
std::shared_ptr<Payment::PaymentData> IntegrationFixture::Order() {
    auto item = std::make_shared<Payment::PaymentItem>(Text("gem-pack"), Text("寶石包"), 1.99, 2, std::nullopt,
                                                       Text("Two gems"));
    return std::make_shared<Payment::PaymentData>(Text("order-42"), Text("https://game.example/paid"), Text(""), item,
                                                  Text("TWD"));
}

// Plays the payer by posting straight to the sandbox, past the SDK. The ASSERT leaves only this
// helper; the calling test goes on.
void IntegrationFixture::ConfirmPayment(const std::string& paymentId) {
    httplib::Client client("127.0.0.1", server.Port());
    client.set_read_timeout(10, 0);
    const auto answer = client.Post("/pay/" + paymentId + "/confirm");
    ASSERT_TRUE(answer) << httplib::to_string(answer.error());
    // httplib does not follow redirects unless told to, so the 303 and its Location can be checked
    // here.
    EXPECT_EQ(answer->status, 303);
    EXPECT_EQ(answer->get_header_value("Location"), "/pay/" + paymentId + "/result");
}

}  // namespace Qavo::Sdk::Veyl::Integration
