#pragma once

#include "desktop/AndroidUi.h"
#include "desktop/JavaHost.h"

#include <functional>
#include <string>

namespace Desktop {

// What the Java stand-ins ask of the host, from Java's threads, done on the GTK thread.
class HostJavaCallbacks {
public:
    struct Targets {
        // The Android UI, asked for when a call arrives: Java starts before the window exists.
        std::function<AndroidUi&()> ui;
        std::function<void()> activityFinished;
        std::function<void(const std::string& url, const std::string& paymentId)> openPaymentPage;
        std::function<void(const PlatformCallRecord& record)> platformRecord;
    };

    static JavaHost::Callbacks OnGtkThread(Targets targets);
};

}  // namespace Desktop
