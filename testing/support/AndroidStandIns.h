#pragma once

// The test side of the Android framework stand-ins, for every test that runs them in the JVM:
// the current activity the app reads at start. The stand-ins' own members are their tables
// (android-framework/AndroidStandInClasses.h).

#include "platform/java/AndroidClasses.h"
#include "platform/java/EngineClasses.h"
#include "platform/java/LocalRef.h"

#include <string>
#include <vector>

namespace TestSupport {

using Strings = std::vector<std::string>;

// A new activity, made the current one as the host does at start.
inline Platform::Java::LocalRef<jobject> MakeCurrentActivity() {
    using Platform::Java::Android::ActivityClass;
    auto activity = ActivityClass::New(ActivityClass::Method::Construct);
    Platform::Java::EnginePlayerClass::SetStatic(Platform::Java::EnginePlayerClass::Field::CurrentActivity, activity);
    return activity;
}

inline void ClearCurrentActivity() {
    Platform::Java::EnginePlayerClass::SetStatic(Platform::Java::EnginePlayerClass::Field::CurrentActivity, nullptr);
}

}  // namespace TestSupport
