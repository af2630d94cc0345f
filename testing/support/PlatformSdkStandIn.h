#pragma once

// The test side of the platform SDK stand-in, for every test that runs it in the JVM: a clean
// stand-in, and the records it keeps of what the SDK was asked. Its control class is its table
// (platform-sdk/PlatformSdkStandInClasses.h).

#include "testing/support/AndroidStandIns.h"

#include <cstdint>
#include <string>

namespace TestSupport::SdkStandIn {

// Back to a clean scripted stand-in with a fresh current activity.
void ResetStandIn();
void SetNoActivity();
// The stand-in in HTTP mode against the sandbox platform at `baseUrl`, with a fresh current
// activity.
void UseSandbox(const std::string& baseUrl);
// The stand-in's record of calls, e.g. "validate(token=abc)" (the newest ones), and how many
// calls of a method ("loginEvent") it counted.
Strings Calls();
std::int64_t CallCount(const std::string& method);
Strings OpenedPaymentPages();
// Waits (bounded) until the stand-in delivered every answer it started.
bool AwaitAnswers();

}  // namespace TestSupport::SdkStandIn
