// Requests per second and latency of the sandbox's validation and payment creation, from
// concurrent clients over loopback.

#include "bench/sandbox/Percentile.h"

#include <httplib.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "sandbox/SandboxServer.h"

namespace {

using Sandbox::Json;

constexpr int MAX_THREADS = 64;

Sandbox::SandboxServer& Server() {
    static Sandbox::SandboxServer server([] {
        Sandbox::SandboxOptions options;
        options.threads = 16;
        return options;
    }());
    return server;
}

std::unique_ptr<httplib::Client> NewClient(bool keepAlive) {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", Server().Port());
    client->set_keep_alive(keepAlive);
    client->set_tcp_nodelay(true);
    return client;
}

std::string SignIn(httplib::Client& client, int thread) {
    const Json body = {{"merchantId", "sandbox-merchant"},
                       {"serviceId", "sandbox-service"},
                       {"user", "bench" + std::to_string(thread)}};
    const auto answer = client.Post("/api/sandbox/login", body.dump(), "application/json");
    return answer ? Json::parse(answer->body)["data"]["token"].get<std::string>() : std::string();
}

std::string ValidateBody(const std::string& token) {
    return Json{{"merchantId", "sandbox-merchant"}, {"serviceId", "sandbox-service"}, {"token", token}}.dump();
}

std::string PaymentBody(const std::string& token) {
    return Json{{"merchantId", "sandbox-merchant"},
                {"serviceId", "sandbox-service"},
                {"token", token},
                {"orderId", "bench-order"},
                {"callbackUrl", "https://game.example/callback"},
                {"message", ""},
                {"currency", "USD"},
                {"languageCode", "en"},
                {"hideLogo", false},
                {"item", Json{{"itemId", "gem"},
                              {"itemName", "Gem"},
                              {"unitPrice", 0.99},
                              {"quantity", 1},
                              {"imageUrl", ""},
                              {"description", ""}}}}
        .dump();
}

// Each thread's latencies in microseconds; thread 0 reads them all after the run's closing
// barrier.
std::vector<std::vector<double>> g_latencies(MAX_THREADS);

void Run(benchmark::State& state, const char* path, std::string (*makeBody)(const std::string&), bool keepAlive) {
    const auto thread = static_cast<std::size_t>(state.thread_index());
    auto client = NewClient(keepAlive);
    const auto body = makeBody(SignIn(*client, state.thread_index()));
    auto& latencies = g_latencies.at(thread);
    latencies.clear();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto answer = client->Post(path, body, "application/json");
        latencies.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (!answer || answer->status != 200) {
            state.SkipWithError("request failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    if (thread == 0) {
        std::vector<double> all;
        for (int t = 0; t < state.threads(); ++t) {
            all.insert(all.end(), g_latencies[static_cast<std::size_t>(t)].begin(),
                       g_latencies[static_cast<std::size_t>(t)].end());
        }
        state.counters["p50_us"] = Bench::Percentile(all, 0.50);
        state.counters["p99_us"] = Bench::Percentile(all, 0.99);
    }
}

void BM_Validate(benchmark::State& state) {
    Run(state, "/api/auth/validate", ValidateBody, true);
}
void BM_CreatePayment(benchmark::State& state) {
    Run(state, "/api/payment/create", PaymentBody, true);
}
// A client that opens a connection per request, as httplib's client does by default.
void BM_ValidateNewConnections(benchmark::State& state) {
    Run(state, "/api/auth/validate", ValidateBody, false);
}

BENCHMARK(BM_Validate)->Threads(1)->Threads(4)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_CreatePayment)->Threads(1)->Threads(4)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_ValidateNewConnections)->Threads(4)->UseRealTime()->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("cores", std::to_string(std::thread::hardware_concurrency()));
    Server();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
