#include "testing/support/PlatformSdkStandIn.h"

#include "platform-sdk/PlatformSdkStandInClasses.h"
#include "platform/java/LocalRef.h"
#include "testing/support/JavaSystemClass.h"
#include "testing/support/JvmTestEnvironment.h"

#include <optional>

namespace TestSupport::SdkStandIn {

using Platform::Java::LocalRef;
using StandIns::PlatformSdk::StandInClass;

void ResetStandIn() {
    StandInClass::CallStatic(StandInClass::Method::Reset);
    StandInClass::CallStatic(StandInClass::Method::UseScripted);
    TestSupport::MakeCurrentActivity();
}

void SetNoActivity() {
    TestSupport::ClearCurrentActivity();
}

void UseSandbox(const std::string& baseUrl) {
    ResetStandIn();
    StandInClass::CallStatic(StandInClass::Method::Reset);  // HTTP mode, keeping the activity
    // Set after ResetStandIn has run. Java returns the property's previous value, null when there
    // was none, hence the optional.
    SystemClass::CallStatic<std::optional<std::string>>(SystemClass::Method::SetProperty, "qavo.sandbox.url", baseUrl);
}

Strings Calls() {
    return ToStrings(StandInClass::CallStatic<LocalRef<jobject>>(StandInClass::Method::Calls));
}

std::int64_t CallCount(const std::string& method) {
    return StandInClass::CallStatic<std::int64_t>(StandInClass::Method::CallCount, method);
}

Strings OpenedPaymentPages() {
    return ToStrings(StandInClass::CallStatic<LocalRef<jobject>>(StandInClass::Method::OpenedPaymentPages));
}

bool AwaitAnswers() {
    return StandInClass::CallStatic<bool>(StandInClass::Method::AwaitAnswers, 10000);
}

}  // namespace TestSupport::SdkStandIn
