#include <functional>
#include <set>
#include <thread>

#include "sandbox/SandboxState.h"
#include "tests/standins/sandbox/SandboxFixture.h"

namespace SandboxTest {
namespace {

using PaymentRoutes = SandboxFixture;

TEST_F(PaymentRoutes, CreationAnswersInThePaymentRawInfoShape) {
    const auto token = Token();
    const auto before = Sandbox::SandboxState::NowMs();
    const auto answer = Post("/api/payment/create", PaymentBody(token));
    const auto after = Sandbox::SandboxState::NowMs();

    ASSERT_EQ(answer["code"], 1) << answer.dump();
    const auto& data = answer["data"];
    const auto id = data["paymentId"].get<std::string>();
    const auto orderTime = data["orderTime"].get<std::int64_t>();
    EXPECT_GE(orderTime, before);
    EXPECT_LE(orderTime, after);
    EXPECT_EQ(answer.dump(), R"({"code":1,"data":{"paymentId":")" + id + R"(","paymentStatus":0,"orderTime":)" +
                                 std::to_string(orderTime) + R"(,"transactionUrl":")" + Server().BaseUrl() + "/pay/" +
                                 id + R"("},"message":"OK"})");

    const auto payment = Get("/api/payment/" + id);
    EXPECT_EQ(payment["paymentStatus"], 0);
    EXPECT_EQ(payment["orderId"], "order-1");
    EXPECT_EQ(payment["item"]["unitPrice"], 1.25);
    EXPECT_EQ(payment["item"]["quantity"], 2);
    EXPECT_EQ(payment["userSn"], "100001");
    EXPECT_FALSE(payment.contains("token"));
}

TEST_F(PaymentRoutes, AbsentOptionalMembersMayBeNull) {
    auto body = PaymentBody(Token());
    for (const auto* name : {"callbackUrl", "message", "languageCode", "hideLogo"}) {
        body[name] = nullptr;
    }
    body["item"]["imageUrl"] = nullptr;
    body["item"]["description"] = nullptr;
    EXPECT_EQ(Post("/api/payment/create", body)["code"], 1);
}

TEST_F(PaymentRoutes, CreationRefusals) {
    const auto token = Token();
    const auto valid = PaymentBody(token);
    using Edit = std::function<void(Json&)>;
    struct Case {
        std::string what;
        Edit edit;
        int code;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"wrong merchant", [](Json& b) { b["merchantId"] = "x"; }, -2, "Invalid merchantId or serviceId"},
        {"service id kind", [](Json& b) { b["serviceId"] = 1; }, -2, "Invalid merchantId or serviceId"},
        {"no token", [](Json& b) { b.erase("token"); }, -1, "Invalid token"},
        {"unknown token", [](Json& b) { b["token"] = "ffffffffffffffffffffffffffffffff"; }, -1, "Invalid token"},
        {"no order id", [](Json& b) { b.erase("orderId"); }, 0, "Order id is required"},
        {"empty order id", [](Json& b) { b["orderId"] = ""; }, 0, "Order id is required"},
        {"order id kind", [](Json& b) { b["orderId"] = 12; }, 0, "Order id is required"},
        {"no item", [](Json& b) { b.erase("item"); }, 0, "Malformed request"},
        {"item kind", [](Json& b) { b["item"] = "gems"; }, 0, "Malformed request"},
        {"callback kind", [](Json& b) { b["callbackUrl"] = Json::array(); }, 0, "Malformed request"},
        {"item name kind", [](Json& b) { b["item"]["itemName"] = 3; }, 0, "Malformed request"},
        {"hide logo kind", [](Json& b) { b["hideLogo"] = "yes"; }, 0, "Malformed request"},
        {"zero quantity", [](Json& b) { b["item"]["quantity"] = 0; }, 0, "Quantity must be positive"},
        {"negative quantity", [](Json& b) { b["item"]["quantity"] = -3; }, 0, "Quantity must be positive"},
        {"huge quantity", [](Json& b) { b["item"]["quantity"] = 4294967296LL; }, 0, "Quantity is too large"},
        {"fractional quantity", [](Json& b) { b["item"]["quantity"] = 2.5; }, 0, "Malformed request"},
        {"quantity as text", [](Json& b) { b["item"]["quantity"] = "2"; }, 0, "Malformed request"},
        {"no quantity", [](Json& b) { b["item"].erase("quantity"); }, 0, "Malformed request"},
        {"price as text", [](Json& b) { b["item"]["unitPrice"] = "1.25"; }, 0, "Unit price must be a number"},
        {"null price", [](Json& b) { b["item"]["unitPrice"] = nullptr; }, 0, "Unit price must be a number"},
        {"no price", [](Json& b) { b["item"].erase("unitPrice"); }, 0, "Unit price must be a number"},
        {"negative price", [](Json& b) { b["item"]["unitPrice"] = -0.5; }, 0, "Unit price must not be negative"},
        {"overflowing amount",
         [](Json& b) {
             b["item"]["unitPrice"] = 1e308;
             b["item"]["quantity"] = 10;
         },
         0, "Amount is too large"},
        {"lower-case currency", [](Json& b) { b["currency"] = "usd"; }, 0, "Invalid currency code"},
        {"short currency", [](Json& b) { b["currency"] = "US"; }, 0, "Invalid currency code"},
        {"long currency", [](Json& b) { b["currency"] = "USDT"; }, 0, "Invalid currency code"},
        {"no currency", [](Json& b) { b.erase("currency"); }, 0, "Invalid currency code"},
        {"currency kind", [](Json& b) { b["currency"] = 840; }, 0, "Invalid currency code"},
    };
    for (const auto& c : cases) {
        auto body = valid;
        c.edit(body);
        const auto answer = Post("/api/payment/create", body);
        EXPECT_EQ(answer.dump(), Json({{"code", c.code}, {"data", nullptr}, {"message", c.message}}).dump()) << c.what;
    }
    EXPECT_TRUE(Server().Status()["payments"].empty());
}

TEST_F(PaymentRoutes, BodiesThatAreNotJsonObjectsAreMalformed) {
    const std::string malformed = R"({"code":0,"data":null,"message":"Malformed request"})";
    const std::vector<std::string> bodies = {
        "",
        "not json",
        "null",
        "[]",
        R"({"merchantId":"sandbox-merchant")",
        R"({"merchantId":"sandbox-merchant","item":{"unitPrice":1e400}})",  // out of double range
        std::string(100, '[') + std::string(100, ']'),                      // nested too deep
        std::string("{\"merchantId\":\"\xff\xfe\"}"),                       // not UTF-8
    };
    for (const auto& body : bodies) {
        const auto result = PostRaw("/api/payment/create", body);
        ASSERT_TRUE(result) << body;
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(result->body, malformed) << body;
    }
}

TEST_F(PaymentRoutes, BodiesNestAtMostThirtyTwoLevels) {
    // The body's object is the first level; a member holds the rest.
    const auto nested = [](int levels, bool arrays) {
        std::string text;
        for (int i = 0; i < levels; ++i) {
            text += arrays ? "[" : R"({"a":)";
        }
        text += arrays ? "" : "1";
        for (int i = 0; i < levels; ++i) {
            text += arrays ? "]" : "}";
        }
        return text;
    };
    for (const bool arrays : {true, false}) {
        for (const int levels : {32, 33}) {
            const auto body = R"({"merchantId":"sandbox-merchant","serviceId":"sandbox-service","user":"deep","x":)" +
                              nested(levels - 1, arrays) + "}";
            const auto answer = PostRaw("/api/sandbox/login", body);
            ASSERT_TRUE(answer);
            EXPECT_EQ(Json::parse(answer->body)["message"], levels == 32 ? "OK" : "Malformed request")
                << levels << (arrays ? " arrays" : " objects");
        }
    }
}

TEST_F(PaymentRoutes, OversizedBodiesAreRefusedWithAnAnswer) {
    // Refused from the length alone, while the client is still sending far more than the limit.
    for (const std::size_t size : {std::size_t{2} << 20, std::size_t{16} << 20}) {
        const auto result = PostRaw("/api/payment/create", std::string(size, ' '));
        ASSERT_TRUE(result) << size << ": " << httplib::to_string(result.error());
        EXPECT_EQ(result->status, 413);
        EXPECT_EQ(result->body, R"({"code":-99,"message":"Request too large"})");
    }
}

TEST_F(PaymentRoutes, ConfirmPaysAndCancelCancelsOnce) {
    struct Case {
        std::string first;
        std::string second;
        int status;
        std::string shown;
    };
    const std::vector<Case> cases = {{"confirm", "cancel", 1, "Paid"}, {"cancel", "confirm", 2, "Cancelled"}};
    for (const auto& c : cases) {
        const auto id = CreatePayment();
        const auto page = Client().Get(("/pay/" + id).c_str());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, 200);
        EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
        EXPECT_NE(page->body.find("action=\"/pay/" + id + "/confirm\""), std::string::npos);
        EXPECT_NE(page->body.find("action=\"/pay/" + id + "/cancel\""), std::string::npos);
        EXPECT_EQ(page->body.find(".submit()"), std::string::npos);  // auto-confirm is off

        const auto settled = Client().Post(("/pay/" + id + "/" + c.first).c_str());
        ASSERT_TRUE(settled);
        EXPECT_EQ(settled->status, 303);
        EXPECT_EQ(settled->get_header_value("Location"), "/pay/" + id + "/result");
        EXPECT_EQ(Get("/api/payment/" + id)["paymentStatus"], c.status);

        // A settled payment stays settled.
        ASSERT_TRUE(Client().Post(("/pay/" + id + "/" + c.second).c_str()));
        EXPECT_EQ(Get("/api/payment/" + id)["paymentStatus"], c.status);

        const auto result = Client().Get(("/pay/" + id + "/result").c_str());
        ASSERT_TRUE(result);
        EXPECT_NE(result->body.find("data-status=\"" + std::to_string(c.status) + "\">" + c.shown + "</h1>"),
                  std::string::npos);
    }
}

TEST_F(PaymentRoutes, AutoConfirmMakesThePageSubmitItsConfirmForm) {
    const auto id = CreatePayment();
    EXPECT_EQ(Post("/api/control/auto-confirm", Json{{"on", true}}).dump(), R"({"code":0,"message":"OK"})");
    EXPECT_TRUE(Server().AutoConfirm());
    const auto page = Client().Get(("/pay/" + id).c_str());
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("<script>document.getElementById('confirm-form').submit();</script>"), std::string::npos);

    Post("/api/control/auto-confirm", Json{{"on", false}});
    EXPECT_EQ(Client().Get(("/pay/" + id).c_str())->body.find(".submit()"), std::string::npos);
    EXPECT_EQ(Post("/api/control/auto-confirm", Json{{"on", "yes"}}, 400)["code"], -1);
}

TEST_F(PaymentRoutes, PagesEscapeWhatClientsSent) {
    auto body = PaymentBody(Token());
    body["item"]["itemName"] = "<script>alert('x')</script>";
    body["item"]["imageUrl"] = "javascript:alert(1)";
    body["message"] = "\"><img src=x onerror=alert(1)>";
    const auto id = Post("/api/payment/create", body)["data"]["paymentId"].get<std::string>();

    for (const auto& path : {"/pay/" + id, "/pay/" + id + "/result", std::string("/")}) {
        const auto page = Client().Get(path.c_str());
        ASSERT_TRUE(page) << path;
        EXPECT_EQ(page->body.find("<script>alert"), std::string::npos) << path;
        EXPECT_EQ(page->body.find("<img src=x"), std::string::npos) << path;
        EXPECT_EQ(page->body.find("javascript:"), std::string::npos) << path;
        EXPECT_NE(page->body.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"), std::string::npos) << path;
    }
}

TEST_F(PaymentRoutes, UnknownPaymentsAreNotFound) {
    EXPECT_EQ(Get("/api/payment/0000", 404).dump(), R"({"code":-99,"message":"Not found"})");
    for (const auto& [method, path] : std::vector<std::pair<std::string, std::string>>{{"GET", "/pay/0000"},
                                                                                       {"GET", "/pay/0000/result"},
                                                                                       {"POST", "/pay/0000/confirm"},
                                                                                       {"POST", "/pay/0000/cancel"}}) {
        const auto result = method == "GET" ? Client().Get(path.c_str()) : Client().Post(path.c_str());
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, 404) << path;
        EXPECT_NE(result->body.find("Payment not found"), std::string::npos) << path;
    }
}

TEST_F(PaymentRoutes, ConcurrentClientsEachGetTheirOwnPayments) {
    constexpr int CLIENTS = 8;
    constexpr int PAYMENTS_EACH = 25;
    std::vector<std::vector<std::string>> ids(CLIENTS);
    std::vector<std::thread> threads;
    for (int c = 0; c < CLIENTS; ++c) {
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", Server().Port());
            client.set_tcp_nodelay(true);
            const auto login = client.Post(
                "/api/sandbox/login",
                Json{{"merchantId", MERCHANT}, {"serviceId", SERVICE}, {"user", "player" + std::to_string(c)}}.dump(),
                "application/json");
            if (!login) {
                return;
            }
            const auto body = PaymentBody(Json::parse(login->body)["data"]["token"].get<std::string>()).dump();
            for (int p = 0; p < PAYMENTS_EACH; ++p) {
                const auto created = client.Post("/api/payment/create", body, "application/json");
                if (created && created->status == 200) {
                    const auto answer = Json::parse(created->body);
                    if (answer["code"] == 1) {
                        ids[c].push_back(answer["data"]["paymentId"].get<std::string>());
                    }
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::set<std::string> unique;
    for (const auto& list : ids) {
        EXPECT_EQ(list.size(), static_cast<std::size_t>(PAYMENTS_EACH));
        unique.insert(list.begin(), list.end());
    }
    EXPECT_EQ(unique.size(), static_cast<std::size_t>(CLIENTS * PAYMENTS_EACH));
    const auto status = Server().Status();
    EXPECT_EQ(status["payments"].size(), static_cast<std::size_t>(CLIENTS * PAYMENTS_EACH));
    EXPECT_EQ(status["users"].size(), static_cast<std::size_t>(CLIENTS));
}

}  // namespace
}  // namespace SandboxTest
