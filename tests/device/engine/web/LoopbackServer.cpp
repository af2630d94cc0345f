/*
 * Runs a real HTTP server on the loopback interface so that web request tests can control the
 * answers and inspect what arrived. The constructor binds a port, starts the listening thread and
 * returns once it runs; each request then goes through State::Serve, which records it and picks
 * the reply. Test thread and server threads meet in State, whose mutex covers the replies,
 * redirects, records and gate. ClosedPort offers an address that refuses connections, and
 * StepUntilWallClock ties engine frames to real network time.
 */
#include "tests/device/engine/web/LoopbackServer.h"

#include "engine/web/WebRequestSystem.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace QavoTest {
namespace {

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    // The size check comes first because std::equal reads as many characters from b as a has. The
    // casts matter since tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

struct LoopbackServer::State {
    httplib::Server server;
    std::thread thread;
    int port = 0;

    // Guards the gate fields, the maps and the request list below. The port is not covered: it is
    // set before the thread starts and does not change afterwards.
    mutable std::mutex mutex;
    std::condition_variable gateChanged;
    bool gateOpen = false;
    bool stopping = false;
    int gateWaiters = 0;
    std::map<std::string, Reply> replies;
    std::map<std::string, std::string> redirects;
    std::vector<Recorded> requests;

    void Record(const httplib::Request& request) {
        Recorded recorded;
        recorded.method = request.method;
        recorded.path = request.path;
        recorded.target = request.target;
        recorded.body = request.body;
        for (const auto& [name, value] : request.headers) {
            // httplib adds these itself; they were not sent.
            if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") {
                continue;
            }
            recorded.headers.emplace_back(name, value);
        }
        // The copy is built before locking, so the mutex is held just for the append.
        std::lock_guard lock(mutex);
        requests.push_back(std::move(recorded));
    }

    void Serve(const httplib::Request& request, httplib::Response& response) {
        // Recording comes before the answer, so a request held at the gate is already visible in
        // Requests().
        Record(request);
        if (request.path == "/gate") {
            std::unique_lock lock(mutex);
            ++gateWaiters;
            gateChanged.notify_all();
            // Waiting releases the mutex, which lets OpenGate and GateWaiters in. The condition is
            // checked before sleeping, so an open gate passes at once, and "stopping" frees the
            // handler during destruction.
            gateChanged.wait(lock, [&] { return gateOpen || stopping; });
            --gateWaiters;
            gateChanged.notify_all();
            response.set_content("opened", "text/plain");
            return;
        }
        Reply reply;
        {
            std::lock_guard lock(mutex);
            // A redirect wins over a reply set for the same path, and a set reply wins over the
            // built-in answers. Neither affects /gate, which has returned by now.
            if (auto moved = redirects.find(request.path); moved != redirects.end()) {
                response.status = 302;
                response.set_header("Location", moved->second);
                return;
            }
            if (auto found = replies.find(request.path); found != replies.end()) {
                // Copied so that the response can be filled after the lock is released, whatever
                // SetReply does meanwhile.
                reply = found->second;
            } else if (request.path == "/ok") {
                reply = {200, "hello", "text/plain"};
            } else if (request.path == "/missing") {
                reply = {404, "no such page", "text/plain"};
            } else {
                reply = {200, "echoed", "text/plain"};
            }
        }
        response.status = reply.status;
        response.set_content(reply.body, reply.contentType.c_str());
    }
};

std::optional<std::string> LoopbackServer::Recorded::Header(const std::string& name) const {
    for (const auto& [existing, value] : headers) {
        // The first match is returned; a header sent several times has its later values only in
        // the list.
        if (EqualsIgnoreCase(existing, name)) {
            return value;
        }
    }
    return std::nullopt;
}

LoopbackServer::LoopbackServer() : m_state(std::make_unique<State>()) {
    State& state = *m_state;
    // Handlers refer to the heap-allocated State, which stays in place until the destructor has
    // joined the thread.
    auto serve = [&state](const httplib::Request& request, httplib::Response& response) {
        state.Serve(request, response);
    };
    const std::string any = ".*";
    state.server.Get(any, serve)
        .Post(any, serve)
        .Put(any, serve)
        .Patch(any, serve)
        .Delete(any, serve)
        .Options(any, serve);
    state.server.set_keep_alive_timeout(1);
    // Headers and body go in separate writes; without this each answer waits on a delayed ACK.
    state.server.set_tcp_nodelay(true);
    // Binding before the thread starts makes the port known here and lets a failure throw while
    // there is no thread to join.
    state.port = state.server.bind_to_any_port("127.0.0.1");
    if (state.port <= 0) {
        throw std::runtime_error("The loopback server could not bind a port.");
    }
    state.thread = std::thread([&state] { state.server.listen_after_bind(); });
    // Wait for the accept loop, so that a caller can connect at once and the destructor's stop()
    // finds a running server.
    while (!state.server.is_running()) {
        std::this_thread::yield();
    }
}

LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard lock(m_state->mutex);
        // Handlers blocked at the gate must be released before the join, because the listening
        // thread does not finish while a handler is still running.
        m_state->stopping = true;
    }
    m_state->gateChanged.notify_all();
    m_state->server.stop();
    m_state->thread.join();
}

int LoopbackServer::Port() const {
    return m_state->port;
}

std::string LoopbackServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_state->port) + path;
}

void LoopbackServer::SetReply(const std::string& path, Reply reply) {
    std::lock_guard lock(m_state->mutex);
    m_state->replies[path] = std::move(reply);
}

void LoopbackServer::SetRedirect(const std::string& path, const std::string& location) {
    std::lock_guard lock(m_state->mutex);
    m_state->redirects[path] = location;
}

void LoopbackServer::OpenGate() {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->gateOpen = true;
    }
    m_state->gateChanged.notify_all();
}

void LoopbackServer::CloseGate() {
    std::lock_guard lock(m_state->mutex);
    // A waiter rechecks the flag after waking, so closing right after OpenGate can keep a request
    // that has not yet rechecked waiting.
    m_state->gateOpen = false;
}

// Lets a test wait until a request has really reached the gate before it acts, for example by
// cancelling or opening.
int LoopbackServer::GateWaiters() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->gateWaiters;
}

std::vector<LoopbackServer::Recorded> LoopbackServer::Requests() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->requests;
}

LoopbackServer::Recorded LoopbackServer::LastRequest() const {
    std::lock_guard lock(m_state->mutex);
    if (m_state->requests.empty()) {
        // This failure does not end the function, so an empty record is returned and the caller
        // carries on with it.
        ADD_FAILURE() << "The loopback server received no request.";
        return {};
    }
    return m_state->requests.back();
}

ClosedPort::ClosedPort() {
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free one; getsockname below reads back which it was.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("Could not reserve a closed port.");
    }
    m_port = ntohs(address.sin_port);
}

ClosedPort::~ClosedPort() {
    if (m_socket >= 0) {
        ::close(m_socket);
    }
}

bool StepUntilWallClock(Engine::TestDriver& driver, const std::function<bool()>& done,
                        std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // The condition is tested before the deadline, so nothing is stepped if it already holds, and
    // a success in the last frame still counts.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        auto& system = Engine::WebRequestSystem::Current();
        if (system.InFlight() > 0) {
            // Sleeps up to 5 ms for network activity instead of spinning through frames; the Step
            // below then lets the engine act on what arrived.
            system.WaitForActivity(std::chrono::milliseconds(5));
        } else {
            std::this_thread::yield();
        }
        driver.Step();
    }
    return true;
}

}  // namespace QavoTest
