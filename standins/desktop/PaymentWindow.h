#pragma once

#include "webkitgtk/GLibSource.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace Desktop {

// The payment page in a window of its own, standing in for the browser a device opens. It
// closes itself once the page has reached its result (`/pay/<id>/result`), or when the user
// closes it; either way `closed` runs once, on the GTK thread. It follows the payment, not only
// its own buttons: once the platform has the payment settled (confirmed or cancelled in the
// dashboard, through the API, by auto-confirm) the window shows the result and closes.
class PaymentWindow {
public:
    PaymentWindow(const std::string& url, const std::string& paymentId, int width, int height,
                  std::function<void()> closed);
    ~PaymentWindow();
    PaymentWindow(const PaymentWindow&) = delete;
    PaymentWindow& operator=(const PaymentWindow&) = delete;

    void Close();
    bool IsOpen() const { return m_window != nullptr; }
    const std::string& PaymentId() const { return m_paymentId; }

    // Whether `uri` is the result page of the payment `paymentId`.
    static bool IsResultPage(const std::string& uri, const std::string& paymentId);

private:
    static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    static void OnDestroyed(GtkWidget*, gpointer self);
    static gboolean OnPollStatus(gpointer self);

    std::string m_paymentId;
    std::function<void()> m_closed;
    GtkWidget* m_window = nullptr;
    WebKitWebView* m_view = nullptr;
    Platform::GLibSource m_closeTimer;
    Platform::GLibSource m_statusTimer;
};

}  // namespace Desktop
