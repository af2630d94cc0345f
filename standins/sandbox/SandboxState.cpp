#include "sandbox/SandboxState.h"

#include <algorithm>
#include <chrono>

#include "sandbox/RandomSource.h"

namespace Sandbox {

namespace {

constexpr std::size_t TOKEN_BYTES = 16;       // 32 hex digits
constexpr std::size_t PAYMENT_ID_BYTES = 12;  // 24 hex digits

Json UserJson(const UserRecord& user) {
    return Json{
        {"user", user.name}, {"userSn", user.userSn}, {"uuid", user.uuid}, {"signedIn", user.signedInTokens > 0}};
}

Json Array(const std::deque<Json>& records) {
    Json array = Json::array();
    for (const auto& record : records) {
        array.push_back(record);
    }
    return array;
}

}  // namespace

std::int64_t SandboxState::NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

Result<SignInRecord> SandboxState::SignIn(const std::string& user) {
    auto token = RandomSource::Hex(TOKEN_BYTES);
    std::lock_guard lock(m_mutex);
    SignInRecord signIn;
    auto it = m_userByName.find(user);
    if (it == m_userByName.end()) {
        if (m_users.size() >= MAX_USERS) {
            return Result<SignInRecord>::Fail("Too many users");
        }
        m_users.push_back(UserRecord{user, std::to_string(m_nextSerial++), RandomSource::Uuid(), 0});
        m_tokensOfUser.emplace_back();
        it = m_userByName.emplace(user, m_users.size() - 1).first;
        signIn.newUser = true;
    }
    const auto index = it->second;
    auto& tokens = m_tokensOfUser[index];
    if (tokens.size() >= MAX_TOKENS_PER_USER) {
        m_userByToken.erase(tokens.front());
        tokens.pop_front();
        --m_users[index].signedInTokens;
    }
    auto& record = m_users[index];
    ++record.signedInTokens;
    m_userByToken.emplace(token, index);
    tokens.push_back(token);
    signIn.token = std::move(token);
    signIn.userSn = record.userSn;
    signIn.uuid = record.uuid;
    return Result<SignInRecord>::Ok(std::move(signIn));
}

bool SandboxState::SignOut(const std::string& token) {
    std::lock_guard lock(m_mutex);
    const auto it = m_userByToken.find(token);
    if (it == m_userByToken.end()) {
        return false;
    }
    const auto index = it->second;
    --m_users[index].signedInTokens;
    auto& tokens = m_tokensOfUser[index];
    tokens.erase(std::find(tokens.begin(), tokens.end(), token));
    m_userByToken.erase(it);
    return true;
}

Result<int> SandboxState::ExpireTokens(const std::string& userSn) {
    std::lock_guard lock(m_mutex);
    for (std::size_t index = 0; index < m_users.size(); ++index) {
        if (m_users[index].userSn != userSn) {
            continue;
        }
        auto& tokens = m_tokensOfUser[index];
        const auto count = static_cast<int>(tokens.size());
        for (const auto& token : tokens) {
            m_userByToken.erase(token);
        }
        tokens.clear();
        m_users[index].signedInTokens = 0;
        return Result<int>::Ok(count);
    }
    return Result<int>::Fail("Unknown user");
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
    if (m_payments.size() >= m_kept) {
        m_paymentById.erase(m_payments.front().paymentId);
        m_payments.pop_front();
        ++m_dropped.payments;
    }
    m_payments.push_back(payment);
    m_paymentById.emplace(payment.paymentId, &m_payments.back());
    return payment;
}

std::optional<PaymentRecord> SandboxState::Payment(const std::string& paymentId) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_paymentById.find(paymentId);
    if (it == m_paymentById.end()) {
        return std::nullopt;
    }
    return *it->second;
}

Result<SandboxState::Settlement> SandboxState::Settle(const std::string& paymentId, PaymentStatus status) {
    std::lock_guard lock(m_mutex);
    const auto it = m_paymentById.find(paymentId);
    if (it == m_paymentById.end()) {
        return Result<Settlement>::Fail("Unknown payment");
    }
    auto& payment = *it->second;
    const bool changed = payment.status == PaymentStatus::Pending;
    if (changed) {
        payment.status = status;
    }
    return Result<Settlement>::Ok(Settlement{payment, changed});
}

Result<SandboxState::Settlement> SandboxState::Refund(const std::string& paymentId) {
    std::lock_guard lock(m_mutex);
    const auto it = m_paymentById.find(paymentId);
    if (it == m_paymentById.end()) {
        return Result<Settlement>::Fail("Unknown payment");
    }
    auto& payment = *it->second;
    const bool changed = payment.status == PaymentStatus::Paid;
    if (changed) {
        payment.status = PaymentStatus::Refunded;
    }
    return Result<Settlement>::Ok(Settlement{payment, changed});
}

void SandboxState::KeepRecord(std::deque<Json>& records, Json record, std::uint64_t& dropped) {
    if (records.size() >= m_kept) {
        records.pop_front();
        ++dropped;
    }
    records.push_back(std::move(record));
}

void SandboxState::AddEvent(Json event) {
    std::lock_guard lock(m_mutex);
    KeepRecord(m_events, std::move(event), m_dropped.events);
}

void SandboxState::AddTrack(Json track) {
    std::lock_guard lock(m_mutex);
    KeepRecord(m_tracks, std::move(track), m_dropped.tracks);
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
                {"item", Json{{"itemId", item.itemId},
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
                {"events", Array(m_events)},
                {"tracks", Array(m_tracks)},
                {"dropped",
                 Json{{"payments", m_dropped.payments}, {"events", m_dropped.events}, {"tracks", m_dropped.tracks}}}};
}

void SandboxState::Reset() {
    std::lock_guard lock(m_mutex);
    m_users.clear();
    m_userByName.clear();
    m_userByToken.clear();
    m_tokensOfUser.clear();
    m_payments.clear();
    m_paymentById.clear();
    m_events.clear();
    m_tracks.clear();
    m_dropped = Dropped();
    m_nextSerial = FIRST_SERIAL;
}

}  // namespace Sandbox
