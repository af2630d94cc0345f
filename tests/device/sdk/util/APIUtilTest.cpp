/*
 * Exercises APIUtil's HTTP calls against a loopback server, together with its text helpers for
 * query strings and credential masking. A request runs as a routine on a host component and its
 * answer arrives in a callback while the driver is stepped, so a test starts a call and steps
 * until a captured variable changes. HTTP error statuses and transport failures come through the
 * same callback as a RawResponse, whereas an unusable URL or a lost host gives no callback at all.
 * The "/gate" path holds its answer until OpenGate, which lets tests fix the order of events or
 * force a timeout.
 */
#include "engine/Behaviour.h"
#include "engine/Exception.h"
#include "engine/GameObject.h"
#include "testing/engine/TestDriver.h"
#include "engine/web/WebRequestSystem.h"
#include "sdk/util/APIUtil.h"
#include "tests/device/engine/web/LoopbackServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Engine::GameObject;
using Engine::Handle;
using Engine::LogLevel;
using Qavo::Sdk::Veyl::RawResponse;
using Qavo::Sdk::Veyl::Text;
using Qavo::Sdk::Veyl::Util::APIUtil;
using Qavo::Sdk::Veyl::Util::QueryMap;
using QavoTest::LoopbackServer;
using Strings = std::vector<std::string>;

// Adds nothing to Behaviour; it only gives the request routines an owner whose loss can be tested.
class Host : public Engine::Behaviour {};

using Response = std::shared_ptr<const RawResponse>;

class APIUtilRequests : public ::testing::Test {
protected:
    APIUtilRequests() : object(GameObject::Create("Requests")), host(object->AddComponent<Host>()) {}
    // The timeout is static and would carry over into later tests, so the short value set by the
    // timeout test is dropped here.
    ~APIUtilRequests() override { APIUtil::SetTimeoutMillisecondsForTesting(0); }

    // Answers come over real sockets, so the wait is bounded by wall-clock time and not by a
    // number of frames. The result tells whether the condition was met.
    bool StepUntil(const std::function<bool()>& done) { return QavoTest::StepUntilWallClock(driver, done); }

    // Posts and steps until the answer is in.
    Response PostAndWait(const std::string& endpoint, const std::optional<QueryMap>& form, const Text& authorization,
                         const Text& body) {
        // The callback writes to this local by reference, which works because the method keeps
        // stepping until the callback has run. If the wait gives up, the test is marked as failed
        // and null is returned.
        Response response;
        APIUtil::Post(
            server.Origin(), endpoint, form, authorization, body, [&](Response r) { response = std::move(r); }, host);
        EXPECT_TRUE(StepUntil([&] { return response != nullptr; }));
        return response;
    }

    std::string ErrorText(const Response& response) { return Engine::ExceptionMessage(response->Exception()); }

    // The declaration order matters: the driver must exist before the constructor creates the
    // object, and the object before the host is added to it. On destruction the driver goes before
    // the server it talks to.
    LoopbackServer server;
    Engine::TestDriver driver;
    Handle<GameObject> object;
    Handle<Host> host;
};

TEST(APIUtilQueryString, JoinsPairsInInsertionOrderWithNothingEncoded) {
    struct Case {
        QueryMap query;
        std::string expected;
    };
    // The z, a, m case tells insertion order from sorted order, and an empty value keeps its
    // equals sign. The "k&" case shows reserved and non-ASCII characters passing through raw, so a
    // caller has to encode values beforehand.
    const std::vector<Case> cases = {
        {{}, ""},
        {{{"a", "1"}}, "a=1"},
        {{{"a", "1"}, {"b", "hello world"}}, "a=1&b=hello world"},
        {{{"z", "1"}, {"a", "2"}, {"m", ""}}, "z=1&a=2&m="},
        {{{"k&", "v=é/?"}}, "k&=v=é/?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(APIUtil::GetQueryString(c.query), c.expected);
    }
}

TEST_F(APIUtilRequests, PostSendsBodyAsJsonWithAuthorizationAndSucceedsOn200) {
    server.SetReply("/api/create", {200, "{\"code\":1}", "application/json"});
    // The non-ASCII body checks that its UTF-8 bytes reach the server unchanged, in line with the
    // charset in the Content-Type.
    const auto response = PostAndWait("/api/create", std::nullopt, "Bearer tok-1", "{\"名\":\"值\"}");
    EXPECT_EQ(response->StatusCode(), 200);
    EXPECT_EQ(response->Data(), "{\"code\":1}");
    EXPECT_FALSE(response->Exception());

    const auto seen = server.LastRequest();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.target, "/api/create");
    EXPECT_EQ(seen.body, "{\"名\":\"值\"}");
    EXPECT_EQ(seen.Header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(seen.Header("Content-Type"), "application/json; charset=UTF-8");
}

TEST_F(APIUtilRequests, QueryMapShapesTheUrl) {
    struct Case {
        std::optional<QueryMap> form;
        std::string target;
    };
    // An absent map and an empty one differ: nullopt leaves the URL as it is, while an empty map
    // still appends the question mark.
    const std::vector<Case> cases = {
        {std::nullopt, "/echo"},
        {QueryMap{}, "/echo?"},
        {QueryMap{{"b", "2"}, {"a", "1"}}, "/echo?b=2&a=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        PostAndWait("/echo", c.form, "", "{}");
        EXPECT_EQ(server.LastRequest().target, c.target);
    }
}

TEST_F(APIUtilRequests, GetSendsNoBodyAndItsQuery) {
    Response response;
    APIUtil::Get(
        server.Origin(), "/echo", QueryMap{{"id", "7"}}, "Bearer t", [&](Response r) { response = r; }, host);
    ASSERT_TRUE(StepUntil([&] { return response != nullptr; }));
    const auto seen = server.LastRequest();
    EXPECT_EQ(seen.method, "GET");
    EXPECT_EQ(seen.target, "/echo?id=7");
    // Both headers describe a body, so their absence shows that none was attached.
    EXPECT_FALSE(seen.Header("Content-Type"));
    EXPECT_FALSE(seen.Header("Content-Length"));
}

TEST_F(APIUtilRequests, EmptyBodySendsNoContentTypeAndNoUpload) {
    // Absent and empty text must behave alike: no upload and no Content-Type, yet the method stays
    // POST.
    for (const Text& body : {Text(), Text("")}) {
        PostAndWait("/echo", std::nullopt, "Bearer t", body);
        const auto seen = server.LastRequest();
        EXPECT_EQ(seen.method, "POST");
        EXPECT_FALSE(seen.Header("Content-Type"));
        EXPECT_EQ(seen.body, "");
    }
}

TEST_F(APIUtilRequests, EmptyAuthorizationSendsNoAuthorizationHeader) {
    // Here too absent and empty are the same. The header is left out entirely, not sent with an
    // empty value.
    for (const Text& authorization : {Text(), Text("")}) {
        PostAndWait("/echo", std::nullopt, authorization, "{}");
        EXPECT_FALSE(server.LastRequest().Header("Authorization"));
    }
}

TEST_F(APIUtilRequests, GetMethodWithABodyStillAttachesItAsJson) {
    Response response;
    // Get takes no body, so the routine is started directly on the host to combine the two. The
    // body {"a":1} is 7 bytes long, which is the Content-Length expected below.
    host->StartRoutine(APIUtil::RequestAPI("GET", server.Url("/echo"), std::nullopt, "", "{\"a\":1}",
                                           [&](Response r) { response = r; }));
    ASSERT_TRUE(StepUntil([&] { return response != nullptr; }));
    const auto seen = server.LastRequest();
    EXPECT_EQ(seen.method, "GET");
    EXPECT_EQ(seen.Header("Content-Type"), "application/json; charset=UTF-8");
    EXPECT_EQ(seen.Header("Content-Length"), "7");
}

TEST_F(APIUtilRequests, FailuresArriveAsResponsesCarryingTheErrorDescription) {
    QavoTest::ClosedPort closed;
    struct Case {
        std::string url;
        int status;
        std::string data;
        std::string error;
    };
    // A 404 keeps the page text as data and also carries an exception built from the status line.
    // A refused connection has no HTTP status, so it reports 0 with data that is present but
    // empty.
    const std::vector<Case> cases = {
        {server.Url("/missing"), 404, "no such page", "HTTP/1.1 404 Not Found"},
        {"http://127.0.0.1:" + std::to_string(closed.Port()) + "/x", 0, "", "Couldn't connect to server"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        Response response;
        host->StartRoutine(APIUtil::RequestAPI("POST", c.url, std::nullopt, "", "", [&](Response r) { response = r; }));
        ASSERT_TRUE(StepUntil([&] { return response != nullptr; }));
        EXPECT_EQ(response->StatusCode(), c.status);
        EXPECT_EQ(response->Data(), c.data);
        ASSERT_TRUE(response->Exception());
        EXPECT_EQ(ErrorText(response), c.error);
    }
}

TEST_F(APIUtilRequests, SlowAnswerPastTheTimeoutArrivesAsRequestTimeout) {
    // The gate is never opened in this test, so the 150 ms must run out. Status 0 again means that
    // no HTTP answer came.
    APIUtil::SetTimeoutMillisecondsForTesting(150);
    const auto response = PostAndWait("/gate", std::nullopt, "", "");
    EXPECT_EQ(response->StatusCode(), 0);
    EXPECT_EQ(ErrorText(response), "Request timeout");
}

TEST_F(APIUtilRequests, UnusableUrlLogsTheFailureAndNeverCallsBack) {
    int callbacks = 0;
    APIUtil::Get(
        server.Origin(), "/echo", QueryMap{{"q", "hello world"}}, "", [&](Response) { ++callbacks; }, host);
    // There is no callback to wait for, so a fixed number of frames gives the routine time to
    // fail.
    driver.StepFrames(3);
    EXPECT_EQ(callbacks, 0);
    const auto errors = driver.LogTexts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    // Get itself does not throw; the exception appears in the error log. Only the start is
    // compared, so further description may follow the message.
    EXPECT_TRUE(
        errors[0].starts_with("Engine::ArgumentException: The request URL contains a space or a control character."))
        << errors[0];
    // The URL is rejected before anything is sent.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(APIUtilRequests, HostGoneBeforeTheAnswerMeansNoCallback) {
    struct Case {
        std::string name;
        std::function<void(const Handle<GameObject>&)> loseHost;
    };
    const std::vector<Case> cases = {
        {"destroyed", [](const Handle<GameObject>& o) { GameObject::Destroy(o); }},
        {"deactivated", [](const Handle<GameObject>& o) { o->SetActive(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The request of the previous case may still be waiting on the server side, so it must
        // leave the gate before the gate is closed again. In the first round this holds at once.
        ASSERT_TRUE(StepUntil([&] { return server.GateWaiters() == 0; }));
        server.CloseGate();
        // Each case needs a fresh object, because the previous one was destroyed or deactivated.
        object = GameObject::Create("Requests");
        host = object->AddComponent<Host>();
        int callbacks = 0;
        APIUtil::Post(
            server.Origin(), "/gate", std::nullopt, "", "", [&](Response) { ++callbacks; }, host);
        // Waits until the request has reached the server, so that the host is lost in mid-flight
        // and not before sending.
        ASSERT_TRUE(StepUntil([&] { return server.GateWaiters() == 1; }));
        c.loseHost(object);
        driver.StepFrames(2);
        // The request went with its routine.
        EXPECT_EQ(Engine::WebRequestSystem::Current().InFlight(), 0u);
        // The answer is released only after the host is gone, and the extra frames give a wrongly
        // surviving callback the chance to show itself.
        server.OpenGate();
        driver.StepFrames(5);
        EXPECT_EQ(callbacks, 0);
        EXPECT_TRUE(driver.LogTexts(LogLevel::Error).empty());
    }
}

TEST_F(APIUtilRequests, SeveralInFlightCallBackInCompletionOrder) {
    Strings order;
    // Posted first but held by the gate, so it must finish last; this separates completion order
    // from posting order.
    APIUtil::Post(
        server.Origin(), "/gate", std::nullopt, "", "",
        [&](Response r) { order.push_back("gate " + r->Data().value_or("")); }, host);
    APIUtil::Post(
        server.Origin(), "/ok", std::nullopt, "", "",
        [&](Response r) { order.push_back("ok " + r->Data().value_or("")); }, host);
    APIUtil::Post(
        server.Origin(), "/missing", std::nullopt, "", "",
        [&](Response r) { order.push_back("missing " + r->Data().value_or("")); }, host);
    ASSERT_TRUE(StepUntil([&] { return order.size() == 2; }));
    // The two ungated answers may arrive either way round, so a sorted copy is compared and their
    // mutual order is left open.
    Strings firstTwo = order;
    std::sort(firstTwo.begin(), firstTwo.end());
    EXPECT_EQ(firstTwo, (Strings{"missing no such page", "ok hello"}));
    server.OpenGate();
    ASSERT_TRUE(StepUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order.back(), "gate opened");
}

TEST_F(APIUtilRequests, DumpsInDevelopmentBuildsMaskTheCredential) {
    driver.SetDevelopmentBuild(true);
    server.SetReply("/track", {200, "{\"ok\":true}", "application/json"});
    PostAndWait("/track", QueryMap{{"a", "1"}}, "Bearer secret-token-123", "{\"k\":1}");
    PostAndWait("/missing", std::nullopt, "", "");
    // Lines for an empty authorization or body are left out, so the second request dumps only its
    // method and URL. A failed response shows its error in place of the data, so "no such page"
    // does not appear.
    const Strings expected = {
        "[POST] " + server.Url("/track?a=1") + "\nAuthorization:Bearer ****\nBody:{\"k\":1}",
        "Response Status Code:200\nData:{\"ok\":true}",
        "[POST] " + server.Url("/missing"),
        "Response Status Code:404\nError:HTTP/1.1 404 Not Found\n",
    };
    EXPECT_EQ(driver.LogTexts(LogLevel::Info), expected);
    // Looks through entries of every level, not only the info lines compared above.
    for (const auto& entry : driver.LogEntries()) {
        EXPECT_EQ(entry.text.find("secret"), std::string::npos) << entry.text;
    }
}

TEST_F(APIUtilRequests, EditorBuildsDumpTooAndReleaseBuildsDoNot) {
    PostAndWait("/ok", std::nullopt, "", "");
    // By default the driver is neither a development build nor an editor, so the first request
    // leaves no dump, and the list below holds only the second request's pair.
    EXPECT_TRUE(driver.LogTexts(LogLevel::Info).empty());
    driver.GetRuntime().Platform().isEditor = true;
    PostAndWait("/ok", std::nullopt, "", "");
    EXPECT_EQ(driver.LogTexts(LogLevel::Info),
              (Strings{"[POST] " + server.Url("/ok"), "Response Status Code:200\nData:hello"}));
}

TEST_F(APIUtilRequests, CallbackAndHostAreRequired) {
    // A null callback or an empty host is refused by Post itself, as an exception to the caller,
    // unlike a bad URL, which only reaches the log.
    EXPECT_THROW(APIUtil::Post(server.Origin(), "/ok", std::nullopt, "", "", nullptr, host), Engine::ArgumentException);
    EXPECT_THROW(APIUtil::Post(
                     server.Origin(), "/ok", std::nullopt, "", "", [](Response) {}, Handle<Engine::Behaviour>()),
                 Engine::ArgumentException);
}

TEST(APIUtilMask, ShowsNoCharacterOfTheCredential) {
    struct Case {
        std::string value;
        std::string masked;
    };
    // The word before the space is kept, in its original case, only when it is a scheme name.
    // "Bearer " and "Bearer abc.def" give the same mask, so neither the length nor the absence of
    // a credential shows. "Bearer" without a space is masked whole.
    const std::vector<Case> cases = {
        {"Bearer abc.def", "Bearer ****"},
        {"bearer x", "bearer ****"},
        {"Basic dXNlcjpwYXNz", "Basic ****"},
        {"Bearer ", "Bearer ****"},
        {"abc123", "****"},
        {"secretpart rest", "****"},  // not a scheme word: it may be the credential itself
        {"Bearer", "****"},
        {"", "****"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(APIUtil::MaskAuthorization(c.value), c.masked) << c.value;
    }
}

}  // namespace
