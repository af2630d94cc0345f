#include "sandbox/SandboxState.h"

#include <chrono>

#include "sandbox/RandomSource.h"

namespace Sandbox {

namespace {

constexpr std::size_t TOKEN_BYTES = 16;       // 32 hex digits
constexpr std::size_t PAYMENT_ID_BYTES = 12;  // 24 hex digits

Json UserJson(const UserRecord& user) {
    return Json{{"user", user.name},
                {"userSn", user.userSn},
                {"uuid", user.uuid},
                {"signedIn", user.signedInTokens > 0}};
}

}  // namespace

std::int64_t SandboxState::NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

SignInRecord SandboxState::SignIn(const std::string& user) {
    auto token = RandomSource::Hex(TOKEN_BYTES);
    std::lock_guard lock(m_mutex);
    SignInRecord signIn;
    auto it = m_userByName.find(user);
    if (it == m_userByName.end()) {
        m_users.push_back(UserRecord{user, std::to_string(m_nextSerial++), RandomSource::Uuid(), 0});
        it = m_userByName.emplace(user, m_users.size() - 1).first;
        signIn.newUser = true;
    }
    auto& record = m_users[it->second];
    ++record.signedInTokens;
    m_userByToken.emplace(token, it->second);
    signIn.token = std::move(token);
    signIn.userSn = record.userSn;
    signIn.uuid = record.uuid;
    return signIn;
}

bool SandboxState::SignOut(const std::string& token) {
    std::lock_guard lock(m_mutex);
    const auto it = m_userByToken.find(token);
    if (it == m_userByToken.end()) {
        return false;
    }
    --m_users[it->second].signedInTokens;
    m_userByToken.erase(it);
    return true;
}

std::optional<UserRecord> SandboxState::UserOf(const std::string& token) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_userByToken.find(token);
    if (it == m_userByToken.end()) {
        return std::nullopt;
    }
    return m_users[it->second];
}

PaymentRecord SandboxState::AddPayment(PaymentRecord payment) {
    payment.paymentId = RandomSource::Hex(PAYMENT_ID_BYTES);
    payment.status = PaymentStatus::Pending;
    payment.orderTime = NowMs();
    std::lock_guard lock(m_mutex);
    m_payments.push_back(payment);
    m_paymentById.emplace(payment.paymentId, m_payments.size() - 1);
    return payment;
}

std::optional<PaymentRecord> SandboxState::Payment(const std::string& paymentId) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_paymentById.find(paymentId);
    if (it == m_paymentById.end()) {
        return std::nullopt;
    }
    return m_payments[it->second];
}

std::optional<PaymentRecord> SandboxState::Settle(const std::string& paymentId, PaymentStatus status) {
    std::lock_guard lock(m_mutex);
    const auto it = m_paymentById.find(paymentId);
    if (it == m_paymentById.end()) {
        return std::nullopt;
    }
    auto& payment = m_payments[it->second];
    if (payment.status == PaymentStatus::Pending) {
        payment.status = status;
    }
    return payment;
}

void SandboxState::AddEvent(Json event) {
    std::lock_guard lock(m_mutex);
    m_events.push_back(std::move(event));
}

void SandboxState::AddTrack(Json track) {
    std::lock_guard lock(m_mutex);
    m_tracks.push_back(std::move(track));
}

Json SandboxState::PaymentJson(const PaymentRecord& payment) {
    const auto& item = payment.item;
    return Json{{"paymentId", payment.paymentId},
                {"paymentStatus", static_cast<int>(payment.status)},
                {"orderTime", payment.orderTime},
                {"userSn", payment.userSn},
                {"orderId", payment.orderId},
                {"callbackUrl", payment.callbackUrl},
                {"message", payment.message},
                {"currency", payment.currency},
                {"languageCode", payment.languageCode},
                {"hideLogo", payment.hideLogo},
                {"item",
                 Json{{"itemId", item.itemId},
                      {"itemName", item.itemName},
                      {"unitPrice", item.unitPrice},
                      {"quantity", item.quantity},
                      {"imageUrl", item.imageUrl},
                      {"description", item.description}}}};
}

Json SandboxState::Status() const {
    std::lock_guard lock(m_mutex);
    Json users = Json::array();
    for (const auto& user : m_users) {
        users.push_back(UserJson(user));
    }
    Json payments = Json::array();
    for (const auto& payment : m_payments) {
        payments.push_back(PaymentJson(payment));
    }
    return Json{{"users", std::move(users)},
                {"payments", std::move(payments)},
                {"events", m_events},
                {"tracks", m_tracks}};
}

void SandboxState::Reset() {
    std::lock_guard lock(m_mutex);
    m_users.clear();
    m_userByName.clear();
    m_userByToken.clear();
    m_payments.clear();
    m_paymentById.clear();
    m_events = Json::array();
    m_tracks = Json::array();
    m_nextSerial = FIRST_SERIAL;
}

}  // namespace Sandbox
