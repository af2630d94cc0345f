/*
 * Builds, signs and posts payment callbacks from one worker thread. Send turns a payment into a
 * Delivery, has CheckUrl judge its address and queues it as pending or refused; Run picks the
 * pending entry due first, has Post make one HTTP attempt, then marks it delivered or failed or
 * sets a later due time. The queue, its counters and the stop flag are shared under m_mutex, which
 * is released during network calls and report callbacks, so Run finds its entry again by id and
 * generation afterwards. Post reads m_settings without the lock, which relies on the settings
 * staying unchanged once the thread runs.
 */
#include "sandbox/Webhooks.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <chrono>
#include <mutex>

#include "engine/TextEncoding.h"
#include "engine/web/CurlLibrary.h"
#include "sandbox/Inspector.h"
#include "sandbox/RandomSource.h"

namespace Sandbox {

namespace {

constexpr std::size_t MAX_ANSWER = 1024;

std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool IsLoopbackV4(const std::string& host) {
    in_addr address{};
    return inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

// libcurl may call this several times per answer. With 1000 bytes held and 100 arriving, only 24
// more are stored.
std::size_t KeepAnswer(char* data, std::size_t size, std::size_t count, void* out) {
    auto& answer = *static_cast<std::string*>(out);
    const auto bytes = size * count;
    if (answer.size() < MAX_ANSWER) {
        answer.append(data, std::min(bytes, MAX_ANSWER - answer.size()));
    }
    // The full count is returned even when bytes were discarded: libcurl takes a smaller number as
    // a write error and would fail the transfer.
    return bytes;
}

}  // namespace

std::string Webhooks::Signature(const std::string& secret, const std::string& body) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(body.data()), body.size(), digest, &length);
    static constexpr char HEX[] = "0123456789abcdef";
    std::string text = "sha256=";
    for (unsigned int i = 0; i < length; ++i) {
        // High nibble first: the byte 0xA7 becomes "a7".
        text += HEX[digest[i] >> 4];
        text += HEX[digest[i] & 15];
    }
    return text;
}

Result<Webhooks::Target> Webhooks::CheckUrl(const std::string& url, const std::vector<std::string>& allowedHosts,
                                            int ownPort) {
    using Reading = Result<Target>;
    Target target;
    target.url = url;
    const auto scheme = Engine::TextEncoding::SchemeOf(url);
    if ((scheme != "http" && scheme != "https") || url.compare(scheme.size(), 3, "://") != 0) {
        return Reading::Fail("not an http or https URL");
    }
    const auto rest = url.substr(scheme.size() + 3);
    const int defaultPort = scheme == "http" ? 80 : 443;
    // A query or fragment may follow the host without a slash, so any of the three ends it. With
    // none present, find_first_of gives npos and substr takes the whole rest.
    const auto authorityEnd = rest.find_first_of("/?#");
    const auto authority = rest.substr(0, authorityEnd);
    if (authority.find('@') != std::string::npos) {
        return Reading::Fail("a user name in the URL is not allowed");
    }
    std::string portText;
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos) {
            return Reading::Fail("malformed host");
        }
        // The brackets are dropped here, so "[::1]" is compared as "::1", both with the allowed
        // hosts and with the loopback test.
        target.host = Engine::TextEncoding::AsciiLower(authority.substr(1, close - 1));
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') {
                return Reading::Fail("malformed host");
            }
            portText = authority.substr(close + 2);
        }
    } else {
        // An IPv6 address without brackets is cut at its first colon: "::1" leaves an empty host
        // and ends as "no host".
        const auto colon = authority.find(':');
        target.host = Engine::TextEncoding::AsciiLower(authority.substr(0, colon));
        if (colon != std::string::npos) {
            portText = authority.substr(colon + 1);
        }
    }
    if (target.host.empty()) {
        return Reading::Fail("no host");
    }
    target.port = defaultPort;
    // A bare trailing colon, as in "localhost:", leaves portText empty and keeps the scheme's
    // default port.
    if (!portText.empty()) {
        // At most five digits reach std::stoi, so it can neither throw nor overflow; 99999 still
        // gets through here and fails the range check.
        if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos) {
            return Reading::Fail("malformed port");
        }
        target.port = std::stoi(portText);
        if (target.port < 1 || target.port > 65535) {
            return Reading::Fail("malformed port");
        }
    }
    for (const auto& allowed : allowedHosts) {
        if (Engine::TextEncoding::AsciiLower(allowed) == target.host) {
            // Returned with pinnedAddress empty, which makes Post leave the name lookup to
            // libcurl.
            return Reading::Ok(std::move(target));
        }
    }
    if (target.host == "localhost" || IsLoopbackV4(target.host)) {
        target.pinnedAddress = target.host == "localhost" ? "127.0.0.1" : target.host;
    } else if (target.host == "::1") {
        target.pinnedAddress = "::1";
    } else {
        return Reading::Fail("host " + target.host + " is neither loopback nor allowed (--callback-host)");
    }
    // The sandbox listens on one loopback address; any of them with its port is refused, so
    // that no spelling of the address gets through.
    if (ownPort != 0 && target.port == ownPort) {
        return Reading::Fail("the sandbox itself is not a game server");
    }
    return Reading::Ok(std::move(target));
}

// The secret is settled before the thread starts, because Post reads it without a lock. An empty
// one is replaced by a random one, which Secret() then returns.
Webhooks::Webhooks(Settings settings) : m_settings(std::move(settings)) {
    if (m_settings.secret.empty()) {
        m_settings.secret = RandomSource::Hex(32);
    }
    m_thread = std::thread([this] { Run(); });
}

Webhooks::~Webhooks() {
    Stop();
}

// Waits for the worker, so it can take as long as an attempt in flight; deliveries still pending
// are not sent. A second call finds the thread already joined and does nothing more. It must not
// be called from `report` on the worker, since a thread cannot join itself.
void Webhooks::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_cv.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void Webhooks::Send(const PaymentRecord& payment) {
    if (payment.callbackUrl.empty()) {
        return;
    }
    Delivery delivery;
    delivery.id = RandomSource::Hex(8);
    delivery.paymentId = payment.paymentId;
    delivery.requestId = payment.requestId;
    delivery.url = payment.callbackUrl;
    delivery.outcome = payment.status == PaymentStatus::Paid        ? "confirmed"
                       : payment.status == PaymentStatus::Refunded ? "refunded"
                                                                   : "cancelled";
    delivery.body = JsonBody::Write(Json{{"type", "payment." + delivery.outcome},
                                         {"deliveryId", delivery.id},
                                         {"paymentId", payment.paymentId},
                                         {"orderId", payment.orderId},
                                         {"userSn", payment.userSn},
                                         {"status", delivery.outcome},
                                         {"paymentStatus", static_cast<int>(payment.status)},
                                         {"amount", TotalText(payment)},
                                         {"currency", payment.currency},
                                         {"time", Inspector::IsoTime(NowMs())}});
    // Checked before the lock is taken; m_ownPort is atomic, so it may be set from another thread
    // meanwhile.
    auto target = CheckUrl(payment.callbackUrl, m_settings.allowedHosts, m_ownPort);
    std::string refused;
    {
        std::lock_guard lock(m_mutex);
        if (target) {
            delivery.state = "pending";
            delivery.target = *target;
        } else {
            delivery.state = "refused";
            Attempt attempt;
            attempt.time = NowMs();
            attempt.error = "refused: " + target.Problem();
            // Copied before the attempt is moved away. A non-empty text also tells the code after
            // the lock that there is something to report.
            refused = attempt.error;
            delivery.attempts.push_back(std::move(attempt));
        }
        delivery.dueMs = NowMs();
        delivery.generation = m_generation;
        // The oldest entry makes room whatever its state, so a delivery still pending can be
        // dropped unsent; m_dropped counts these.
        if (m_deliveries.size() >= KEPT) {
            m_deliveries.pop_front();
            ++m_dropped;
        }
        m_deliveries.push_back(delivery);
    }
    // Called after the lock is released, so the callback may itself call Deliveries() or
    // Dropped().
    if (!refused.empty() && m_settings.report) {
        m_settings.report("payment " + payment.paymentId + " " + delivery.outcome + ": callback " + refused,
                          payment.requestId);
    }
    m_cv.notify_all();
}

// Holds the lock except while posting and reporting. Each pass scans the queue afresh, so a new
// delivery, a reset or a stop is noticed after any wake-up, spurious ones included.
void Webhooks::Run() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        const Delivery* next = nullptr;
        for (const auto& delivery : m_deliveries) {
            // The strict comparison lets the earlier queued delivery win when two are due at the
            // same millisecond.
            if (delivery.state == "pending" && (next == nullptr || delivery.dueMs < next->dueMs)) {
                next = &delivery;
            }
        }
        if (next == nullptr) {
            m_cv.wait(lock);
            continue;
        }
        const auto wait = next->dueMs - NowMs();
        if (wait > 0) {
            // Sleeps until the earliest due time, but Send and Stop can wake it sooner; the next
            // pass then chooses again.
            m_cv.wait_for(lock, std::chrono::milliseconds(wait));
            continue;
        }
        // Send may pop this entry and Reset may clear the queue while the lock is released, which
        // would leave `next` dangling, so the attempt works on a copy.
        const auto copy = *next;
        lock.unlock();
        auto attempt = Post(copy);
        lock.lock();
        const bool ok = attempt.status >= 200 && attempt.status < 300;
        // Built before the attempt is moved into the queue below. The number is the count of
        // earlier attempts plus this one.
        std::string line = "payment " + copy.paymentId + " " + copy.outcome + " to " + copy.url + ": attempt " +
                           std::to_string(copy.attempts.size() + 1) + " " +
                           (attempt.status != 0 ? "answered " + std::to_string(attempt.status) : attempt.error);
        for (auto& delivery : m_deliveries) {
            // If the entry was dropped or the queue reset meanwhile, nothing matches and the
            // result is not stored, though the line is still reported.
            if (delivery.id != copy.id || delivery.generation != copy.generation) {
                continue;
            }
            delivery.attempts.push_back(std::move(attempt));
            const auto count = static_cast<int>(delivery.attempts.size());
            if (ok) {
                delivery.state = "delivered";
            } else if (count >= m_settings.maxAttempts) {
                delivery.state = "failed";
            } else {
                // With firstRetryMs 1000 the waits are 1000, 2000, 4000 and 8000 ms after attempts
                // one to four; with maxAttempts 5 the fifth failure is final.
                delivery.dueMs = NowMs() + static_cast<std::int64_t>(m_settings.firstRetryMs) * (1LL << (count - 1));
            }
            break;
        }
        if (m_settings.report) {
            lock.unlock();
            m_settings.report(line, copy.requestId);
            lock.lock();
        }
    }
}

// Makes one blocking attempt on the worker thread, without the lock. A failure to get an answer
// leaves status 0 and fills `error`, which Run treats like a non-2xx status and retries.
Webhooks::Attempt Webhooks::Post(const Delivery& delivery) const {
    Attempt attempt;
    attempt.time = NowMs();
    CURL* curl = Engine::CurlLibrary::Get().easy_init();
    if (curl == nullptr) {
        attempt.error = "cannot start an HTTP client";
        return attempt;
    }
    curl_slist* headers = nullptr;
    headers = Engine::CurlLibrary::Get().slist_append(headers, "Content-Type: application/json");
    headers = Engine::CurlLibrary::Get().slist_append(
        headers, ("X-Qavo-Signature: " + Signature(m_settings.secret, delivery.body)).c_str());
    headers =
        Engine::CurlLibrary::Get().slist_append(headers, (std::string(DELIVERY_HEADER) + ": " + delivery.id).c_str());
    // An empty value removes the header, so libcurl does not hold back a larger body to wait for a
    // "100 Continue".
    headers = Engine::CurlLibrary::Get().slist_append(headers, "Expect:");
    curl_slist* resolve = nullptr;
    const auto& target = delivery.target;
    if (!target.pinnedAddress.empty()) {
        const auto address = target.pinnedAddress.find(':') != std::string::npos ? "[" + target.pinnedAddress + "]"
                                                                                 : target.pinnedAddress;
        resolve = Engine::CurlLibrary::Get().slist_append(
            resolve, (target.host + ":" + std::to_string(target.port) + ":" + address).c_str());
        Engine::CurlLibrary::Get().easy_setopt(curl, CURLOPT_RESOLVE, resolve);
    }
    char error[CURL_ERROR_SIZE] = {};
    Engine::CurlLibrary::Get().easy_setopt(curl, CURLOPT_URL, delivery.url.c_str());
    Engine::CurlLibrary::Get().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A 3xx answer is therefore the final status of the attempt and counts as a failure.
    Engine::CurlLibrary::Get().easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    Engine::CurlLibrary::Get().easy_setopt(curl, CURLOPT_NOPROXY, "*");
    // Keeps libcurl from using signals for timeouts, which is unsuitable in a process with several
    // threads.
    Engine::CurlLibrary::Get().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    Engine::CurlLibrary::Get().easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(m_settings.timeoutMs));
    Engine::CurlLibrary::Get().easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // libcurl keeps only the pointer, so the body must stay alive and unchanged until easy_perform
    // returns.
    Engine::CurlLibrary::Get().easy_setopt(curl, CURLOPT_POSTFIELDS, delivery.body.c_str());
    Engine::CurlLibrary::Get().easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(delivery.body.size()));
    Engine::CurlLibrary::Get().easy_setopt(curl, CURLOPT_USERAGENT, "qavo-sandbox");
    Engine::CurlLibrary::Get().easy_setopt(curl, CURLOPT_WRITEFUNCTION, KeepAnswer);
    Engine::CurlLibrary::Get().easy_setopt(curl, CURLOPT_WRITEDATA, &attempt.answer);
    Engine::CurlLibrary::Get().easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    const auto code = Engine::CurlLibrary::Get().easy_perform(curl);
    // CURLE_OK means only that an answer arrived; a 500 lands here too, and Run judges the status.
    if (code == CURLE_OK) {
        long status = 0;
        Engine::CurlLibrary::Get().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        attempt.status = static_cast<int>(status);
    } else {
        // The buffer starts zeroed, so an empty one means libcurl wrote no detail and its general
        // text for the code is used.
        attempt.error = error[0] != '\0' ? error : Engine::CurlLibrary::Get().easy_strerror(code);
    }
    Engine::CurlLibrary::Get().slist_free_all(headers);
    Engine::CurlLibrary::Get().slist_free_all(resolve);
    Engine::CurlLibrary::Get().easy_cleanup(curl);
    return attempt;
}

// Builds a copy under the lock, oldest delivery first. An attempt in flight appears only once Run
// has recorded it.
Json Webhooks::Deliveries() const {
    std::lock_guard lock(m_mutex);
    Json list = Json::array();
    for (const auto& delivery : m_deliveries) {
        Json attempts = Json::array();
        for (const auto& attempt : delivery.attempts) {
            attempts.push_back(Json{{"time", attempt.time},
                                    {"status", attempt.status},
                                    {"error", attempt.error},
                                    {"answer", attempt.answer}});
        }
        list.push_back(Json{{"deliveryId", delivery.id},
                            {"paymentId", delivery.paymentId},
                            {"url", delivery.url},
                            {"outcome", delivery.outcome},
                            {"state", delivery.state},
                            {"body", delivery.body},
                            {"attempts", std::move(attempts)}});
    }
    return list;
}

std::uint64_t Webhooks::Dropped() const {
    std::lock_guard lock(m_mutex);
    return m_dropped;
}

// Does not interrupt a post in flight; the new generation keeps its result out of the emptied
// queue.
void Webhooks::Reset() {
    std::lock_guard lock(m_mutex);
    m_deliveries.clear();
    m_dropped = 0;
    ++m_generation;
}

}  // namespace Sandbox
