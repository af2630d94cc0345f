/*
 * Drives Engine::WebRequest from Send to its end against a loopback HTTP server, once per HTTP
 * stack. A test creates a request, sends it, then steps the driver's frames until the request is
 * done, because answers and timeouts are delivered while frames run; Abort and destruction take
 * effect without one. The server holds "/gate" requests back until OpenGate, which lets a test
 * decide what happens while a request is in flight. WebRequestSystem is state shared by the whole
 * program, so the fixtures install the stack's factory for one test and take it out again.
 * Differences between stacks come from the test parameter, not from separate tests.
 */
#include "engine/Behaviour.h"
#include "engine/Exception.h"
#include "engine/GameObject.h"
#include "testing/engine/TestDriver.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebRequestSystem.h"
#include "tests/device/engine/web/LoopbackServer.h"
#include "tests/device/engine/web/WebRequestBackendCase.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>

#include <memory>
#include <string>
#include <vector>

namespace {

using Engine::GameObject;
using Engine::Task;
using Engine::TestDriver;
using Engine::WebRequest;
using Engine::WebRequestResult;
using Engine::WebRequestSystem;
using QavoTest::LoopbackServer;

// Adds nothing to Behaviour; the routine tests need a component that can own a routine and be
// destroyed with its object.
class Host : public Engine::Behaviour {};

// Every test runs over each HTTP stack the program instantiates it with.
class WebRequests : public ::testing::TestWithParam<QavoTest::WebRequestBackendCase> {
protected:
    // Members are built before a constructor body runs, so the driver already exists when the
    // factory goes in. The factory therefore has to be in place before a request is sent, not
    // before the runtime starts.
    WebRequests() { WebRequestSystem::SetBackendFactory(GetParam().factory); }
    // The body runs before the members are destroyed, so the factory is taken out while the driver
    // still lives, and the next test starts without this one's stack.
    ~WebRequests() override { WebRequestSystem::SetBackendFactory(nullptr); }

    // Frames run until `done` holds; the wall-clock bound only stops a broken test.
    bool StepUntil(const std::function<bool()>& done) { return QavoTest::StepUntilWallClock(driver, done); }

    // Declared before the driver, so it is destroyed after it: the runtime winds down while the
    // server is still there.
    LoopbackServer server;
    TestDriver driver;
};

TEST_P(WebRequests, Answer200CarriesTheBodyAndNoError) {
    auto request = WebRequest::Get(server.Url("/ok"));
    bool completed = false;
    request->Send([&](WebRequest&) { completed = true; });
    // No frame has run yet, so Send has to return with the request still open even if the server
    // answers at once.
    EXPECT_EQ(request->Result(), WebRequestResult::InProgress);
    ASSERT_TRUE(StepUntil([&] { return completed; }));
    EXPECT_EQ(request->Result(), WebRequestResult::Success);
    EXPECT_EQ(request->ResponseCode(), 200);
    EXPECT_EQ(request->Text(), "hello");
    EXPECT_EQ(request->Error(), "");
    // Asked for in lower case here and as "Content-Type" in the status code test; both must find
    // the header, so the lookup ignores case.
    EXPECT_EQ(request->GetResponseHeader("content-type"), "text/plain");
    // A finished request leaves the in-flight count even though the request object is still alive.
    EXPECT_EQ(WebRequestSystem::Current().InFlight(), 0u);
}

// An answer with an error status is still an answer: code and body stay readable, and Error()
// gives the status line. A connection error, by contrast, reports code 0.
TEST_P(WebRequests, Answer404IsAProtocolErrorWithItsStatusLineAndBody) {
    auto request = WebRequest::Get(server.Url("/missing"));
    request->Send(nullptr);
    ASSERT_TRUE(StepUntil([&] { return request->IsDone(); }));
    EXPECT_EQ(request->Result(), WebRequestResult::ProtocolError);
    EXPECT_EQ(request->ResponseCode(), 404);
    EXPECT_EQ(request->Text(), "no such page");
    EXPECT_EQ(request->Error(), "HTTP/1.1 404 Not Found");
}

TEST_P(WebRequests, SlowAnswerPastTheTimeoutIsAConnectionErrorRequestTimeout) {
    auto request = WebRequest::Get(server.Url("/gate"));
    // The gate is never opened in this test, so the 150 ms limit is the one thing that can end the
    // request.
    request->SetTimeoutMillisecondsForTesting(150);
    request->Send(nullptr);
    ASSERT_TRUE(StepUntil([&] { return request->IsDone(); }));
    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request->Error(), "Request timeout");
    EXPECT_EQ(request->ResponseCode(), 0);
}

TEST_P(WebRequests, RefusedConnectionIsAConnectionErrorWithTheStacksDescription) {
    QavoTest::ClosedPort closed;
    auto request = WebRequest::Get("http://127.0.0.1:" + std::to_string(closed.Port()) + "/x");
    request->Send(nullptr);
    ASSERT_TRUE(StepUntil([&] { return request->IsDone(); }));
    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    // The wording belongs to the stack, so it comes from the parameter; the result, the code 0 and
    // the empty text are the same for all stacks.
    EXPECT_EQ(request->Error(), GetParam().refusedError);
    EXPECT_EQ(request->ResponseCode(), 0);
    EXPECT_EQ(request->Text(), "");
}

TEST_P(WebRequests, PostWithABodySendsItsBytesAndHeaders) {
    WebRequest request(server.Url("/echo"), "POST");
    request.SetRequestHeader("Content-Type", "application/json; charset=UTF-8");
    request.SetRequestHeader("Authorization", "Bearer abc");
    request.SetUploadData("{\"k\":\"值\"}");
    request.Send(nullptr);
    ASSERT_TRUE(StepUntil([&] { return request.IsDone(); }));
    EXPECT_EQ(request.Result(), WebRequestResult::Success);
    const auto seen = server.LastRequest();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.body, "{\"k\":\"值\"}");
    EXPECT_EQ(seen.Header("Content-Type"), "application/json; charset=UTF-8");
    EXPECT_EQ(seen.Header("Authorization"), "Bearer abc");
    // Bytes are counted, not characters: eight ASCII characters plus three UTF-8 bytes for the one
    // Chinese character make 11.
    EXPECT_EQ(seen.Header("Content-Length"), "11");
    // With "Expect: 100-continue" a client holds the body back until the server agrees to take it;
    // the body has to go out without that round trip.
    EXPECT_FALSE(seen.Header("Expect"));
}

TEST_P(WebRequests, PostWithoutABodySendsAnEmptyBodyOfNoTypeOfOurs) {
    WebRequest request(server.Url("/echo"), "POST");
    request.Send(nullptr);
    ASSERT_TRUE(StepUntil([&] { return request.IsDone(); }));
    EXPECT_EQ(request.Result(), WebRequestResult::Success);
    const auto seen = server.LastRequest();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.body, "");
    // Both sides are optionals, so nullopt in the parameter demands that the header is absent,
    // which differs from an empty value.
    EXPECT_EQ(seen.Header("Content-Type"), GetParam().emptyPostContentType);
    EXPECT_EQ(seen.Header("Content-Length"), "0");
}

TEST_P(WebRequests, UploadGoesWithWhateverMethodIsSet) {
    struct Case {
        std::string method;
        std::optional<std::string> upload;
        std::optional<std::string> contentType;
        std::optional<std::string> contentLength;
    };
    // An upload without a Content-Type of its own goes out as application/octet-stream with its
    // byte count, 2 for "{}" and 3 for "raw". Without an upload both headers must be missing,
    // which nullopt stands for.
    const std::vector<Case> cases = {
        {"GET", std::string("{}"), std::string("application/octet-stream"), std::string("2")},
        {"PUT", std::string("raw"), std::string("application/octet-stream"), std::string("3")},
        {"GET", std::nullopt, std::nullopt, std::nullopt},
        {"DELETE", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        // A stack that cannot send a body with GET has to refuse inside Send. The exception
        // reaches the caller directly, and there is no completion to wait for.
        if (c.method == "GET" && c.upload && !GetParam().sendsBodyWithGet) {
            WebRequest refused(server.Url("/echo"), c.method);
            refused.SetUploadData(*c.upload);
            EXPECT_THROW(refused.Send(nullptr), Engine::InvalidOperationException);
            continue;
        }
        WebRequest request(server.Url("/echo"), c.method);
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
        // For the GET with an upload this is the evidence that a body was announced, since its
        // bytes are not compared below.
        EXPECT_EQ(seen.Header("Content-Length"), c.contentLength);
        if (c.method != "GET") {
            EXPECT_EQ(seen.body, c.upload.value_or(""));
        }
    }
}

// The slow request is sent first and held at the gate, so a system that completed requests in the
// order they were sent would never finish the fast one.
TEST_P(WebRequests, RequestsCompleteInCompletionOrderNotStartOrder) {
    std::vector<std::string> order;
    auto slow = WebRequest::Get(server.Url("/gate"));
    auto fast = WebRequest::Get(server.Url("/ok"));
    slow->Send([&](WebRequest&) { order.push_back("slow"); });
    fast->Send([&](WebRequest&) { order.push_back("fast"); });
    ASSERT_TRUE(StepUntil([&] { return fast->IsDone(); }));
    EXPECT_FALSE(slow->IsDone());
    // Opened only after the fast request is done, which makes the order certain rather than a
    // matter of timing.
    server.OpenGate();
    ASSERT_TRUE(StepUntil([&] { return slow->IsDone(); }));
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
    EXPECT_EQ(slow->Text(), "opened");
}

TEST_P(WebRequests, RequestDestroyedInFlightIsAbortedAndReleasedWithoutACompletion) {
    bool completed = false;
    auto request = WebRequest::Get(server.Url("/gate"));
    request->Send([&](WebRequest&) { completed = true; });
    // Waits until the request has reached the server, so that the reset below hits a live exchange
    // and not one that has yet to connect.
    ASSERT_TRUE(StepUntil([&] { return server.GateWaiters() == 1; }));
    EXPECT_EQ(WebRequestSystem::Current().InFlight(), 1u);
    request.reset();
    // Checked without a frame in between: the destructor itself has to give up the transfer.
    EXPECT_EQ(WebRequestSystem::Current().InFlight(), 0u);
    // Lets the late answer go and runs a few frames, so a callback wrongly kept for the destroyed
    // request would have its chance to run.
    server.OpenGate();
    driver.StepFrames(3);
    EXPECT_FALSE(completed);
}

TEST_P(WebRequests, CompletionMayDestroyAnotherRequestThatFinishedInTheSameFrame) {
    auto first = WebRequest::Get(server.Url("/ok"));
    auto second = WebRequest::Get(server.Url("/ok"));
    int completions = 0;
    // Whichever request completes first destroys the other one. If both answers are ready in one
    // frame, the system is still working through its finished requests when one of them vanishes,
    // so it must not touch that one afterwards. The count stays 1 in either order.
    auto destroyOther = [&](WebRequest& self) {
        ++completions;
        (&self == first.get() ? second : first).reset();
    };
    first->Send(destroyOther);
    second->Send(destroyOther);
    // Both halves are needed: a completion shows that the callback ran, and an empty in-flight
    // count shows that the destroyed request is gone too.
    ASSERT_TRUE(StepUntil([&] { return completions > 0 && WebRequestSystem::Current().InFlight() == 0; }));
    driver.StepFrames(2);
    EXPECT_EQ(completions, 1);
}

TEST_P(WebRequests, AbortCompletesAtOnceAsConnectionError) {
    auto request = WebRequest::Get(server.Url("/gate"));
    int completions = 0;
    request->Send([&](WebRequest&) { ++completions; });
    request->Abort();
    // No frame has run, so Abort itself calls the completion before it returns. Destroying a
    // request, in contrast, drops the callback silently.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request->Error(), "Request aborted");
    EXPECT_EQ(WebRequestSystem::Current().InFlight(), 0u);
}

// The request is taken by value and so lives in the coroutine's frame: when the routine is
// destroyed while waiting, the request goes with it. `seen` is a reference, so the caller's vector
// must outlive the routine.
Task<void> FetchInto(std::unique_ptr<WebRequest> request, std::vector<std::string>& seen) {
    co_await request->Send();
    seen.push_back(std::to_string(request->ResponseCode()) + " " + request->Text());
}

TEST_P(WebRequests, RoutineAwaitsSendAndResumesWhenTheAnswerArrives) {
    auto object = GameObject::Create("Host");
    auto host = object->AddComponent<Host>();
    std::vector<std::string> seen;
    host->StartRoutine(FetchInto(WebRequest::Get(server.Url("/ok")), seen));
    driver.Step();
    // One frame must not be enough to resume the routine; it has to stay suspended until the
    // answer is in, and only then does it append "200 hello".
    EXPECT_TRUE(seen.empty());
    ASSERT_TRUE(StepUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, (std::vector<std::string>{"200 hello"}));
}

TEST_P(WebRequests, RoutineOfADestroyedHostReleasesItsRequest) {
    auto object = GameObject::Create("Host");
    auto host = object->AddComponent<Host>();
    std::vector<std::string> seen;
    host->StartRoutine(FetchInto(WebRequest::Get(server.Url("/gate")), seen));
    ASSERT_TRUE(StepUntil([&] { return server.GateWaiters() == 1; }));
    // Destroying the object ends the host's routine, whose frame owns the request, so the request
    // is released as well. Two frames are allowed for that before the count is checked.
    GameObject::Destroy(object);
    driver.StepFrames(2);
    EXPECT_EQ(WebRequestSystem::Current().InFlight(), 0u);
    server.OpenGate();
    driver.StepFrames(3);
    EXPECT_TRUE(seen.empty());
}

// Send freezes the request at once: no frame is run before the setters and a second Send are
// expected to throw.
TEST_P(WebRequests, SettingsAreFixedOnceSent) {
    WebRequest request(server.Url("/ok"));
    request.Send(nullptr);
    EXPECT_THROW(request.SetRequestHeader("X-A", "1"), Engine::InvalidOperationException);
    EXPECT_THROW(request.SetTimeout(5), Engine::InvalidOperationException);
    EXPECT_THROW(request.Send(nullptr), Engine::InvalidOperationException);
}

// A fixture without a driver, because its test has to end the runtime itself while the server and
// the request live on.
class WebRequestShutdown : public ::testing::TestWithParam<QavoTest::WebRequestBackendCase> {
protected:
    WebRequestShutdown() { WebRequestSystem::SetBackendFactory(GetParam().factory); }
    ~WebRequestShutdown() override { WebRequestSystem::SetBackendFactory(nullptr); }

    LoopbackServer server;
};

TEST_P(WebRequestShutdown, RuntimeEndingAbortsRequestsInFlightWithoutACompletion) {
    // Declared outside the block so that it outlives the driver created inside.
    std::unique_ptr<WebRequest> request;
    bool completed = false;
    {
        TestDriver driver;
        request = WebRequest::Get(server.Url("/gate"));
        request->Send([&](WebRequest&) { completed = true; });
        ASSERT_TRUE(QavoTest::StepUntilWallClock(driver, [&] { return server.GateWaiters() == 1; }));
    }
    // The ending runtime marks the request as aborted, just as Abort does, but must not run the
    // callback, which could reach into a runtime that is going away.
    EXPECT_FALSE(completed);
    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request->Error(), "Request aborted");
    request.reset();  // after its runtime: nothing left to release
    server.OpenGate();
}

// A host that runs frames only for the runtime's demand, sleeping on its sockets and timer in
// between, still sees every request through: a gated answer, a timeout and a plain one.
TEST_P(WebRequests, AHostWakingOnlyForTheDemandCompletesEveryRequest) {
    auto gated = WebRequest::Get(server.Url("/gate"));
    auto timed = WebRequest::Get(server.Url("/gate"));
    timed->SetTimeoutMillisecondsForTesting(100);
    gated->Send(nullptr);
    timed->Send(nullptr);
    bool opened = false;
    int sleeps = 0;
    // Bounds the loop, so a wake-up that never leads to an answer fails at the IsDone check below
    // instead of hanging the program.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!gated->IsDone() && std::chrono::steady_clock::now() < deadline) {
        // Read again on each pass, since a frame can change the sockets and the timer the runtime
        // waits for.
        const Engine::FrameDemand demand = driver.GetRuntime().Demand();
        ASSERT_FALSE(demand.Idle()) << "requests in flight, yet nothing would wake the host";
        // When a frame is wanted right away the sleep is skipped. Otherwise the sockets become
        // poll entries, each asking just for the directions the runtime named.
        if (!demand.now) {
            std::vector<pollfd> fds;
            for (const auto& socket : demand.sockets) {
                fds.push_back(
                    {socket.fd, static_cast<short>((socket.read ? POLLIN : 0) | (socket.write ? POLLOUT : 0)), 0});
            }
            int wait = 1000;
            if (demand.wakeAt) {
                // Rounded up, so that 99.3 ms becomes 100 and the host does not wake just before
                // the timer is due. The lower bound turns an overdue time into 0, since poll takes
                // a negative wait as endless; the upper bound cuts a wait of 5 s to 1000 ms.
                wait = static_cast<int>(std::clamp<long long>(
                    std::chrono::ceil<std::chrono::milliseconds>(*demand.wakeAt - std::chrono::steady_clock::now())
                        .count(),
                    0, 1000));
            }
            poll(fds.data(), fds.size(), wait);
            ++sleeps;
        }
        driver.Step();
        // Both requests wait at the gate, so it stays shut until the timed one has run into its
        // 100 ms limit; opening it sooner could answer that one as well.
        if (timed->IsDone() && !opened) {
            opened = true;
            server.OpenGate();
        }
    }
    ASSERT_TRUE(gated->IsDone());
    EXPECT_EQ(timed->Error(), "Request timeout");
    EXPECT_EQ(gated->Text(), "opened");
    // Shows that the host really slept at least once, and was not kept going purely by demands for
    // an immediate frame.
    EXPECT_GT(sleeps, 0);

    auto plain = WebRequest::Get(server.Url("/ok"));
    plain->Send(nullptr);
    ASSERT_TRUE(StepUntil([&] { return plain->IsDone(); }));
    EXPECT_EQ(plain->Text(), "hello");
    // With nothing in flight the runtime must ask for no further frame, or an on-demand host would
    // keep waking for nothing.
    EXPECT_TRUE(driver.GetRuntime().Demand().Idle());
}

TEST_P(WebRequests, StatusCodesArriveWithTheirBodyAndResult) {
    struct Case {
        int status;
        WebRequestResult result;
        std::string error;
    };
    // The 2xx codes count as success with an empty error, the 4xx and 5xx codes as protocol errors
    // whose text is the full status line. The body and its type must arrive in both cases.
    const std::vector<Case> cases = {
        {200, WebRequestResult::Success, ""},
        {201, WebRequestResult::Success, ""},
        {400, WebRequestResult::ProtocolError, "HTTP/1.1 400 Bad Request"},
        {403, WebRequestResult::ProtocolError, "HTTP/1.1 403 Forbidden"},
        {500, WebRequestResult::ProtocolError, "HTTP/1.1 500 Internal Server Error"},
        {503, WebRequestResult::ProtocolError, "HTTP/1.1 503 Service Unavailable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        const std::string path = "/status" + std::to_string(c.status);
        server.SetReply(path, {c.status, "body " + std::to_string(c.status), "application/json"});
        auto request = WebRequest::Get(server.Url(path));
        request->Send(nullptr);
        ASSERT_TRUE(StepUntil([&] { return request->IsDone(); }));
        EXPECT_EQ(request->Result(), c.result);
        EXPECT_EQ(request->ResponseCode(), c.status);
        EXPECT_EQ(request->Text(), "body " + std::to_string(c.status));
        EXPECT_EQ(request->Error(), c.error);
        EXPECT_EQ(request->GetResponseHeader("Content-Type"), "application/json");
    }
}

TEST_P(WebRequests, RedirectsAreFollowedToTheFinalAnswer) {
    // Two hops in two forms: the first target is a bare path to be resolved against the current
    // URL, the second a full URL.
    server.SetRedirect("/old", "/hop");
    server.SetRedirect("/hop", server.Url("/ok"));
    auto request = WebRequest::Get(server.Url("/old"));
    request->Send(nullptr);
    ASSERT_TRUE(StepUntil([&] { return request->IsDone(); }));
    EXPECT_EQ(request->Result(), WebRequestResult::Success);
    EXPECT_EQ(request->ResponseCode(), 200);
    EXPECT_EQ(request->Text(), "hello");
    EXPECT_EQ(server.LastRequest().path, "/ok");
}

TEST_P(WebRequests, LargeBodiesGoBothWaysWhole) {
    std::string upload(3 * 1024 * 1024 + 17, '\0');
    for (std::size_t i = 0; i < upload.size(); ++i) {
        // Since 251 is prime, the pattern runs through 251 different values before it repeats: 0,
        // 138, 25 and so on. That length shares no factor with power-of-two buffer sizes, so a
        // block lost or swapped at such a boundary shows up in the comparison.
        upload[i] = static_cast<char>((i * 7919) % 251);
    }
    std::string download(2 * 1024 * 1024 + 5, 'x');
    // Marks the last byte, so an end that was cut off or overwritten is noticed among the equal
    // ones.
    download.back() = '!';
    server.SetReply("/big", {200, download, "application/octet-stream"});
    WebRequest request(server.Url("/big"), "PUT");
    request.SetUploadData(upload);
    request.Send(nullptr);
    ASSERT_TRUE(StepUntil([&] { return request.IsDone(); }));
    EXPECT_EQ(request.Result(), WebRequestResult::Success);
    // Compared inside EXPECT_TRUE, so a mismatch does not print megabytes of binary data.
    EXPECT_TRUE(server.LastRequest().body == upload);
    EXPECT_EQ(request.Text().size(), download.size());
    EXPECT_TRUE(request.Text() == download);
}

TEST_P(WebRequests, HeadersGoOutAsSetAndComeBackAsAnswered) {
    WebRequest request(server.Url("/echo"), "DELETE");
    request.SetRequestHeader("X-Token", "t 1");
    request.SetRequestHeader("Accept-Language", "zh-TW");
    // The same header in another spelling replaces the first value, so the server must see "t 2"
    // under X-Token.
    request.SetRequestHeader("x-token", "t 2");
    request.Send(nullptr);
    ASSERT_TRUE(StepUntil([&] { return request.IsDone(); }));
    const auto seen = server.LastRequest();
    EXPECT_EQ(seen.method, "DELETE");
    EXPECT_EQ(seen.Header("X-Token"), "t 2");
    EXPECT_EQ(seen.Header("Accept-Language"), "zh-TW");
    EXPECT_EQ(request.GetResponseHeader("content-length"), "6");
    EXPECT_EQ(request.Text(), "echoed");
}

TEST_P(WebRequests, PatchGoesWithItsBodyWhereTheStackKnowsIt) {
    WebRequest request(server.Url("/echo"), "PATCH");
    request.SetUploadData("{\"a\":1}");
    request.Send(nullptr);
    ASSERT_TRUE(StepUntil([&] { return request.IsDone(); }));
    if (GetParam().knowsPatch) {
        EXPECT_EQ(request.Result(), WebRequestResult::Success);
        EXPECT_EQ(server.LastRequest().method, "PATCH");
        EXPECT_EQ(server.LastRequest().body, "{\"a\":1}");
    } else {
        // An unknown method does not throw from Send, unlike a refused GET body. It ends as a
        // connection error that names the method, and nothing may have reached the server.
        EXPECT_EQ(request.Result(), WebRequestResult::ConnectionError);
        EXPECT_NE(request.Error().find("PATCH"), std::string::npos) << request.Error();
        EXPECT_TRUE(server.Requests().empty());
    }
}

TEST_P(WebRequests, HeadAsksForTheHeadersOnly) {
    WebRequest request(server.Url("/ok"), "HEAD");
    request.Send(nullptr);
    ASSERT_TRUE(StepUntil([&] { return request.IsDone(); }));
    EXPECT_EQ(request.Result(), WebRequestResult::Success);
    EXPECT_EQ(request.ResponseCode(), 200);
    // A GET of the same path brings "hello"; for HEAD the answer counts as a success with no text.
    EXPECT_EQ(request.Text(), "");
    EXPECT_EQ(server.LastRequest().method, "HEAD");
}

// The case name becomes the last part of the test name, so it must be unique and made of
// characters GoogleTest accepts there, such as letters and digits.
INSTANTIATE_TEST_SUITE_P(Backends, WebRequests, ::testing::ValuesIn(QavoTest::WebRequestBackendCases()),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Backends, WebRequestShutdown, ::testing::ValuesIn(QavoTest::WebRequestBackendCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
