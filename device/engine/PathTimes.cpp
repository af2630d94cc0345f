/*
 * Collects timestamped marks in a store of limited capacity and turns them into a JSON summary of
 * step durations. The capacity is zero until Enable sets it, and Record drops marks beyond it.
 * SummaryJson works on a copy taken under the lock: it sorts the marks by time, cuts them into
 * requests at each Decided mark and joins the stages found within each request. Durations are
 * grouped by their pair of stages, and Describe reduces each group to its figures.
 */
#include "engine/PathTimes.h"

#include "engine/Json.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace Engine {

std::atomic<bool> PathTimes::s_enabled{false};

namespace {

struct Event {
    PathTimes::Stage stage;
    PathTimes::Clock::time_point at;
};

struct Store {
    std::mutex mutex;
    std::vector<Event> events;
    std::size_t capacity = 0;
};

Store& TheStore() {
    static Store store;
    return store;
}

// Indexed by the numeric value of Stage, so the order here must match the enum's.
constexpr const char* NAMES[PathTimes::STAGES] = {
    "decided", "accepted",   "platformCalled", "platformReturned", "platformAnswered",
    "queued",  "dispatched", "replied",        "evaluated",        "scriptRan",
};

double Ms(PathTimes::Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Needs at least one value, since it indexes into the list and divides by its size.
Json::Value Describe(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double value : ms) {
        sum += value;
    }
    const auto at = [&](double share) {
        // Nearest rank, turned into a zero-based index: 150 values give ceil(148.5) = 149, so
        // index 148; 10 values give ceil(9.9) = 10, so index 9, the largest.
        const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(ms.size())));
        return ms[std::min(ms.size() - 1, rank > 0 ? rank - 1 : 0)];
    };
    // With an even count the median is the upper of the two middle values: four values give index
    // 2.
    return Json::Value{{"n", ms.size()},
                       {"p50Ms", ms[ms.size() / 2]},
                       {"meanMs", sum / static_cast<double>(ms.size())},
                       {"p99Ms", at(0.99)}};
}

}  // namespace

void PathTimes::Enable(std::size_t capacity) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.capacity = capacity;
    // Reserved before the flag goes up, so marks within the capacity are stored without allocating
    // on the measured path.
    store.events.reserve(capacity);
    s_enabled.store(true);
}

void PathTimes::Reset() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    // A Mark that passed the enabled check just before this waits for the lock, then finds a
    // capacity of zero and stores nothing.
    s_enabled.store(false);
    store.events.clear();
    store.events.shrink_to_fit();
    store.capacity = 0;
}

void PathTimes::Record(Stage stage, Clock::time_point at) noexcept {
    Store& store = TheStore();
    try {
        std::lock_guard lock(store.mutex);
        if (store.events.size() < store.capacity) {
            store.events.push_back({stage, at});  // reserved: no allocation
        }
    } catch (...) {
        // A mark never disturbs the path it measures.
    }
}

const char* PathTimes::StageName(Stage stage) noexcept {
    const auto index = static_cast<std::size_t>(stage);
    return index < STAGES ? NAMES[index] : "?";
}

std::string PathTimes::SummaryJson() {
    std::vector<Event> events;
    {
        Store& store = TheStore();
        std::lock_guard lock(store.mutex);
        events = store.events;
    }
    // Marks can be stored out of time order, because a thread reads the clock before it takes the
    // lock. Marks with equal times keep the order in which they were stored.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.at < b.at; });

    // The request's way, in order. Where the SDK call returns does not hold it up (it may come
    // after the answer), and WebKit's word that the reply ran comes after the page may already
    // have sent its next message: both are side steps.
    constexpr Stage CHAIN[] = {Stage::Decided, Stage::Accepted,   Stage::PlatformCalled, Stage::PlatformAnswered,
                               Stage::Queued,  Stage::Dispatched, Stage::Replied,        Stage::Evaluated};
    using Key = std::pair<Stage, Stage>;
    // Remembers the order in which pairs first appear, which the map, sorted by stage values,
    // would lose.
    std::vector<Key> order;
    std::map<Key, std::vector<double>> steps;
    const auto add = [&](Stage from, Stage to, Clock::duration d) {
        auto& values = steps[{from, to}];
        if (values.empty()) {
            order.push_back({from, to});
        }
        values.push_back(Ms(d));
    };
    std::vector<double> hostPart;
    std::vector<double> cycles;
    // `nextAfter` looks for the first mark of a stage at or after a time, before `end`.
    const auto nextAfter = [&](std::size_t from, std::size_t end, Stage stage, Clock::time_point after) {
        for (std::size_t i = from; i < end; ++i) {
            if (events[i].stage == stage && events[i].at >= after) {
                return static_cast<std::ptrdiff_t>(i);
            }
        }
        return static_cast<std::ptrdiff_t>(-1);
    };
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].stage == Stage::Decided) {
            starts.push_back(i);
        }
    }
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::size_t begin = starts[k];
        // A request ends just before the next Decided mark; the last one runs to the end of the
        // marks.
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : events.size();
        const Event* last = &events[begin];
        for (std::size_t c = 1; c < std::size(CHAIN); ++c) {
            const auto found = nextAfter(begin, end, CHAIN[c], last->at);
            // A stage without a mark is skipped and `last` stays where it was, so the next stage
            // found is measured from there. A request with no platform marks thus yields a step
            // from Accepted straight to Queued.
            if (found >= 0) {
                add(last->stage, CHAIN[c], events[found].at - last->at);
                last = &events[found];
            }
        }
        // Counted before the check below, so the time to the next request is kept even when this
        // one was never evaluated.
        if (k + 1 < starts.size()) {
            cycles.push_back(Ms(events[end].at - events[begin].at));
        }
        if (last->stage != Stage::Evaluated) {
            continue;  // not a request the host answered
        }
        hostPart.push_back(Ms(last->at - events[begin].at));
        if (k + 1 < starts.size()) {
            add(Stage::Evaluated, Stage::Decided, events[end].at - last->at);
        }
        const auto called = nextAfter(begin, end, Stage::PlatformCalled, events[begin].at);
        if (called >= 0) {
            const auto returned = nextAfter(begin, end, Stage::PlatformReturned, events[called].at);
            if (returned >= 0) {
                add(Stage::PlatformCalled, Stage::PlatformReturned, events[returned].at - events[called].at);
            }
        }
        // Searches beyond this request's end, as the mark may come after the next Decided.
        const auto ran = nextAfter(begin, events.size(), Stage::ScriptRan, last->at);
        if (ran >= 0) {
            add(Stage::Evaluated, Stage::ScriptRan, events[ran].at - last->at);
        }
    }

    Json::Value result = Json::Value::object();
    result["requests"] = starts.size();
    // The chain first, the page's turn after it, the side steps last.
    const auto rank = [](const Key& key) {
        if (key.second == Stage::Decided) {
            return 1;
        }
        return key.second == Stage::PlatformReturned || key.second == Stage::ScriptRan ? 2 : 0;
    };
    std::stable_sort(order.begin(), order.end(), [&](const Key& a, const Key& b) { return rank(a) < rank(b); });
    Json::Value list = Json::Value::array();
    for (const auto& key : order) {
        Json::Value step{{"from", StageName(key.first)},
                         {"to", key.second == Stage::Decided ? "nextDecided" : StageName(key.second)}};
        // The values can be moved out because `order` holds each key once: a key is added only
        // when its list is still empty.
        step.update(Describe(std::move(steps[key])));
        list.push_back(std::move(step));
    }
    result["steps"] = std::move(list);
    // Without an evaluated request there is nothing to describe, and the field is left out.
    if (!hostPart.empty()) {
        result["decidedToEvaluated"] = Describe(std::move(hostPart));
    }
    if (!cycles.empty()) {
        result["decidedToNextDecided"] = Describe(std::move(cycles));
    }
    return Json::Dump(result);
}

}  // namespace Engine
