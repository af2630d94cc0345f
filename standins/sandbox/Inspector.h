#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sandbox/JsonBody.h"
#include "sandbox/Result.h"

namespace Sandbox {

// The live inspector's events: page messages and replies the host reports, and platform calls
// from the host and from the sandbox itself. The last KEPT are kept; each new one is published
// to the open streams.
class Inspector {
public:
    static constexpr std::size_t KEPT = 500;
    static constexpr std::size_t MAX_EVENT_BYTES = 64 * 1024;

    // `publish(seq, json)` runs under the inspector's lock, so streams see events in order.
    explicit Inspector(std::function<void(std::uint64_t, const std::string&)> publish = {});

    // Checks and keeps a reported event: the message says what is wrong with it.
    Result<std::uint64_t> Add(const Json& event);
    // The sandbox's own platform call; `requestId` is the page message it serves, when known.
    void AddPlatform(std::string_view call, std::string detail, std::optional<std::uint64_t> requestId = {});

    // The kept events after `seq`, as (seq, compact JSON).
    std::vector<std::pair<std::uint64_t, std::string>> Since(std::uint64_t seq) const;
    // {"events":[{..,"seq":N}..],"dropped":N}
    Json Events() const;
    // Forgets the kept events and tells the open streams with a {"kind":"reset"} event.
    void Reset();

    // Replaces the value of every member whose name holds "token" (any case) with "".
    static Json BlankTokens(Json value);
    // The page message a platform request serves, from its REQUEST_ID_HEADER: decimal digits
    // that fit 64 bits, else none.
    static std::optional<std::uint64_t> RequestId(std::string_view header);
    static constexpr const char* REQUEST_ID_HEADER = "x-qavo-request-id";
    // "2026-12-30T19:30:00.123Z"
    static std::string IsoTime(std::int64_t msSinceEpoch);

private:
    std::uint64_t Keep(Json event);

    std::function<void(std::uint64_t, const std::string&)> m_publish;
    mutable std::mutex m_mutex;
    std::deque<std::pair<std::uint64_t, Json>> m_events;
    std::uint64_t m_nextSeq = 1;
    std::uint64_t m_dropped = 0;
};

}  // namespace Sandbox
