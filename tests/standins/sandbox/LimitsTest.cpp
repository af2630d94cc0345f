#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "sandbox/HttpMessage.h"
#include "sandbox/RequestParser.h"
#include "sandbox/SandboxState.h"
#include "tests/standins/sandbox/RawConnection.h"
#include "tests/standins/sandbox/SandboxFixture.h"
#include "testing/support/TempFolder.h"

namespace SandboxTest {
namespace {

namespace fs = std::filesystem;

using Limits = SandboxFixture;

std::string Request(const std::string& method, const std::string& path, const std::string& headers,
                    const std::string& body = "") {
    return method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n" + body;
}

std::string EventJson() {
    return R"({"merchantId":"sandbox-merchant","serviceId":"sandbox-service","event":"login"})";
}

TEST_F(Limits, OversizedOrAmbiguousRequestsAreRefusedWithAJsonErrorAndNothingStored) {
    struct Case {
        std::string name;
        std::string request;
        int status;
        std::string message;
    };
    std::string manyHeaders;
    for (int i = 0; i < 200; ++i) {
        manyHeaders += "X-Filler-" + std::to_string(i) + ": x\r\n";
    }
    const auto event = EventJson();
    const auto length = std::to_string(event.size());
    std::ostringstream hex;
    hex << std::hex << event.size();
    const auto chunkSize = hex.str();
    const std::vector<Case> cases = {
        {"long request line", Request("GET", "/api/status?" + std::string(10000, 'a'), ""), 414, "URI too long"},
        {"many headers", Request("GET", "/api/status", manyHeaders), 431, "Request header fields too large"},
        {"one huge header", Request("GET", "/api/status", "X-Big: " + std::string(20000, 'b') + "\r\n"), 431,
         "Request header fields too large"},
        {"two lengths",
         Request("POST", "/api/analytics/event", "Content-Length: " + length + "\r\nContent-Length: 5\r\n", event), 400,
         "Bad request"},
        {"listed lengths", Request("POST", "/api/analytics/event", "Content-Length: " + length + ", 5\r\n", event), 400,
         "Bad request"},
        {"signed length", Request("POST", "/api/analytics/event", "Content-Length: +" + length + "\r\n", event), 400,
         "Bad request"},
        {"length and chunks",
         Request("POST", "/api/analytics/event", "Content-Length: " + length + "\r\nTransfer-Encoding: chunked\r\n",
                 event),
         400, "Bad request"},
        {"unknown coding", Request("POST", "/api/analytics/event", "Transfer-Encoding: gzip\r\n", event), 501,
         "Transfer encoding not supported"},
        {"length over the limit", Request("POST", "/api/analytics/event", "Content-Length: 1048577\r\n"), 413,
         "Request too large"},
        // Refused at the chunk's size line: its bytes are never read.
        {"chunk over the limit",
         Request("POST", "/api/analytics/event", "Transfer-Encoding: chunked\r\n", "100001\r\n"), 413,
         "Request too large"},
        {"NUL in the path", Request("GET", "/api/status%00", ""), 400, "Bad request"},
        {"folded header", Request("GET", "/api/status", "X-A: 1\r\n  folded\r\n"), 400, "Bad request"},
        {"no version", "GET /api/status\r\n\r\n", 400, "Bad request"},
        {"no slash", "GET api/status HTTP/1.1\r\n\r\n", 400, "Bad request"},
        {"other version", "GET /api/status HTTP/2.0\r\n\r\n", 505, "HTTP version not supported"},
        {"space in the target", "GET /api /status HTTP/1.1\r\n\r\n", 400, "Bad request"},
        {"broken escape", Request("GET", "/api/status%zz", ""), 400, "Bad request"},
        {"bad chunk size", Request("POST", "/api/analytics/event", "Transfer-Encoding: chunked\r\n", "zz\r\n"), 400,
         "Bad request"},
        // Lenient readings that another server on the path would read differently.
        {"bare LF lines",
         "POST /api/analytics/event HTTP/1.1\nHost: 127.0.0.1\nContent-Length: " + length + "\n\n" + event, 400,
         "Bad request"},
        {"bare LF after a header",
         Request("POST", "/api/analytics/event", "X-A: 1\nContent-Length: " + length + "\r\n", event), 400,
         "Bad request"},
        {"bare LF in a chunk line",
         Request("POST", "/api/analytics/event", "Transfer-Encoding: chunked\r\n",
                 chunkSize + "\n" + event + "\r\n0\r\n\r\n"),
         400, "Bad request"},
        {"padded chunk size",
         Request("POST", "/api/analytics/event", "Transfer-Encoding: chunked\r\n",
                 " " + chunkSize + " \r\n" + event + "\r\n0\r\n\r\n"),
         400, "Bad request"},
        {"no Host", "POST /api/analytics/event HTTP/1.1\r\nContent-Length: " + length + "\r\n\r\n" + event, 400,
         "Bad request"},
    };
    for (const auto& c : cases) {
        RawConnection connection(Server().Port());
        connection.Send(c.request);
        const auto answer = connection.ReadAll();
        EXPECT_EQ(StatusOf(answer), c.status) << c.name << "\n" << answer.substr(0, 200);
        EXPECT_EQ(BodyOf(answer), R"({"code":-99,"message":")" + c.message + R"("})") << c.name;
    }
    EXPECT_TRUE(Server().Status()["events"].empty());
}

TEST_F(Limits, RepeatedLengthsThatAgreeAreOneLength) {
    const auto event = EventJson();
    const auto length = std::to_string(event.size());
    for (const auto& headers : {"Content-Length: " + length + "\r\nContent-Length: " + length + "\r\n",
                                "Content-Length: " + length + ", " + length + "\r\n"}) {
        RawConnection connection(Server().Port());
        connection.Send(Request("POST", "/api/analytics/event", headers + "Connection: close\r\n", event));
        const auto answer = connection.ReadAll();
        EXPECT_EQ(StatusOf(answer), 200) << headers;
        EXPECT_EQ(BodyOf(answer), R"({"code":0,"message":"OK"})") << headers;
    }
    EXPECT_EQ(Server().Status()["events"].size(), 2u);
}

TEST_F(Limits, ChunkedBodiesCountAgainstTheLimitAsTheyArrive) {
    // Many small chunks, together over the limit.
    RawConnection connection(Server().Port());
    connection.Send(Request("POST", "/api/analytics/event", "Transfer-Encoding: chunked\r\n"));
    const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
    for (int i = 0; i < 17 && connection.Send(chunk); ++i) {
    }
    const auto answer = connection.ReadAll();
    EXPECT_EQ(StatusOf(answer), 413) << answer.substr(0, 200);
    EXPECT_TRUE(Server().Status()["events"].empty());

    // Within the limit a chunked body is read as any other.
    RawConnection small(Server().Port());
    const auto event = EventJson();
    std::ostringstream size;
    size << std::hex << event.size();
    small.Send(Request("POST", "/api/analytics/event", "Transfer-Encoding: chunked\r\nConnection: close\r\n",
                       size.str() + "\r\n" + event + "\r\n0\r\n\r\n"));
    EXPECT_EQ(BodyOf(small.ReadAll()), R"({"code":0,"message":"OK"})");
}

TEST_F(Limits, AClientThatExpectsContinueGetsItThenItsAnswer) {
    RawConnection connection(Server().Port());
    const auto event = EventJson();
    connection.Send(Request("POST", "/api/analytics/event",
                            "Expect: 100-continue\r\nContent-Length: " + std::to_string(event.size()) + "\r\n"));
    EXPECT_EQ(connection.ReadUntil("\r\n\r\n"), "HTTP/1.1 100 Continue\r\n\r\n");
    connection.Send(event);
    const auto answer = connection.ReadUntil(R"({"code":0,"message":"OK"})");
    EXPECT_NE(answer.find("HTTP/1.1 200 OK\r\n"), std::string::npos) << answer;
}

TEST_F(Limits, ApiAnswersIgnoreRanges) {
    for (int i = 0; i < 20; ++i) {
        Token("user" + std::to_string(i));
    }
    std::string ranges = "bytes=0-";
    for (int i = 0; i < 2700; ++i) {
        ranges += ",0-";
    }
    const auto whole = Client().Get("/api/status");
    const auto ranged = Client().Get("/api/status", {{"Range", ranges}});
    ASSERT_TRUE(whole && ranged);
    EXPECT_EQ(ranged->status, 200);
    EXPECT_EQ(ranged->body, whole->body);
    const auto one = Client().Get("/api/status", {{"Range", "bytes=0-3"}});
    ASSERT_TRUE(one);
    EXPECT_EQ(one->status, 200);
    EXPECT_EQ(one->body, whole->body);
}

TEST(ByteRanges, OneRangeIsServedSeveralAreIgnoredImpossibleOnesRefused) {
    struct Case {
        std::string range;
        int status;
        std::string body;
        std::string contentRange;
    };
    const std::vector<Case> cases = {
        {"bytes=2-4", 206, "234", "bytes 2-4/10"}, {"bytes=7-", 206, "789", "bytes 7-9/10"},
        {"bytes=-2", 206, "89", "bytes 8-9/10"},   {"bytes=5-100", 206, "56789", "bytes 5-9/10"},
        {"bytes=0-1,3-4", 200, "0123456789", ""},  {"bytes=0-,0-,0-", 200, "0123456789", ""},
        {"bytes=4-2", 200, "0123456789", ""},      {"items=0-1", 200, "0123456789", ""},
        {"bytes=x-1", 200, "0123456789", ""},      {"bytes=10-", 416, "", "bytes */10"},
        {"bytes=-0", 416, "", "bytes */10"},
    };
    for (const auto& c : cases) {
        Sandbox::HttpRequest request;
        request.headers = {{"range", c.range}};
        Sandbox::HttpResponse response;
        response.body = "0123456789";
        Sandbox::ApplyByteRange(request, response);
        EXPECT_EQ(response.status, c.status) << c.range;
        EXPECT_EQ(response.body, c.body) << c.range;
        std::string contentRange;
        for (const auto& [name, value] : response.headers) {
            if (name == "Content-Range") {
                contentRange = value;
            }
        }
        EXPECT_EQ(contentRange, c.contentRange) << c.range;
    }
}

class StaticRanges : public SandboxFixture {
protected:
    Sandbox::SandboxOptions Options() override {
        std::ofstream(m_dir / "data.bin", std::ios::binary) << std::string(1 << 20, 'd');
        Sandbox::SandboxOptions options;
        options.staticMounts = {{"/files", m_dir}};
        return options;
    }
    TestSupport::TempFolder m_folder{"qavo-sandbox-ranges-"};
    const fs::path m_dir = m_folder.Path();
};

TEST_F(StaticRanges, ManyRangesOnAFileGiveItOnceNotManyTimes) {
    std::string ranges = "bytes=0-";
    for (int i = 0; i < 99; ++i) {
        ranges += ",0-";
    }
    const auto answer = Client().Get("/files/data.bin", {{"Range", ranges}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body.size(), 1u << 20);
    const auto part = Client().Get("/files/data.bin", {{"Range", "bytes=10-19"}});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    EXPECT_EQ(part->body, std::string(10, 'd'));
    const auto beyond = Client().Get("/files/data.bin", {{"Range", "bytes=2000000-"}});
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond->status, 416);
}

TEST_F(Limits, NulAndControlCharactersAreRefusedInNamesAndIds) {
    // The JSON reader would take the NUL for the end of its input.
    auto login = Ids();
    login["user"] = "mallory";
    EXPECT_EQ(PostText("/api/sandbox/login", Sandbox::JsonBody::Write(login) + std::string(1, '\0') + "garbage").dump(),
              R"({"code":-99,"data":null,"message":"Malformed request"})");
    for (const auto& user : {std::string("a\0b", 3), std::string("tab\there"), std::string("del\x7f")}) {
        login["user"] = user;
        EXPECT_EQ(Post("/api/sandbox/login", login)["message"], "Invalid user");
    }
    auto payment = PaymentBody(Token());
    payment["orderId"] = std::string("order\0", 6);
    EXPECT_EQ(Post("/api/payment/create", payment)["message"], "Invalid order id");
    payment = PaymentBody(Token());
    payment["item"]["itemName"] = "gem\x01";
    EXPECT_EQ(Post("/api/payment/create", payment)["message"], "Malformed request");
    const auto track =
        PostRaw("/cps/track", R"({"eventName":"a\u0000b"})", {{"Authorization", "Bearer sandbox-service-token"}});
    ASSERT_TRUE(track);
    EXPECT_EQ(track->status, 400);
    EXPECT_EQ(track->body, R"({"code":400,"message":"Invalid eventName"})");
    const auto status = Server().Status();
    EXPECT_EQ(status["users"].size(), 1u);  // player1, signed in for the payments; nobody else
    EXPECT_TRUE(status["payments"].empty());
    EXPECT_TRUE(status["tracks"].empty());
}

TEST_F(Limits, ResetNeedsNoBody) {
    SignIn();
    const auto reset = Client().Post("/api/control/reset");
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->status, 200);
    EXPECT_EQ(reset->body, R"({"code":0,"message":"OK"})");
    EXPECT_TRUE(Server().Status()["users"].empty());
}

class BoundedHistory : public SandboxFixture {
protected:
    Sandbox::SandboxOptions Options() override {
        Sandbox::SandboxOptions options;
        options.keptRecords = 3;
        return options;
    }
};

TEST_F(BoundedHistory, TheOldestAreDroppedAndCounted) {
    const auto token = Token();
    for (int i = 0; i < 5; ++i) {
        auto event = Ids();
        event["event"] = "levelAchieved";
        event["params"] = Json{{"level", i}};
        Post("/api/analytics/event", event);
        PostRaw("/cps/track", R"({"eventName":"e)" + std::to_string(i) + R"("})",
                {{"Authorization", "Bearer sandbox-service-token"}});
        Post("/api/payment/create", PaymentBody(token));
    }
    const auto status = Get("/api/status");
    ASSERT_EQ(status["events"].size(), 3u);
    EXPECT_EQ(status["events"][0]["params"]["level"], 2);
    EXPECT_EQ(status["tracks"][0]["eventName"], "e2");
    EXPECT_EQ(status["payments"].size(), 3u);
    EXPECT_EQ(status["dropped"].dump(), R"({"payments":2,"events":2,"tracks":2,"deliveries":0})");
    EXPECT_NE(Client().Get("/")->body.find("dropped as too old: 2 payments, 2 events, 2 records"), std::string::npos);
}

TEST(SignInLimits, ALongLivedUserKeepsABoundedNumberOfTokens) {
    Sandbox::SandboxState state;
    std::vector<std::string> tokens;
    for (std::size_t i = 0; i < Sandbox::SandboxState::MAX_TOKENS_PER_USER + 5; ++i) {
        tokens.push_back(state.SignIn("p")->token);
    }
    EXPECT_FALSE(state.UserOf(tokens.front()));  // the oldest ended
    EXPECT_TRUE(state.UserOf(tokens.back()));
    EXPECT_EQ(state.ExpireTokens(state.UserOf(tokens.back())->userSn), 100);
    EXPECT_FALSE(state.UserOf(tokens.back()));
}

// Slow clients: every connection below holds part of a request, as a client sending a byte a
// second would, and none of them may keep the game's own requests waiting.
class SlowClients : public SandboxFixture {
protected:
    Sandbox::SandboxOptions Options() override {
        Sandbox::SandboxOptions options;
        options.threads = 4;  // as the host's embedded sandbox
        options.limits.headerTimeoutMs = 60000;
        options.limits.bodyTimeoutMs = 60000;
        return options;
    }
};

TEST_F(SlowClients, AHundredSlowConnectionsDoNotStarveTheGame) {
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 100; ++i) {
        slow.push_back(std::make_unique<RawConnection>(Server().Port()));
        ASSERT_TRUE(slow.back()->Connected());
        // Half stall in the headers, half in the body.
        slow.back()->Send(i % 2 == 0 ? "POST /api/sandbox/login HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: "
                                     : Request("POST", "/api/sandbox/login", "Content-Length: 100\r\n", "{"));
    }
    httplib::Client game("127.0.0.1", Server().Port());
    game.set_connection_timeout(2, 0);
    game.set_read_timeout(2, 0);
    auto body = Ids();
    body["user"] = "player1";
    for (int i = 0; i < 10; ++i) {
        const auto answer = game.Post("/api/sandbox/login", Sandbox::JsonBody::Write(body), "application/json");
        ASSERT_TRUE(answer) << "request " << i << ": " << httplib::to_string(answer.error());
        EXPECT_EQ(Json::parse(answer->body)["code"], 0);
    }
}

class Deadlines : public SandboxFixture {
protected:
    Sandbox::SandboxOptions Options() override {
        Sandbox::SandboxOptions options;
        options.limits.headerTimeoutMs = 200;
        options.limits.bodyTimeoutMs = 200;
        options.limits.idleTimeoutMs = 200;
        return options;
    }
};

TEST_F(Deadlines, SlowHeadersAndBodiesGetATimeoutAnswerAndIdleConnectionsEnd) {
    RawConnection headers(Server().Port());
    headers.Send("GET /api/status HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    RawConnection body(Server().Port());
    body.Send(Request("POST", "/api/analytics/event", "Content-Length: 50\r\n", "{"));
    RawConnection idle(Server().Port());
    for (auto* connection : {&headers, &body}) {
        const auto answer = connection->ReadAll();
        EXPECT_EQ(StatusOf(answer), 408);
        EXPECT_EQ(BodyOf(answer), R"({"code":-99,"message":"Request timeout"})");
    }
    EXPECT_TRUE(idle.ClosedByServer(5000));
    EXPECT_EQ(idle.ReadAll(100), "");
}

// Deadlines far off: whatever closes a held connection here is the eviction itself.
class Crowded : public SandboxFixture {
protected:
    Sandbox::SandboxOptions Options() override {
        Sandbox::SandboxOptions options;
        options.limits.headerTimeoutMs = 60000;
        options.limits.idleTimeoutMs = 60000;
        options.limits.maxConnectionsPerClient = 8;
        return options;
    }
};

TEST_F(Crowded, PastTheCapANewConnectionTakesThePlaceOfTheLongestWaiting) {
    std::vector<std::unique_ptr<RawConnection>> held;
    held.push_back(std::make_unique<RawConnection>(Server().Port()));
    held.back()->Send("G");
    {
        // A whole request after it: the server has seen the first one's byte before this.
        RawConnection ping(Server().Port());
        ping.Send(Request("GET", "/api/status", "Connection: close\r\n"));
        ASSERT_EQ(StatusOf(ping.ReadAll()), 200);
    }
    for (int i = 1; i < 8; ++i) {
        held.push_back(std::make_unique<RawConnection>(Server().Port()));
        held.back()->Send("G");
    }
    RawConnection ninth(Server().Port());
    ninth.Send(Request("GET", "/api/status", "Connection: close\r\n"));
    EXPECT_EQ(StatusOf(ninth.ReadAll()), 200);
    EXPECT_TRUE(held.front()->ClosedByServer(1000));
    EXPECT_EQ(held.front()->ReadAll(100), "");  // closed, not answered with a timeout
    for (std::size_t i = 1; i < held.size(); ++i) {
        EXPECT_FALSE(held[i]->ClosedByServer(50)) << i;
    }
}

// Clients that ask for a large file and never read it: each holds a connection and an
// answer. They may not grow the server nor keep the game's own requests out.
class StalledReaders : public SandboxFixture {
protected:
    Sandbox::SandboxOptions Options() override {
        std::ofstream(m_dir / "big.bin", std::ios::binary) << std::string(4 << 20, 'b');
        Sandbox::SandboxOptions options;
        options.threads = 4;  // as the host's embedded sandbox
        options.staticMounts = {{"/files", m_dir}};
        return options;
    }
    TestSupport::TempFolder m_folder{"qavo-sandbox-stalled-"};
    const fs::path m_dir = m_folder.Path();
};

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

TEST_F(StalledReaders, MemoryStaysBoundedAndLoginsAreAnsweredThroughout) {
    const auto before = ResidentKiB();
    std::vector<std::unique_ptr<RawConnection>> stalled;
    for (int i = 0; i < 300; ++i) {
        stalled.push_back(std::make_unique<RawConnection>(Server().Port(), 1024));
        stalled.back()->Send(Request("GET", "/files/big.bin", ""));
        if (i % 30 == 29) {
            RawConnection game(Server().Port());
            auto body = Ids();
            body["user"] = "player1";
            const auto json = Sandbox::JsonBody::Write(body);
            game.Send(Request("POST", "/api/sandbox/login",
                              "Connection: close\r\nContent-Length: " + std::to_string(json.size()) + "\r\n", json));
            const auto answer = game.ReadAll();
            ASSERT_EQ(StatusOf(answer), 200) << "after " << i + 1 << " stalled: " << answer.substr(0, 200);
            EXPECT_EQ(Json::parse(BodyOf(answer))["code"], 0);
        }
    }
    // 300 copies of the file would be 1.2 GiB.
    EXPECT_LT(ResidentKiB() - before, 64 * 1024);
}

// Past the budget for answers being written, a writer whose client does not read makes room,
// well before any connection cap.
class AnswerBudget : public StalledReaders {
protected:
    Sandbox::SandboxOptions Options() override {
        auto options = StalledReaders::Options();
        options.limits.maxAnswerBytes = 2 * 4096;  // two files being sent
        return options;
    }
};

TEST_F(AnswerBudget, AStalledWriterMakesRoomForANewAnswer) {
    std::vector<std::unique_ptr<RawConnection>> stalled;
    for (int i = 0; i < 3; ++i) {
        stalled.push_back(std::make_unique<RawConnection>(Server().Port(), 1024));
        stalled.back()->Send(Request("GET", "/files/big.bin", ""));
        // Each answer under way before the next: a reply on another connection comes after it.
        RawConnection ping(Server().Port());
        ping.Send(Request("GET", "/api/status", "Connection: close\r\n"));
        ASSERT_EQ(StatusOf(ping.ReadAll()), 200);
    }
    // Which of the first two had taken less the longer depends on the kernel's buffers.
    const bool first = stalled[0]->ClosedByServer(500);
    const bool second = stalled[1]->ClosedByServer(500);
    EXPECT_TRUE(first || second);
}

TEST(RequestParser, APipelinedRequestWaitsItsTurnAndLimitsHoldPerRequest) {
    Sandbox::HttpLimits limits;
    limits.maxHeaderCount = 3;
    Sandbox::RequestParser parser(limits);
    std::string input = "GET /a%20b?x=1 HTTP/1.1\r\nHost: h\r\nB: 2\r\n\r\nGET /c HTTP/1.0\r\nA: 1\r\n";
    ASSERT_EQ(parser.Feed(input), Sandbox::RequestParser::State::Complete);
    const auto first = parser.Take();
    EXPECT_EQ(first.path, "/a b");
    EXPECT_EQ(first.query, "x=1");
    EXPECT_EQ(first.Header("b"), "2");
    EXPECT_EQ(parser.Feed(input), Sandbox::RequestParser::State::Incomplete);
    input += "B: 2\r\nC: 3\r\nD: 4\r\n\r\n";
    EXPECT_EQ(parser.Feed(input), Sandbox::RequestParser::State::Failed);
    EXPECT_EQ(parser.FailureStatus(), 431);
}

}  // namespace
}  // namespace SandboxTest
