/*
 * Drives WebRequest over real sockets against a loopback HTTP server, with the engine's frames
 * stepped by hand. A typical test sends, steps frames until a callback or IsDone() reports the
 * end, then reads result, code, text and error. The server's /gate path holds its answer until
 * OpenGate(), which gives a test time to time out, abort, destroy or overtake a request that is
 * truly in flight. WebRequestSystem's InFlight() count shows whether a request was released. The
 * creation tests at the end need neither server nor runtime, since bad input is refused before
 * anything is sent.
 */
#include "engine/Behaviour.h"
#include "engine/Exception.h"
#include "engine/GameObject.h"
#include "engine/TestDriver.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebRequestSystem.h"
#include "tests/engine/web/LoopbackServer.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Engine::GameObject;
using Engine::Task;
using Engine::TestDriver;
using Engine::WebRequest;
using Engine::WebRequestResult;
using Engine::WebRequestSystem;
using QavoTest::LoopbackServer;

// Has no code of its own; it gives a routine an owner that can be destroyed with its object.
class Host : public Engine::Behaviour {};

class WebRequests : public ::testing::Test {
protected:
    // Frames run until `done` holds; the wall-clock bound only stops a broken test.
    bool StepUntil(const std::function<bool()>& done) { return QavoTest::StepUntilWallClock(driver, done); }

    // Declared before the driver, so it is destroyed after it: the runtime ends its requests while
    // the server is still there.
    LoopbackServer server;
    TestDriver driver;
};

TEST_F(WebRequests, Answer200CarriesTheBodyAndNoError) {
    auto request = WebRequest::Get(server.Url("/ok"));
    bool completed = false;
    request->Send([&](WebRequest&) { completed = true; });
    // No frame has run since Send(), so the request cannot have completed yet.
    EXPECT_EQ(request->Result(), WebRequestResult::InProgress);
    ASSERT_TRUE(StepUntil([&] { return completed; }));
    EXPECT_EQ(request->Result(), WebRequestResult::Success);
    EXPECT_EQ(request->ResponseCode(), 200);
    EXPECT_EQ(request->Text(), "hello");
    EXPECT_EQ(request->Error(), "");
    EXPECT_EQ(request->GetResponseHeader("content-type"), "text/plain");
    // A finished request leaves the count even though the test still holds the object.
    EXPECT_EQ(WebRequestSystem::Current().InFlight(), 0u);
}

TEST_F(WebRequests, Answer404IsAProtocolErrorWithItsStatusLineAndBody) {
    auto request = WebRequest::Get(server.Url("/missing"));
    // A null callback is allowed; the end is then seen by polling IsDone().
    request->Send(nullptr);
    ASSERT_TRUE(StepUntil([&] { return request->IsDone(); }));
    EXPECT_EQ(request->Result(), WebRequestResult::ProtocolError);
    EXPECT_EQ(request->ResponseCode(), 404);
    EXPECT_EQ(request->Text(), "no such page");
    // The error is the whole status line, while the body stays readable through Text().
    EXPECT_EQ(request->Error(), "HTTP/1.1 404 Not Found");
}

TEST_F(WebRequests, SlowAnswerPastTheTimeoutIsAConnectionErrorRequestTimeout) {
    // Nothing opens the gate in this test, so only the timeout can end the request.
    auto request = WebRequest::Get(server.Url("/gate"));
    // SetTimeout() counts in whole seconds; this setter keeps the wait down to 150 ms.
    request->SetTimeoutMillisecondsForTesting(150);
    request->Send(nullptr);
    ASSERT_TRUE(StepUntil([&] { return request->IsDone(); }));
    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request->Error(), "Request timeout");
    // 0 stands for no status received, which tells this case from an HTTP error such as 404.
    EXPECT_EQ(request->ResponseCode(), 0);
}

TEST_F(WebRequests, RefusedConnectionIsAConnectionErrorWithCurlsDescription) {
    QavoTest::ClosedPort closed;
    auto request = WebRequest::Get("http://127.0.0.1:" + std::to_string(closed.Port()) + "/x");
    request->Send(nullptr);
    ASSERT_TRUE(StepUntil([&] { return request->IsDone(); }));
    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    // libcurl's general wording for a failed connect; it names neither host nor port.
    EXPECT_EQ(request->Error(), "Couldn't connect to server");
    EXPECT_EQ(request->ResponseCode(), 0);
    EXPECT_EQ(request->Text(), "");
}

TEST_F(WebRequests, UploadsGoWithWhateverMethodIsSetWithTheirBytesAndHeaders) {
    struct Case {
        std::string method;
        std::optional<std::string> upload;
        std::vector<std::pair<std::string, std::string>> headers;
        std::optional<std::string> contentType;
        std::optional<std::string> contentLength;
    };
    // Lengths count UTF-8 bytes: the first body has ten ASCII characters around 值, but 值 takes
    // three bytes, so 8 + 3 = 11. An upload without a type of its own goes as
    // application/octet-stream. A POST without an upload still announces length 0, while a bare
    // GET or DELETE announces nothing.
    const std::vector<Case> cases = {
        {"POST",
         std::string("{\"k\":\"值\"}"),
         {{"Content-Type", "application/json; charset=UTF-8"}, {"Authorization", "Bearer abc"}},
         std::string("application/json; charset=UTF-8"),
         std::string("11")},
        {"POST", std::nullopt, {}, std::nullopt, std::string("0")},
        {"GET", std::string("{}"), {}, std::string("application/octet-stream"), std::string("2")},
        {"PUT", std::string("raw"), {}, std::string("application/octet-stream"), std::string("3")},
        {"GET", std::nullopt, {}, std::nullopt, std::nullopt},
        {"DELETE", std::nullopt, {}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + (c.upload ? " with " + *c.upload : std::string(" without a body")));
        WebRequest request(server.Url("/echo"), c.method);
        for (const auto& [name, value] : c.headers) {
            request.SetRequestHeader(name, value);
        }
        if (c.upload) {
            request.SetUploadData(*c.upload);
            // The test server never reads a GET's body; a fresh connection keeps it from
            // being taken for the next request.
            request.SetRequestHeader("Connection", "close");
        }
        request.Send(nullptr);
        ASSERT_TRUE(StepUntil([&] { return request.IsDone(); }));
        EXPECT_EQ(request.Result(), WebRequestResult::Success);
        const auto seen = server.LastRequest();
        EXPECT_EQ(seen.method, c.method);
        EXPECT_EQ(seen.Header("Content-Type"), c.contentType);
        EXPECT_EQ(seen.Header("Content-Length"), c.contentLength);
        // With an Expect header the client would wait for a 100 Continue before sending its body.
        EXPECT_FALSE(seen.Header("Expect"));
        for (const auto& [name, value] : c.headers) {
            EXPECT_EQ(seen.Header(name), value) << name;
        }
        // For a GET the Content-Length check above has to do, as the server leaves that body
        // unread.
        if (c.method != "GET") {
            EXPECT_EQ(seen.body, c.upload.value_or(""));
        }
    }
}

TEST_F(WebRequests, RequestsCompleteInCompletionOrderNotStartOrder) {
    std::vector<std::string> order;
    auto slow = WebRequest::Get(server.Url("/gate"));
    auto fast = WebRequest::Get(server.Url("/ok"));
    slow->Send([&](WebRequest&) { order.push_back("slow"); });
    fast->Send([&](WebRequest&) { order.push_back("fast"); });
    ASSERT_TRUE(StepUntil([&] { return fast->IsDone(); }));
    // The request sent first is still held at the gate, so a later one does not queue behind it.
    EXPECT_FALSE(slow->IsDone());
    server.OpenGate();
    ASSERT_TRUE(StepUntil([&] { return slow->IsDone(); }));
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
    EXPECT_EQ(slow->Text(), "opened");
}

TEST_F(WebRequests, RequestDestroyedInFlightIsAbortedAndReleasedWithoutACompletion) {
    bool completed = false;
    auto request = WebRequest::Get(server.Url("/gate"));
    request->Send([&](WebRequest&) { completed = true; });
    // Waits until the server itself holds the request; destroying it earlier might only test one
    // that never reached the wire.
    ASSERT_TRUE(StepUntil([&] { return server.GateWaiters() == 1; }));
    EXPECT_EQ(WebRequestSystem::Current().InFlight(), 1u);
    request.reset();
    // Read without a frame in between: the destructor itself releases the transfer.
    EXPECT_EQ(WebRequestSystem::Current().InFlight(), 0u);
    server.OpenGate();
    // Gives a late answer three frames in which it could wrongly reach the callback.
    driver.StepFrames(3);
    EXPECT_FALSE(completed);
}

TEST_F(WebRequests, CompletionMayDestroyAnotherRequestThatFinishedInTheSameFrame) {
    auto first = WebRequest::Get(server.Url("/ok"));
    auto second = WebRequest::Get(server.Url("/ok"));
    int completions = 0;
    // Whichever request completes first destroys the other: if self is first, second is reset, and
    // the reverse. The running request never destroys itself here. A system that walked a list of
    // finished requests without checking for removed ones would touch a dead object next.
    auto destroyOther = [&](WebRequest& self) {
        ++completions;
        (&self == first.get() ? second : first).reset();
    };
    first->Send(destroyOther);
    second->Send(destroyOther);
    // Waiting for the count as well covers both timings: the other request may have finished in
    // the same frame or still be under way when it is destroyed.
    ASSERT_TRUE(StepUntil([&] { return completions > 0 && WebRequestSystem::Current().InFlight() == 0; }));
    driver.StepFrames(2);
    EXPECT_EQ(completions, 1);
}

TEST_F(WebRequests, AbortCompletesAtOnceAsConnectionError) {
    auto request = WebRequest::Get(server.Url("/gate"));
    int completions = 0;
    request->Send([&](WebRequest&) { ++completions; });
    // The callback runs inside Abort(), as no frame is stepped before the count is checked.
    // Destroying a request, by contrast, ends it without a callback.
    request->Abort();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request->Error(), "Request aborted");
    EXPECT_EQ(WebRequestSystem::Current().InFlight(), 0u);
}

// Takes the request by value, so it lives in the coroutine's frame: when the routine is dropped,
// the frame and the request go with it. `seen` is only a reference and must outlive the routine.
Task<void> FetchInto(std::unique_ptr<WebRequest> request, std::vector<std::string>& seen) {
    co_await request->Send();
    seen.push_back(std::to_string(request->ResponseCode()) + " " + request->Text());
}

TEST_F(WebRequests, RoutineAwaitsSendAndResumesWhenTheAnswerArrives) {
    auto object = GameObject::Create("Host");
    auto host = object->AddComponent<Host>();
    std::vector<std::string> seen;
    host->StartRoutine(FetchInto(WebRequest::Get(server.Url("/ok")), seen));
    driver.Step();
    // The routine must give the thread back at co_await; had it blocked until the answer, the text
    // would be here after one step.
    EXPECT_TRUE(seen.empty());
    ASSERT_TRUE(StepUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, (std::vector<std::string>{"200 hello"}));
}

TEST_F(WebRequests, RoutineOfADestroyedHostReleasesItsRequest) {
    auto object = GameObject::Create("Host");
    auto host = object->AddComponent<Host>();
    std::vector<std::string> seen;
    host->StartRoutine(FetchInto(WebRequest::Get(server.Url("/gate")), seen));
    ASSERT_TRUE(StepUntil([&] { return server.GateWaiters() == 1; }));
    // Ends the routine through its owner, while it is suspended on an answer that has not come.
    GameObject::Destroy(object);
    // The count is read two frames later, so the test does not require the release to happen
    // inside Destroy().
    driver.StepFrames(2);
    EXPECT_EQ(WebRequestSystem::Current().InFlight(), 0u);
    server.OpenGate();
    driver.StepFrames(3);
    EXPECT_TRUE(seen.empty());
}

TEST_F(WebRequests, SettingsAreFixedOnceSent) {
    WebRequest request(server.Url("/ok"));
    // No frame follows, so the three refusals below are checked on a request still in flight. It
    // is then destroyed before the fixture's driver and server.
    request.Send(nullptr);
    EXPECT_THROW(request.SetRequestHeader("X-A", "1"), Engine::InvalidOperationException);
    EXPECT_THROW(request.SetTimeout(5), Engine::InvalidOperationException);
    EXPECT_THROW(request.Send(nullptr), Engine::InvalidOperationException);
}

// Uses no fixture, because the driver has to end in the middle of the test while server and
// request live on.
TEST(WebRequestShutdown, RuntimeEndingAbortsRequestsInFlightWithoutACompletion) {
    LoopbackServer server;
    std::unique_ptr<WebRequest> request;
    bool completed = false;
    {
        TestDriver driver;
        request = WebRequest::Get(server.Url("/gate"));
        request->Send([&](WebRequest&) { completed = true; });
        ASSERT_TRUE(QavoTest::StepUntilWallClock(driver, [&] { return server.GateWaiters() == 1; }));
    }
    // The end of the runtime sets the same result and error as Abort(), but calls nobody back: the
    // callback's surroundings may already be going down.
    EXPECT_FALSE(completed);
    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request->Error(), "Request aborted");
    request.reset();  // after its runtime: nothing left to release
    server.OpenGate();
}

TEST(WebRequestCreation, BadUrlsFailAtCreationWithAClearMessage) {
    struct Case {
        std::string url;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"", "The request URL is empty."},
        {"127.0.0.1/ok", "The request URL has no scheme; it must start with http:// or https://."},
        {"localhost:80/ok", "The request URL has no scheme; it must start with http:// or https://."},
        {"ftp://127.0.0.1/f", "The request URL scheme \"ftp\" is not supported; use http or https."},
        {"file:///etc/passwd", "The request URL scheme \"file\" is not supported; use http or https."},
        {"http://127.0.0.1/a b", "The request URL contains a space or a control character."},
        {"http://127.0.0.1/a\r\nX-Injected: 1", "The request URL contains a space or a control character."},
        {"http://127.0.0.1/\x7f", "The request URL contains a space or a control character."},
        {"http://", "The request URL is malformed: No host part in the URL."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        try {
            WebRequest request(c.url);
            // Reached only if the constructor did not throw.
            ADD_FAILURE() << "accepted";
        } catch (const Engine::ArgumentException& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // The scheme is matched without regard to case. The request is only built, never sent, so the
    // host need not exist.
    EXPECT_NO_THROW(WebRequest("HTTPS://example.test:8443/p?q=1"));
}

TEST(WebRequestCreation, HeadersAndMethodsMustBeHttpTokensWithoutLineBreaks) {
    WebRequest request("http://127.0.0.1/");
    // Each setter checks its input at once, before any Send(); the line breaks here would
    // otherwise end the request line early.
    EXPECT_THROW(request.SetMethod("GET /x HTTP/1.1\r\n"), Engine::ArgumentException);
    EXPECT_THROW(request.SetMethod(""), Engine::ArgumentException);
    EXPECT_THROW(request.SetRequestHeader("Bad Name", "v"), Engine::ArgumentException);
    EXPECT_THROW(request.SetRequestHeader("X-A", "v\r\nX-B: w"), Engine::ArgumentException);
    EXPECT_THROW(request.SetTimeout(-1), Engine::ArgumentException);
    request.SetTimeout(30);
    // Seconds go in and milliseconds come out: 30 becomes 30000.
    EXPECT_EQ(request.TimeoutMilliseconds(), 30000);
    request.SetRequestHeader("X-A", "1");
    // Header names match without regard to case, so this replaces the value instead of adding a
    // second header; the first spelling, X-A, stays.
    request.SetRequestHeader("x-a", "2");
    EXPECT_EQ(request.RequestHeaders(), (std::vector<WebRequest::Header>{{"X-A", "2"}}));
}

// A host that runs frames only for the runtime's demand, sleeping on its sockets and timer in
// between, still sees every request through: a gated answer, a timeout and a plain one.
TEST_F(WebRequests, AHostWakingOnlyForTheDemandCompletesEveryRequest) {
    auto gated = WebRequest::Get(server.Url("/gate"));
    // Both requests wait at the same gate, but this one can end only by its timeout, because the
    // gate opens after that.
    auto timed = WebRequest::Get(server.Url("/gate"));
    timed->SetTimeoutMillisecondsForTesting(100);
    gated->Send(nullptr);
    timed->Send(nullptr);
    bool opened = false;
    int sleeps = 0;
    // Bounds the loop should a wake-up be missed; the check after the loop then fails.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!gated->IsDone() && std::chrono::steady_clock::now() < deadline) {
        // Asked anew on every turn, as each step can change the sockets, the events wanted and the
        // timer.
        const Engine::FrameDemand demand = driver.GetRuntime().Demand();
        ASSERT_FALSE(demand.Idle()) << "requests in flight, yet nothing would wake the host";
        // When a frame is wanted now, the loop steps without sleeping.
        if (!demand.now) {
            std::vector<pollfd> fds;
            for (const auto& socket : demand.sockets) {
                fds.push_back(
                    {socket.fd, static_cast<short>((socket.read ? POLLIN : 0) | (socket.write ? POLLOUT : 0)), 0});
            }
            // The longest sleep when no timer is set; a ready socket ends it sooner.
            int wait = 1000;
            if (demand.wakeAt) {
                // Rounded up, so that the host does not wake just before the timer is due: 2.3 ms
                // left gives 3. A time already past is clamped to 0, and poll then returns at
                // once.
                wait = static_cast<int>(std::clamp<long long>(
                    std::chrono::ceil<std::chrono::milliseconds>(*demand.wakeAt - std::chrono::steady_clock::now())
                        .count(),
                    0, 1000));
            }
            poll(fds.data(), fds.size(), wait);
            ++sleeps;
        }
        driver.Step();
        // Opening the gate only now keeps the other request in flight across the timeout, so the
        // demand must still wake the host for it.
        if (timed->IsDone() && !opened) {
            opened = true;
            server.OpenGate();
        }
    }
    ASSERT_TRUE(gated->IsDone());
    EXPECT_EQ(timed->Error(), "Request timeout");
    EXPECT_EQ(gated->Text(), "opened");
    // Proves that the loop did sleep; a demand that always asked for a frame now would pass every
    // check above.
    EXPECT_GT(sleeps, 0);

    auto plain = WebRequest::Get(server.Url("/ok"));
    plain->Send(nullptr);
    ASSERT_TRUE(StepUntil([&] { return plain->IsDone(); }));
    EXPECT_EQ(plain->Text(), "hello");
    // With nothing in flight the demand must fall idle again, or such a host would never rest.
    EXPECT_TRUE(driver.GetRuntime().Demand().Idle());
}

}  // namespace
