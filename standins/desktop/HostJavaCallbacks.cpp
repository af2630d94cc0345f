/*
 * Builds the callbacks that carry requests from the Java side over to the GTK thread. Each one
 * keeps its arguments by value in a closure and posts that closure, which then calls the matching
 * target.
 */
#include "desktop/HostJavaCallbacks.h"

#include "desktop/GtkThread.h"

#include <memory>
#include <utility>

namespace Desktop {

JavaHost::Callbacks HostJavaCallbacks::OnGtkThread(Targets targets) {
    // One shared copy of the targets serves all the callbacks. A posted closure holds its own
    // reference, so the targets stay alive until it has run.
    const auto to = std::make_shared<const Targets>(std::move(targets));
    JavaHost::Callbacks callbacks;
    callbacks.showToast = [to](const std::string& text, int duration) {
        PostToGtkThread([to, text, duration] { to->ui().ShowToast(text, duration); });
    };
    callbacks.showDialog = [to](Platform::Java::GlobalRef dialog) {
        // The closure is mutable so that its reference can be moved on into ShowDialog.
        PostToGtkThread([to, dialog = std::move(dialog)]() mutable { to->ui().ShowDialog(std::move(dialog)); });
    };
    callbacks.dismissDialog = [to](Platform::Java::GlobalRef dialog) {
        PostToGtkThread([to, dialog = std::move(dialog)] { to->ui().DismissDialog(dialog); });
    };
    callbacks.finishActivity = [to] { PostToGtkThread([to] { to->activityFinished(); }); };
    callbacks.openPaymentPage = [to](const std::string& url, const std::string& paymentId) {
        PostToGtkThread([to, url, paymentId] { to->openPaymentPage(url, paymentId); });
    };
    callbacks.platformRecord = [to](PlatformCallRecord record) {
        PostToGtkThread([to, record = std::move(record)] { to->platformRecord(record); });
    };
    return callbacks;
}

}  // namespace Desktop
