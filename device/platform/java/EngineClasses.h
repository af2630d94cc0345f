#pragma once

// The engine's own Java class, which every layer that reaches Android asks for the current
// activity (the host sets it at start).

#include "platform/java/ClassTable.h"

namespace Platform::Java {

#define QAVO_ENGINE_PLAYER_FIELDS(X) X(CurrentActivity, "currentActivity", "Landroid/app/Activity;", Static)
QAVO_JAVA_CLASS(EnginePlayerClass, "engine/Player", QAVO_JAVA_NO_MEMBERS, QAVO_ENGINE_PLAYER_FIELDS);

}  // namespace Platform::Java
