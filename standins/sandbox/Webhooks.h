#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sandbox/JsonBody.h"
#include "sandbox/Records.h"
#include "sandbox/Result.h"

namespace Sandbox {

// Tells a game server how its payment ended: a signed POST of the outcome to the order's
// callbackUrl, retried with back-off, every attempt kept for the dashboard.
//
// Only http(s) URLs whose host is loopback (127.0.0.0/8, [::1], localhost) or named in
// `allowedHosts` are called; a loopback name is never looked up but pinned to 127.0.0.1, so
// neither a game nor a DNS answer can point the sandbox at another machine. Redirects are
// not followed and proxies from the environment are not used. The sandbox's own port on
// loopback is never called, and every delivery says it is one (DELIVERY_HEADER), so that
// the sandbox's routes refuse one that reached them all the same.
class Webhooks {
public:
    struct Settings {
        std::string secret;  // HMAC-SHA256 key
        std::vector<std::string> allowedHosts;
        int maxAttempts = 5;
        int firstRetryMs = 1000;  // doubled after each failed attempt
        int timeoutMs = 5000;     // per attempt
        // The outcome of each attempt as a line for the inspector, with the page message that
        // created the payment; never the secret.
        std::function<void(const std::string& line, std::optional<std::uint64_t> requestId)> report;
    };

    // Where a callback URL may lead: the URL and, for a loopback name, the address it is pinned to.
    struct Target {
        std::string url;
        std::string host;
        int port = 0;
        std::string pinnedAddress;  // "" for an allowed host, resolved as usual
    };

    static constexpr std::size_t KEPT = 200;
    static constexpr const char* DELIVERY_HEADER = "X-Qavo-Delivery";

    explicit Webhooks(Settings settings);
    ~Webhooks();
    Webhooks(const Webhooks&) = delete;
    Webhooks& operator=(const Webhooks&) = delete;

    // Queues the delivery of a settled payment's outcome; nothing when it has no callbackUrl.
    void Send(const PaymentRecord& payment);
    // {"secret":..} is not part of this: [{"deliveryId","paymentId","url","outcome","state","body","attempts":[..]}..]
    Json Deliveries() const;
    std::uint64_t Dropped() const;
    void Reset();
    void Stop();
    // The sandbox's own port, once it is listening: loopback URLs with it are refused.
    void SetOwnPort(int port) { m_ownPort = port; }

    const std::string& Secret() const { return m_settings.secret; }
    const std::vector<std::string>& AllowedHosts() const { return m_settings.allowedHosts; }

    // "sha256=<64 lower-case hex digits>" of HMAC-SHA256(secret, body).
    static std::string Signature(const std::string& secret, const std::string& body);
    static Result<Target> CheckUrl(const std::string& url, const std::vector<std::string>& allowedHosts,
                                   int ownPort = 0);

private:
    struct Attempt {
        std::int64_t time = 0;
        int status = 0;  // HTTP status, 0 when there was no answer
        std::string error;
        std::string answer;  // the start of the answer's body
    };
    struct Delivery {
        std::string id;
        std::string paymentId;
        std::optional<std::uint64_t> requestId;
        std::string url;
        std::string outcome;
        std::string state;  // "pending", "delivered", "failed", "refused"
        std::string body;
        std::vector<Attempt> attempts;
        Target target;
        std::int64_t dueMs = 0;
        std::uint64_t generation = 0;
    };

    void Run();
    Attempt Post(const Delivery& delivery) const;

    Settings m_settings;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Delivery> m_deliveries;  // oldest first
    std::uint64_t m_dropped = 0;
    std::uint64_t m_generation = 0;  // Reset() forgets work in flight
    bool m_stopping = false;
    std::atomic<int> m_ownPort{0};
    std::thread m_thread;
};

}  // namespace Sandbox
