#pragma once

#include "sdk/bridge/Bridge.h"
#include "sdk/bridge/IDeepLinkHelper.h"

#include <memory>

namespace Qavo::Sdk::Veyl {

// The Bridge over one platform helper: forwards each call at once and turns the helper's
// outcome into what the clients expect: a failure stays a failure (an empty login token and a
// failed logout included), and where the clients' records have their own failure text the
// platform's message comes along as the reason. It answers on the helper's thread, without
// locks and without touching engine objects; reaching the main thread is the clients' job. It
// keeps no state but the helper, which the analytics manager shares.
class MobileBridge final : public Bridge {
public:
    explicit MobileBridge(std::shared_ptr<Mobile::IDeepLinkHelper> deepLink);

    void Login(LoginCallback callback) override;
    void Logout(LogoutCallback callback) override;
    void Validate(const Text& token, ValidateCallback callback) override;
    void Pay(std::shared_ptr<Payment::PaymentData> data, const Text& token, PayCallback callback) override;
    // Calls the callback first, then has the platform open the page, so that whatever the
    // callback queues is in place before the app loses the foreground.
    void OpenPaymentURL(const Text& url, const Text& paymentId, OpenPaymentURLCallback callback,
                        OpenPaymentURLFailure failure) override;

private:
    const std::shared_ptr<Mobile::IDeepLinkHelper> m_deepLink;
};

}  // namespace Qavo::Sdk::Veyl
