#include "desktop/PaymentPages.h"

#include "engine/Log.h"
#include "platform/webview/SystemLinks.h"

namespace Desktop {

void PaymentPages::Open(const std::string& url, const std::string& paymentId) {
    if (!Platform::IsWebAddress(url)) {
        Engine::Log::Warning("Not opening a payment page that is not an http or https address: " + url);
        return;
    }
    m_lifecycle.OutsidePageOpen(true);
    // One browser stands for the device's: a new payment page takes the place of an older one,
    // opened first so that the app does not count as back in between.
    std::erase_if(m_windows, [](const auto& window) { return !window->IsOpen(); });
    std::vector<PaymentWindow*> older;
    for (const auto& window : m_windows) {
        if (window->IsOpen()) {
            older.push_back(window.get());
        }
    }
    m_windows.push_back(
        std::make_unique<PaymentWindow>(url, paymentId, 480, 640, [this] { m_lifecycle.OutsidePageOpen(false); }));
    for (auto* window : older) {
        window->Close();
    }
}

}  // namespace Desktop
