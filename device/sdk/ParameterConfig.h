#pragma once

#include "sdk/Text.h"

#include <string_view>
#include <utility>

namespace Qavo::Sdk::Veyl {

// The game's registration with the platform, read once per initialisation from the JSON text
// resource "qavo_conf" with Engine::Json::Read<ParameterConfig>(text). Missing members stay
// empty or false, other members are ignored. Never fails on its own: the environment name is
// checked by PlatformEnvironment.
class ParameterConfig {
public:
    ParameterConfig() = default;

    const Text& MerchantId() const { return merchantId; }
    const Text& ServiceId() const { return serviceId; }
    // "production" or "sandbox" (unchecked here).
    const Text& Environment() const { return environment; }
    // e.g. "zh-CN", "zh-TW", "en-US"; empty means the SDK root picks one.
    const Text& LanguageCode() const { return languageCode; }
    bool HideLogo() const { return hideLogo; }
    // How long the platform's answer to a payment request is awaited; 0 (absent) or less
    // means the payment client's default.
    double PayAnswerTimeoutSeconds() const { return payAnswerTimeoutSeconds; }

    // Exactly "sandbox", case-sensitive.
    bool IsSandbox() const;
    void setLanguageCode(Text code) { languageCode = std::move(code); }

    template <class Self, class V>
    static void Members(Self& self, V& visit) {
        visit("merchantId", self.merchantId);
        visit("serviceId", self.serviceId);
        visit("environment", self.environment);
        visit("languageCode", self.languageCode);
        visit("hideLogo", self.hideLogo);
        visit("payAnswerTimeoutSeconds", self.payAnswerTimeoutSeconds);
    }

private:
    Text merchantId;
    Text serviceId;
    Text environment;
    Text languageCode;
    bool hideLogo = false;
    double payAnswerTimeoutSeconds = 0;
};

}  // namespace Qavo::Sdk::Veyl
