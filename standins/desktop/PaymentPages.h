#pragma once

#include "desktop/AppLifecycle.h"
#include "desktop/PaymentWindow.h"

#include <memory>
#include <string>
#include <vector>

namespace Desktop {

// The payment pages the platform opens, in windows that stand for the device's browser; the app
// counts as away while one is open.
class PaymentPages {
public:
    explicit PaymentPages(AppLifecycle& lifecycle) : m_lifecycle(lifecycle) {}

    void Open(const std::string& url, const std::string& paymentId);

private:
    AppLifecycle& m_lifecycle;
    std::vector<std::unique_ptr<PaymentWindow>> m_windows;
};

}  // namespace Desktop
