#pragma once

// The Android classes the app shell calls through the Java bridge, by the names the shell uses;
// their tables are the framework's own, shared with every layer.

#include "platform/java/AndroidClasses.h"
#include "platform/java/EngineClasses.h"

namespace AppShell::Android {

using PlayerClass = Platform::Java::EnginePlayerClass;

using Platform::Java::Android::ActivityClass;
using Platform::Java::Android::AlertDialogBuilderClass;
using Platform::Java::Android::DialogClass;
using Platform::Java::Android::DialogInterfaceClass;
using Platform::Java::Android::ToastClass;
using Platform::Java::Android::WindowClass;
using LayoutParamsClass = Platform::Java::Android::WindowLayoutParamsClass;

}  // namespace AppShell::Android
