#pragma once

namespace Platform {

// The screen edge a view slides in from when shown, or out to when hidden.
enum class TransitionEdge { None, Top, Left, Bottom, Right };

}  // namespace Platform
