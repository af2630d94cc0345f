#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "sandbox/JsonBody.h"
#include "sandbox/Records.h"
#include "sandbox/Result.h"

namespace Sandbox {

// Users, tokens, payments, analytics events and custom event records, in memory. Every
// operation takes the one lock: the server's worker threads share this.
class SandboxState {
public:
    // Payments, events and records kept of each kind; older ones are dropped and counted.
    static constexpr std::size_t DEFAULT_KEPT = 1000;
    // Users and live tokens per user; a sign-in past the first fails, past the second ends
    // that user's oldest token.
    static constexpr std::size_t MAX_USERS = 10000;
    static constexpr std::size_t MAX_TOKENS_PER_USER = 100;

    explicit SandboxState(std::size_t kept = DEFAULT_KEPT) : m_kept(kept < 1 ? 1 : kept) {}

    struct Settlement {
        PaymentRecord payment;
        bool changed = false;  // it was pending and is now settled
    };

    // Creates the user on first sign-in; every sign-in issues a new token. Fails with "Too many
    // users" past MAX_USERS.
    Result<SignInRecord> SignIn(const std::string& user);
    // Ends every live token of the user and says how many there were; fails with "Unknown user".
    Result<int> ExpireTokens(const std::string& userSn);
    // Forgets the token; false when it was not a live token.
    bool SignOut(const std::string& token);
    std::optional<UserRecord> UserOf(const std::string& token) const;

    // Gives the payment its id and order time, stores it as pending and returns it.
    PaymentRecord AddPayment(PaymentRecord payment);
    std::optional<PaymentRecord> Payment(const std::string& paymentId) const;
    // Moves a pending payment to `status`; a settled one keeps its status. Fails with "Unknown
    // payment".
    Result<Settlement> Settle(const std::string& paymentId, PaymentStatus status);
    // A paid payment becomes refunded; `changed` is false for one that was not paid.
    Result<Settlement> Refund(const std::string& paymentId);

    void AddEvent(Json event);
    void AddTrack(Json track);

    // {"users":[..],"payments":[..],"events":[..],"tracks":[..],
    //  "dropped":{"payments":N,"events":N,"tracks":N}}, without tokens.
    Json Status() const;
    void Reset();

    static std::int64_t NowMs();
    static Json PaymentJson(const PaymentRecord& payment);

private:
    struct Dropped {
        std::uint64_t payments = 0;
        std::uint64_t events = 0;
        std::uint64_t tracks = 0;
    };

    void KeepRecord(std::deque<Json>& records, Json record, std::uint64_t& dropped);

    std::size_t m_kept;
    mutable std::mutex m_mutex;
    std::vector<UserRecord> m_users;
    std::unordered_map<std::string, std::size_t> m_userByName;
    std::unordered_map<std::string, std::size_t> m_userByToken;
    std::vector<std::deque<std::string>> m_tokensOfUser;  // by user index, oldest first
    std::deque<PaymentRecord> m_payments;                 // oldest first
    std::unordered_map<std::string, PaymentRecord*> m_paymentById;
    std::deque<Json> m_events;
    std::deque<Json> m_tracks;
    Dropped m_dropped;
    std::uint64_t m_nextSerial = FIRST_SERIAL;

    static constexpr std::uint64_t FIRST_SERIAL = 100001;
};

}  // namespace Sandbox
