#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "sandbox/JsonBody.h"
#include "sandbox/Records.h"

namespace Sandbox {

// Users, tokens, payments, analytics events and custom event records, in memory. Every
// operation takes the one lock: the server's worker threads share this.
class SandboxState {
public:
    // Creates the user on first sign-in; every sign-in issues a new token.
    SignInRecord SignIn(const std::string& user);
    // Forgets the token; false when it was not a live token.
    bool SignOut(const std::string& token);
    std::optional<UserRecord> UserOf(const std::string& token) const;

    // Gives the payment its id and order time, stores it as pending and returns it.
    PaymentRecord AddPayment(PaymentRecord payment);
    std::optional<PaymentRecord> Payment(const std::string& paymentId) const;
    // Moves a pending payment to `status`; a settled one keeps its status. Nothing when the id
    // is unknown.
    std::optional<PaymentRecord> Settle(const std::string& paymentId, PaymentStatus status);

    void AddEvent(Json event);
    void AddTrack(Json track);

    // {"users":[..],"payments":[..],"events":[..],"tracks":[..]}, without tokens.
    Json Status() const;
    void Reset();

    static std::int64_t NowMs();
    static Json PaymentJson(const PaymentRecord& payment);

private:
    mutable std::mutex m_mutex;
    std::vector<UserRecord> m_users;
    std::unordered_map<std::string, std::size_t> m_userByName;
    std::unordered_map<std::string, std::size_t> m_userByToken;
    std::vector<PaymentRecord> m_payments;
    std::unordered_map<std::string, std::size_t> m_paymentById;
    Json m_events = Json::array();
    Json m_tracks = Json::array();
    std::uint64_t m_nextSerial = FIRST_SERIAL;

    static constexpr std::uint64_t FIRST_SERIAL = 100001;
};

}  // namespace Sandbox
