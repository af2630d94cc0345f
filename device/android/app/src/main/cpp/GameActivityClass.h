#pragma once

// The members of our activity class the native library calls.

#include "platform/java/ClassTable.h"

namespace AndroidApp {

#define QAVO_GAME_ACTIVITY_METHODS(X)                                                     \
    X(ReadAssetText, "readAssetText", "(Ljava/lang/String;)Ljava/lang/String;", Instance) \
    X(RequestFrame, "requestFrame", "()V", Instance)                                      \
    X(EngineStarted, "engineStarted", "(J)V", Instance)
QAVO_JAVA_CLASS(GameActivityClass, "engine/bridge/GameActivity", QAVO_GAME_ACTIVITY_METHODS, QAVO_JAVA_NO_MEMBERS);

}  // namespace AndroidApp
