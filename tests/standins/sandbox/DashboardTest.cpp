#include "tests/standins/sandbox/SandboxFixture.h"

namespace SandboxTest {
namespace {

using DashboardControls = SandboxFixture;

TEST_F(DashboardControls, AccountSwitchAndTokenExpiry) {
    EXPECT_EQ(Post("/api/control/account", Json{{"user", "alice"}}).dump(), R"({"code":0,"message":"OK"})");
    const auto signIn = SignIn("player1");
    EXPECT_EQ(Get("/api/status")["users"][0]["user"], "alice");
    EXPECT_EQ(Get("/api/status")["account"], "alice");
    EXPECT_EQ(Post("/api/control/account", Json{{"user", std::string("a\0", 2)}}, 400)["message"], "Invalid user");
    Post("/api/control/account", Json{{"user", nullptr}});
    EXPECT_EQ(SignIn("bob")["data"]["userSn"], "100002");

    const auto token = signIn["data"]["token"].get<std::string>();
    EXPECT_EQ(Post("/api/control/expire", Json{{"userSn", "100001"}}).dump(),
              R"({"code":0,"data":{"expired":1},"message":"OK"})");
    auto validate = Ids();
    validate["token"] = token;
    EXPECT_EQ(Post("/api/auth/validate", validate)["code"], 401);
    EXPECT_EQ(Post("/api/control/expire", Json{{"userSn", "999"}}, 400)["message"], "Unknown user");
}

TEST_F(DashboardControls, ShowsFaultsMoneyReadableTimesAndItsControls) {
    Server().SetFault("validate", Sandbox::Fault{0, 503, false, false});
    ASSERT_TRUE(PostRaw("/api/control/outcome", R"({"endpoint":"payment","outcome":"pending-confirmed"})"));
    auto body = PaymentBody(Token());
    body["item"]["unitPrice"] = 0.99;
    body["item"]["quantity"] = 1;
    body["item"]["itemName"] = "<b>gem</b>";
    const auto id = Post("/api/payment/create", body)["data"]["paymentId"].get<std::string>();
    const auto dashboard = Client().Get("/")->body;
    for (const auto* expected : {"<td>validate</td><td>status 503 </td>", "<td>0.99 USD</td>", " UTC</td>",
                                 "id=\"fault-form\"", "id=\"reset\"", "id=\"auto-confirm\"", "id=\"account-form\"",
                                 "href=\"/inspector\"", "&lt;b&gt;gem&lt;/b&gt;", "id=\"outcome-form\"",
                                 "<option value=\"validate:expired\">validate:expired</option>",
                                 "<td>payment</td><td>pending-confirmed</td><td>every call</td>"}) {
        EXPECT_NE(dashboard.find(expected), std::string::npos) << expected;
    }
    EXPECT_EQ(dashboard.find("<b>gem</b>"), std::string::npos);
    const auto live = Client().Get("/dashboard/live")->body;
    EXPECT_NE(live.find("status 503"), std::string::npos);
    EXPECT_EQ(live.find("<html"), std::string::npos);
    const auto page = Client().Get(("/pay/" + id).c_str())->body;
    EXPECT_NE(page.find("<td id=\"total\">0.99 USD</td>"), std::string::npos);
    EXPECT_NE(page.find("<tr><th>Unit price</th><td>0.99 USD</td></tr>"), std::string::npos);

    body["currency"] = "JPY";
    body["item"]["unitPrice"] = 120;
    const auto yen = Post("/api/payment/create", body)["data"]["paymentId"].get<std::string>();
    EXPECT_NE(Client().Get(("/pay/" + yen).c_str())->body.find(">120 JPY<"), std::string::npos);
}

}  // namespace
}  // namespace SandboxTest
