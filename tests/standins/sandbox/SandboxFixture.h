#pragma once

#include <httplib.h>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>

#include "sandbox/JsonBody.h"
#include "sandbox/SandboxServer.h"

namespace SandboxTest {

using Sandbox::Json;

inline const std::string MERCHANT = "sandbox-merchant";
inline const std::string SERVICE = "sandbox-service";

// A server that refuses a request closes while the client may still be sending it: the
// client must see EPIPE, not die of SIGPIPE.
inline const bool IGNORE_SIGPIPE = [] {
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}();

// An embedded sandbox on an ephemeral loopback port and a client for it.
class SandboxFixture : public ::testing::Test {
protected:
    void SetUp() override { Start(Options()); }

    virtual Sandbox::SandboxOptions Options() { return {}; }

    void Start(Sandbox::SandboxOptions options) {
        m_server.reset();
        m_server = std::make_unique<Sandbox::SandboxServer>(std::move(options));
        m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server->Port());
        m_client->set_read_timeout(10, 0);
    }

    Sandbox::SandboxServer& Server() { return *m_server; }
    httplib::Client& Client() { return *m_client; }

    // Posts a raw body and returns the answer, failing the test when there is none.
    httplib::Result PostRaw(const std::string& path, const std::string& body, const httplib::Headers& headers = {}) {
        return m_client->Post(path.c_str(), headers, body, "application/json");
    }

    // Posts JSON and parses the JSON answer.
    Json Post(const std::string& path, const Json& body, int expectedStatus = 200) {
        return PostText(path, Sandbox::JsonBody::Write(body), expectedStatus);
    }

    Json PostText(const std::string& path, const std::string& body, int expectedStatus = 200) {
        auto result = PostRaw(path, body);
        if (!result) {
            ADD_FAILURE() << "no answer from " << path << ": " << httplib::to_string(result.error());
            return nullptr;
        }
        EXPECT_EQ(result->status, expectedStatus) << path << " " << result->body;
        EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
        return Json::parse(result->body);
    }

    Json Get(const std::string& path, int expectedStatus = 200) {
        auto result = m_client->Get(path.c_str());
        if (!result) {
            ADD_FAILURE() << "no answer from " << path;
            return nullptr;
        }
        EXPECT_EQ(result->status, expectedStatus) << path;
        return Json::parse(result->body);
    }

    Json Ids() const { return Json{{"merchantId", MERCHANT}, {"serviceId", SERVICE}}; }

    Json SignIn(const std::string& user = "player1") {
        auto body = Ids();
        body["user"] = user;
        return Post("/api/sandbox/login", body);
    }

    std::string Token(const std::string& user = "player1") { return SignIn(user)["data"]["token"].get<std::string>(); }

    Json PaymentBody(const std::string& token) const {
        auto body = Ids();
        body["token"] = token;
        body["orderId"] = "order-1";
        body["callbackUrl"] = "https://game.example/callback";
        body["message"] = "thanks";
        body["currency"] = "USD";
        body["languageCode"] = "en";
        body["hideLogo"] = false;
        body["item"] = Json{{"itemId", "gem-10"},
                            {"itemName", "10 gems"},
                            {"unitPrice", 1.25},
                            {"quantity", 2},
                            {"imageUrl", "https://game.example/gem.png"},
                            {"description", "A pouch of gems"}};
        return body;
    }

    // Creates a payment for a fresh sign-in and returns its id.
    std::string CreatePayment() {
        const auto answer = Post("/api/payment/create", PaymentBody(Token()));
        EXPECT_EQ(answer["code"], 1) << answer.dump();
        return answer["data"]["paymentId"].get<std::string>();
    }

private:
    std::unique_ptr<Sandbox::SandboxServer> m_server;
    std::unique_ptr<httplib::Client> m_client;
};

}  // namespace SandboxTest
