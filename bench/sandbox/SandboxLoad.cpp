// The standalone sandbox under load beside slow clients: 50 clients with kept-alive
// connections run the game's calls for 20 s (QAVO_LOAD_SECONDS) while 100 connections send
// their headers a byte a second, reopened whenever the server ends them. Loopback only.
// QAVO_LOAD_SANDBOX=<binary> measures another build of it instead.
// Reports requests per second, p50/p99 latency and the server's peak memory, and fails when a
// request failed or a payment, event or record was lost.

#include "bench/sandbox/Percentile.h"

#include <httplib.h>
#include <signal.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "sandbox/JsonBody.h"
#include "tests/standins/sandbox/RawConnection.h"
#include "testing/support/ChildProcess.h"

namespace {

using Sandbox::Json;
using Clock = std::chrono::steady_clock;

constexpr int CLIENTS = 50;
constexpr int SLOW_CONNECTIONS = 100;

// The sandbox under test: this build's, or QAVO_LOAD_SANDBOX to compare another build.
class LoadedSandbox {
public:
    LoadedSandbox() : m_process({Binary(), "--quiet"}, {.stopSignal = SIGTERM}) {
        const auto url = m_process.FirstLine();
        m_port = std::stoi(url.substr(url.rfind(':') + 1));
    }
    int Port() const { return m_port; }
    // VmHWM: the most resident memory the server has had, in MiB.
    double PeakMiB() const {
        std::ifstream status("/proc/" + std::to_string(m_process.Pid()) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmHWM:", 0) == 0) {
                return std::stod(line.substr(6)) / 1024.0;
            }
        }
        return 0;
    }

private:
    static std::string Binary() {
        const char* other = std::getenv("QAVO_LOAD_SANDBOX");
        return other != nullptr ? other : QAVO_SANDBOX_BINARY;
    }

    TestSupport::ChildProcess m_process;
    int m_port = 0;
};

Json Ids() {
    return Json{{"merchantId", "sandbox-merchant"}, {"serviceId", "sandbox-service"}};
}

struct ClientTally {
    std::vector<double> latenciesMs;
    long failures = 0;
    long payments = 0;
    long events = 0;
    long tracks = 0;
};

void RunClient(int port, int index, Clock::time_point end, ClientTally& tally) {
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);  // as the SDK's clients do; else Nagle holds each body back
    client.set_read_timeout(10, 0);
    const auto timed = [&](const char* path, const std::string& body, const httplib::Headers& headers = {}) {
        const auto start = Clock::now();
        auto answer = client.Post(path, headers, body, "application/json");
        tally.latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!answer || answer->status != 200) {
            ++tally.failures;
            return Json();
        }
        return Json::parse(answer->body, nullptr, false);
    };
    auto login = Ids();
    login["user"] = "load" + std::to_string(index);
    const auto signedIn = timed("/api/sandbox/login", login.dump());
    if (!signedIn.is_object() || !signedIn["data"].is_object()) {
        return;
    }
    const auto token = signedIn["data"]["token"].get<std::string>();
    auto validate = Ids();
    validate["token"] = token;
    auto payment = Ids();
    payment["token"] = token;
    payment["orderId"] = "load-order";
    payment["currency"] = "USD";
    payment["item"] = Json{{"itemId", "gem"}, {"itemName", "Gem"}, {"unitPrice", 0.99}, {"quantity", 1}};
    auto event = Ids();
    event["token"] = token;
    event["event"] = "levelAchieved";
    const auto track = Json{{"eventName", "load"}}.dump();
    const httplib::Headers bearer = {{"Authorization", "Bearer sandbox-service-token"}};
    while (Clock::now() < end) {
        const auto valid = timed("/api/auth/validate", validate.dump());
        if (valid.is_object() && valid["code"] != 0) {
            ++tally.failures;
        }
        if (const auto created = timed("/api/payment/create", payment.dump()); created.is_object()) {
            created["code"] == 1 ? ++tally.payments : ++tally.failures;
        }
        if (const auto recorded = timed("/api/analytics/event", event.dump()); recorded.is_object()) {
            recorded["code"] == 0 ? ++tally.events : ++tally.failures;
        }
        if (const auto stored = timed("/cps/track", track, bearer); stored.is_object()) {
            stored["code"] == 0 ? ++tally.tracks : ++tally.failures;
        }
    }
}

// Keeps SLOW_CONNECTIONS connections open, each sending a header byte a second.
void RunSlowClients(int port, std::atomic<bool>& stop, std::atomic<long>& reopened) {
    std::vector<std::unique_ptr<SandboxTest::RawConnection>> slow;
    for (int i = 0; i < SLOW_CONNECTIONS; ++i) {
        slow.push_back(std::make_unique<SandboxTest::RawConnection>(port));
        slow.back()->Send("POST /api/sandbox/login HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
    }
    while (!stop) {
        for (auto& connection : slow) {
            if (!connection->Send("a")) {
                connection = std::make_unique<SandboxTest::RawConnection>(port);
                connection->Send("POST /api/sandbox/login HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
                ++reopened;
            }
        }
        for (int i = 0; i < 10 && !stop; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}

void BM_LoadBesideSlowClients(benchmark::State& state) {
    const char* secondsText = std::getenv("QAVO_LOAD_SECONDS");
    const int seconds = std::clamp(secondsText ? std::atoi(secondsText) : 20, 1, 120);
    for (auto _ : state) {
        LoadedSandbox sandbox;
        std::atomic<bool> stop{false};
        std::atomic<long> reopened{0};
        std::thread slow([&] { RunSlowClients(sandbox.Port(), stop, reopened); });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the slow connections are in
        std::vector<ClientTally> tallies(CLIENTS);
        const auto start = Clock::now();
        const auto end = start + std::chrono::seconds(seconds);
        std::vector<std::thread> clients;
        for (int i = 0; i < CLIENTS; ++i) {
            clients.emplace_back([&, i] { RunClient(sandbox.Port(), i, end, tallies[static_cast<std::size_t>(i)]); });
        }
        for (auto& client : clients) {
            client.join();
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        stop = true;
        slow.join();

        ClientTally total;
        for (auto& tally : tallies) {
            total.latenciesMs.insert(total.latenciesMs.end(), tally.latenciesMs.begin(), tally.latenciesMs.end());
            total.failures += tally.failures;
            total.payments += tally.payments;
            total.events += tally.events;
            total.tracks += tally.tracks;
        }
        httplib::Client client("127.0.0.1", sandbox.Port());
        client.set_read_timeout(10, 0);
        const auto statusAnswer = client.Get("/api/status");
        const auto status = statusAnswer ? Json::parse(statusAnswer->body) : Json();
        const auto kept = [&](const char* kind) {
            if (!status.is_object()) {
                return -1L;
            }
            const auto dropped = status.value("dropped", Json::object());
            return static_cast<long>(status[kind].size()) + dropped.value(kind, 0L);
        };
        const long lost =
            (total.payments - kept("payments")) + (total.events - kept("events")) + (total.tracks - kept("tracks"));
        state.counters["requests_per_s"] = static_cast<double>(total.latenciesMs.size()) / elapsed;
        state.counters["p50_ms"] = Bench::Percentile(total.latenciesMs, 0.50);
        state.counters["p99_ms"] = Bench::Percentile(total.latenciesMs, 0.99);
        state.counters["server_peak_MiB"] = sandbox.PeakMiB();
        state.counters["requests"] = static_cast<double>(total.latenciesMs.size());
        state.counters["failures"] = static_cast<double>(total.failures);
        state.counters["lost"] = static_cast<double>(lost);
        state.counters["slow_reopened"] = static_cast<double>(reopened.load());
        std::fprintf(stderr,
                     "load: %ld requests in %.1f s (%.0f/s), p50 %.2f ms, p99 %.2f ms, %ld failed, %ld lost, "
                     "server peak %.1f MiB, slow connections reopened %ld\n",
                     static_cast<long>(total.latenciesMs.size()), elapsed,
                     static_cast<double>(total.latenciesMs.size()) / elapsed, state.counters["p50_ms"].value,
                     state.counters["p99_ms"].value, total.failures, lost, sandbox.PeakMiB(), reopened.load());
        if (!status.is_object()) {
            state.SkipWithError("the status page did not answer");
        } else if (total.failures != 0 || lost != 0) {
            state.SkipWithError("requests failed or records were lost");
        }
    }
}
BENCHMARK(BM_LoadBesideSlowClients)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
