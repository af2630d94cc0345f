#pragma once

namespace Platform {

// How the view uses its HTTP cache. NoCache always fetches from the network, so a game page
// that was just deployed is never served stale.
enum class CacheMode { Default, NoCache };

}  // namespace Platform
