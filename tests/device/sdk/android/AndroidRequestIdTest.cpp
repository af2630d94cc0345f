// The platform SDK stand-in ties each call to the page request the host names: its listener
// hears the call and its answer with that request, and the sandbox gets it as a header.
#include "platform/java/Proxy.h"
#include "sdk/bridge/android/AndroidDeepLinkHelper.h"
#include "tests/device/sdk/android/StandIn.h"

#include "engine/Json.h"
#include "engine/LogSinks.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace Qavo::Sdk::Veyl::Android::Testing {
namespace {

using Platform::Java::Proxy;
using Platform::Java::ProxyCall;
using Platform::Java::ProxyValue;

// The text serves twice: the loopback server answers with it, and the expected pay record embeds
// it through Json::Dump as an escaped JSON string. Changing it changes both sides together, but
// the payment id p-9 and the page URL are also written out in the test's expectations.
constexpr const char* PAY_ANSWER =
    R"({"code":1,"data":{"paymentId":"p-9","paymentStatus":0,"orderTime":0,)"
    R"("transactionUrl":"http://127.0.0.1:1/pay/p-9"},"message":"OK"})";

// A loopback platform that answers login, payment and analytics and notes the request id each
// request carried.
class RequestIdTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Builds a request handler for one fixed answer. The body is captured by value because the
        // handler outlives this local function. The path and request id are noted before the
        // answer is set, so a client that has its answer can rely on the entry being there; a
        // request without the header is noted as, for example, "/api/analytics/event none".
        const auto answer = [this](const std::string& body) {
            return [this, body](const httplib::Request& request, httplib::Response& response) {
                headers.Add(request.path + " " +
                            (request.has_header("X-Qavo-Request-Id") ? request.get_header_value("X-Qavo-Request-Id")
                                                                     : std::string("none")));
                response.set_content(body, "application/json");
            };
        };
        server.Post("/api/sandbox/login", answer(R"({"code":0,"data":{"token":"tok-1","newUser":false}})"));
        server.Post("/api/payment/create", answer(PAY_ANSWER));
        server.Post("/api/analytics/event", answer(R"({"code":0})"));
        // The stand-in keeps connections alive; one request each, so that stopping the server
        // need not wait for idle connections to time out.
        server.set_keep_alive_max_count(1);
        // Binding comes first so that the free port picked by the system is known here.
        // listen_after_bind then blocks until the server is stopped, which is why it gets a thread
        // of its own.
        const int port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // SetUp goes on only once the server runs, so neither the first call nor a quick TearDown
        // can get ahead of the listening thread.
        while (!server.is_running()) {
            std::this_thread::yield();
        }
        TestSupport::SdkStandIn::UseSandbox("http://127.0.0.1:" + std::to_string(port));
        helper = std::make_unique<AndroidDeepLinkHelper>(Engine::Json::Read<ParameterConfig>(
            R"({"merchantId":"m","serviceId":"s","environment":"sandbox","languageCode":"en-US"})"));
        Listen();
    }

    void TearDown() override {
        EXPECT_TRUE(AwaitAnswers());
        StandInClass::CallStatic(StandInClass::Method::SetRequestId, std::int64_t{0});
        ResetStandIn();
        server.stop();
        thread.join();
    }

    // From here on the stand-in's listener records "<request> <call> <phase> <data>".
    void Listen() {
        auto listener = Proxy::Create({"games/qavo/sdk/sandbox/StandInListener"},
                                      [this](const ProxyCall& call) -> ProxyValue {
                                          // Argument 0 is the request id as a number, and
                                          // arguments 1 to 3 are the call, the phase and the data.
                                          // A null text is recorded as an empty one, so the
                                          // separating spaces stay in place.
                                          records.Add(std::to_string(call.LongArg(0)) + " " +
                                                      call.StringArg(1).value_or("") + " " +
                                                      call.StringArg(2).value_or("") + " " +
                                                      call.StringArg(3).value_or(""));
                                          return {};
                                      });
        StandInClass::CallStatic(StandInClass::Method::SetListener, listener);
    }

    // Runs the calls with the given request id set and goes back to 0 before it waits. An answer
    // may therefore arrive when the current id is already 0, and a record such as "7 login answer"
    // shows that it kept the id of its call.
    static void ForRequest(std::int64_t id, const std::function<void()>& calls) {
        StandInClass::CallStatic(StandInClass::Method::SetRequestId, id);
        calls();
        StandInClass::CallStatic(StandInClass::Method::SetRequestId, std::int64_t{0});
        EXPECT_TRUE(AwaitAnswers());
    }

    // The expected pay record spells out these values. The missing image becomes null there, while
    // the empty message stays an empty text.
    static std::shared_ptr<Payment::PaymentData> Order() {
        auto item = std::make_shared<Payment::PaymentItem>(Text("gem"), Text("Gem"), 0.5, 2, std::nullopt, Text("A gem"));
        return std::make_shared<Payment::PaymentData>(Text("o-1"), Text("https://game.example/cb"), Text(""), item,
                                                      Text("USD"));
    }

    Engine::ScopedLogCapture logs;
    httplib::Server server;
    std::thread thread;
    Recorder headers;
    Recorder records;
    std::unique_ptr<AndroidDeepLinkHelper> helper;
};

TEST_F(RequestIdTest, EachCallAndAnswerCarriesItsRequestToTheListenerAndTheSandbox) {
    // The actions below capture these two by reference. That works because ForRequest waits for
    // the answers before it returns.
    Text paymentUrl;
    Text paymentId;
    ForRequest(7, [&] { helper->Login([](const Text&, bool) {}, [](const Text&) {}); });
    ForRequest(8, [&] {
        helper->Pay(
            Order(), Text("tok-1"),
            [&](const Text& id, std::int64_t, const Text& url) {
                paymentId = id;
                paymentUrl = url;
            },
            [](const Text&) {});
    });
    // The page is opened with what the pay delivered, so the test stops here if there was no
    // successful answer.
    ASSERT_EQ(paymentId, Text("p-9"));
    // Outside any request, as the app opens the page from the pay answer: the pay's request.
    helper->OpenPaymentURL(paymentUrl, paymentId, [](const Text&) {});
    // This event has no earlier call to take a request from, so it is recorded under 0 and its
    // HTTP request carries no id header.
    helper->LoginEvent();
    EXPECT_TRUE(AwaitAnswers());

    EXPECT_EQ(headers.Events(), (Strings{"/api/sandbox/login 7", "/api/payment/create 8", "/api/analytics/event none"}));
    // Login and pay leave a call and an answer each, whereas opening the page and the login event
    // leave only a call. The page is opened while the current id is 0 and is still recorded under
    // 8.
    EXPECT_EQ(records.Events(),
              (Strings{
                  "7 login call {}",
                  R"(7 login answer {"callback":"onSuccess","token":"tok-1","newUserInSerivce":false})",
                  R"(8 pay call {"paymentData":{"orderId":"o-1","callbackUrl":"https://game.example/cb","message":"",)"
                  R"("currency":"USD","item":{"itemId":"gem","itemName":"Gem","unitPrice":0.5,"quantity":2,)"
                  R"("imageUrl":null,"description":"A gem"}},"token":"tok-1"})",
                  std::string(R"(8 pay answer {"callback":"onCallback","result":{"statusCode":200,"data":)") +
                      Engine::Json::Dump(PAY_ANSWER) + R"(,"exception":null}})",
                  R"(8 openPaymentURL call {"url":"http://127.0.0.1:1/pay/p-9","paymentId":"p-9"})",
                  "0 loginEvent call {}",
              }));
}

// In scripted mode no request goes out, and the listener still hears which request each call
// and answer belongs to.
TEST_F(RequestIdTest, ScriptedAnswersCarryTheirRequestToo) {
    ResetStandIn();
    StandInClass::CallStatic(StandInClass::Method::ScriptLogoutFailure, std::string("Not logged in"));
    helper = std::make_unique<AndroidDeepLinkHelper>(Engine::Json::Read<ParameterConfig>(
        R"({"merchantId":"m","serviceId":"s","environment":"sandbox","languageCode":"en-US"})"));
    Listen();
    ForRequest(3, [&] { helper->Logout([] {}, [](const Text&) {}); });
    // Nothing is scripted for validate and no request is named, so the call and its answer are
    // recorded under 0, and the answer has status 0 with an exception text.
    helper->Validate(Text(std::nullopt), [](const Text&, const Text&) {}, [](const Text&) {});
    EXPECT_TRUE(AwaitAnswers());
    EXPECT_EQ(records.Events(), (Strings{
                                    "3 logout call {}",
                                    R"(3 logout answer {"callback":"onFailure","message":"Not logged in"})",
                                    R"(0 validate call {"token":null})",
                                    R"(0 validate answer {"callback":"onCallback","result":{"statusCode":0,)"
                                    R"("data":null,"exception":"No scripted answer for validate"}})",
                                }));
    // The loopback server is still running, so an empty list shows that no HTTP request was made
    // to its routes.
    EXPECT_TRUE(headers.Events().empty());
}

}  // namespace
}  // namespace Qavo::Sdk::Veyl::Android::Testing
