#include "E2eSupport.h"
#include "HostProcess.h"

#include "testing/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <thread>

namespace {

using nlohmann::json;
using namespace std::chrono_literals;
using E2e::Dump;

// The page's replies, once there are `count` of them, as the objects they carry.
std::vector<json> WaitForReplies(E2e::HostProcess& host, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    json replies = json::array();
    while (std::chrono::steady_clock::now() < deadline) {
        if (const auto text = host.Eval("JSON.stringify(window.replies)")) {
            replies = json::parse(*text);
            if (replies.size() >= count) {
                break;
            }
        }
        std::this_thread::sleep_for(100ms);  // the page answers in real time
    }
    std::vector<json> out;
    for (const auto& reply : replies) {
        out.push_back(reply["arg"].is_string() ? json::parse(reply["arg"].get<std::string>()) : json());
    }
    return out;
}

// The outcomes given to the host reach its embedded sandbox, and the page gets the failure
// replies the protocol documents for them; once used up, the platform answers as usual.
TEST(PlatformOutcomes, OutcomesGivenToTheHostReachThePageAsItsDocumentedReplies) {
    TestSupport::TempFolder game("qavo-e2e-");
    std::filesystem::copy_file(E2e::SOURCE + "/tests/e2e/pages/bridge.html", game.Path() / "index.html");
    E2e::HostProcess host({"--serve", game.Path().string(), "--outcome", "login:cancelled:1", "--outcome",
                           "payment:declined:1", "--control", "--exit-after", "120"});
    ASSERT_TRUE(host.WaitForLine("[page] finished 200 http://127.0.0.1:")) << Dump(host.Lines());

    const auto send = [&host](const std::string& method, const json& params) {
        ASSERT_TRUE(host.Eval("send(" + json(method).dump() + ", " + params.dump() + "); 'sent'"));
    };
    send("qavoLogin", {{"callback", "rec"}});
    auto replies = WaitForReplies(host, 1);
    ASSERT_EQ(replies.size(), 1u) << Dump(host.Lines());
    EXPECT_EQ(replies[0], json::parse(R"({"success":false,"message":"Login cancelled by the player"})"));

    send("qavoLogin", {{"callback", "rec"}});
    replies = WaitForReplies(host, 2);
    ASSERT_EQ(replies.size(), 2u) << Dump(host.Lines());
    EXPECT_EQ(replies[1]["success"], true) << replies[1].dump();

    send("qavoPay", {{"callback", "rec"},
                     {"orderId", "order-7"},
                     {"item", {{"itemId", "gem"}, {"unitPrice", 1}, {"quantity", 1}}}});
    replies = WaitForReplies(host, 3);
    ASSERT_EQ(replies.size(), 3u) << Dump(host.Lines());
    EXPECT_EQ(replies[2], json::parse(R"({"success":false,"error":"PaymentId or TransactionUrl is empty",)"
                                      R"("reason":"Payment declined"})"));
}

}  // namespace
