#pragma once

#include "desktop/PlatformCallRecord.h"

#include "platform/java/GlobalRef.h"

#include <jni.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Desktop {

// The JVM of the host process with the Java stand-ins wired to the desktop: the platform SDK
// talks to the sandbox, the engine's current activity is the stand-in activity, and what the
// Android classes and the SDK show is drawn by the host.
class JavaHost {
public:
    struct Settings {
        std::optional<std::string> classPath;  // ':'-separated; absent: the jars in build/lib
        std::string sandboxUrl;
        std::optional<std::string> user;  // the test account; absent: the SDK stand-in's default
        // The SDK stand-in answers login, logout, validate and pay itself with fixed answers
        // (its scripted mode); sandboxUrl then only names where the payment page is.
        bool scripted = false;
    };

    // The token a scripted login answers.
    static constexpr const char* SCRIPTED_TOKEN = "5c0a1e5c0a1e5c0a1e5c0a1e5c0a1e00";

    // What the stand-ins ask of the host. Called on Java threads.
    struct Callbacks {
        std::function<void(const std::string& text, int duration)> showToast;
        std::function<void(Platform::Java::GlobalRef dialog)> showDialog;
        std::function<void(Platform::Java::GlobalRef dialog)> dismissDialog;
        std::function<void()> finishActivity;
        std::function<void(const std::string& url, const std::string& paymentId)> openPaymentPage;
        // Each call the platform SDK is asked and each answer it delivers.
        std::function<void(PlatformCallRecord record)> platformRecord;
    };

    // The file name of the host's class-data archive, made by the build beside the jars, and
    // of the file beside it that names the jars it was made from (a ':'-separated class path).
    static constexpr const char* CLASS_ARCHIVE = "qavo-host.jsa";
    static constexpr const char* CLASS_ARCHIVE_PATH = "qavo-host.jsa.classpath";

    // The class-data archive for this ':'-separated class path: CLASS_ARCHIVE in the folder of
    // its first entry when the path begins with the very jars the archive was made from (the
    // same files, wherever named from); absent otherwise, e.g. once the folder was moved.
    static std::optional<std::string> ClassArchiveFor(const std::string& classPath);

    // Throws when the VM cannot start or a stand-in class is missing from the class path.
    static void Start(const Settings& settings, Callbacks callbacks);

    // The page message the platform SDK's calls from now on belong to; 0 for none. Main thread.
    static void SetRequestId(std::uint64_t id);

    // The stand-in activity the engine runs in (engine.Player.currentActivity).
    static Platform::Java::GlobalRef CurrentActivity();

    // Reads and presses an android.app.AlertDialog of the stand-ins.
    struct DialogTexts {
        std::string title;
        std::string message;
        std::string button;
        bool cancelable = true;
    };
    static DialogTexts ReadDialog(const Platform::Java::GlobalRef& dialog);
    static void PressPositiveButton(const Platform::Java::GlobalRef& dialog);
    static void PressBack(const Platform::Java::GlobalRef& dialog);
    static bool SameObject(const Platform::Java::GlobalRef& a, const Platform::Java::GlobalRef& b);
    // Waits until the activity's UI thread has run everything posted to it; false on timeout.
    static bool AwaitUiIdle(int timeoutMs);
};

}  // namespace Desktop
