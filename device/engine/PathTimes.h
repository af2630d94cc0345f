#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Engine {

// Timestamps along a page request's way through the host, to see where a round trip's time
// goes. Off unless switched on (the desktop host: QAVO_PATH_TIMES=FILE); a mark then costs one
// relaxed load. Meant for one request at a time, as the round trip benchmark sends them: a
// request runs from one Decided to the next, and its steps join the first mark of each stage
// along the way.
class PathTimes {
public:
    enum class Stage : std::uint8_t {
        Decided,           // the web view saw a page message
        Accepted,          // the bridge parsed and accepted it
        PlatformCalled,    // the platform SDK's call is about to be made
        PlatformReturned,  // that call returned (its answer comes later)
        PlatformAnswered,  // the SDK's callback ran, on the platform's thread
        Queued,            // an action was queued for the main thread
        Dispatched,        // the main thread took it
        Replied,           // the bridge built the reply
        Evaluated,         // the reply script was handed to the web view
        ScriptRan,         // the web view says the script has run
    };
    static constexpr std::size_t STAGES = 10;

    using Clock = std::chrono::steady_clock;

    // Keeps up to `capacity` marks; later ones are dropped.
    static void Enable(std::size_t capacity = 1u << 18);
    static bool Enabled() noexcept { return s_enabled.load(std::memory_order_relaxed); }
    static void Mark(Stage stage) noexcept {
        if (Enabled()) {
            Record(stage, Clock::now());
        }
    }
    // Also for tests, with times of their own.
    static void Record(Stage stage, Clock::time_point at) noexcept;

    // {"requests": N, "steps": [{"from", "to", "n", "p50Ms", "meanMs", "p99Ms"}...],
    //  "decidedToEvaluated": {...}, "decidedToNextDecided": {...}}: the steps in path order, then
    // the page's own turn (Evaluated to "nextDecided"), then the side steps (PlatformCalled to
    // PlatformReturned, Evaluated to ScriptRan).
    static std::string SummaryJson();
    static const char* StageName(Stage stage) noexcept;

    // Forgets the marks and switches off.
    static void Reset();

private:
    static std::atomic<bool> s_enabled;
};

}  // namespace Engine
