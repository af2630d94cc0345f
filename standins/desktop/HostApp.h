#pragma once

#include "desktop/AndroidUi.h"
#include "desktop/AppLifecycle.h"
#include "desktop/ControlChannel.h"
#include "desktop/ControlCommands.h"
#include "desktop/EmbeddedPlatform.h"
#include "desktop/FolderWatch.h"
#include "desktop/FrameScheduler.h"
#include "desktop/HostDefaults.h"
#include "desktop/HostOptions.h"
#include "desktop/HostStartError.h"
#include "desktop/HostWindow.h"
#include "desktop/InspectorFeed.h"
#include "desktop/MainLoopWakerBinding.h"
#include "desktop/PaymentPages.h"
#include "desktop/ScriptSession.h"
#include "desktop/StandInWebViews.h"
#include "desktop/TrafficPrinter.h"
#include "desktop/TrafficRecording.h"
#include "webkitgtk/GLibSource.h"

#include "engine/RealTimeDriver.h"
#include "engine/Runtime.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Desktop {

// One process: a GTK window standing for the device's screen, the engine's frames driven by the
// GTK main loop, the app shell in the scene, the JVM with the Java stand-ins, and the sandbox.
class HostApp {
public:
    explicit HostApp(HostOptions options);
    HostApp(const HostApp&) = delete;
    HostApp& operator=(const HostApp&) = delete;

    // Runs until the app finishes, the autoplay session ends or the time is up; the exit code.
    int Run();

private:
    void StartPlatform();
    void PrepareResources();
    void BuildWindow();
    void StartJava();
    void UseAndroidBackend();
    void TraceTraffic();
    void StartScript();
    void ReadExpected();
    // Writes the --record file and checks the --expect one; the exit code they leave.
    int FinishRecording(int exitCode);
    // An --autoplay or --script run, or --exit-after without --control: no one is there to
    // answer the app's dialogs.
    bool Unattended() const;
    // The exit code when the app ends by itself or its window is closed.
    int EndCode() const;
    ControlCommands::Host ControlTargets();
    // Loads the game page again, bypassing the cache; false when there is no page yet.
    bool Reload(const std::string& why);
    void OnBackKey();
    void OnMinimised(bool minimised);
    void OnActivityFinished();
    // Each call the platform SDK is asked and each answer it delivers, on the main thread, in
    // the order they came: where the session's platform traffic goes.
    void OnPlatformRecord(const PlatformCallRecord& record);
    // Tells the platform SDK which page message its calls belong to while the app handles one.
    void OnPageHandling(const AppShell::PageHandlingRecord& handling);
    Engine::Handle<Platform::WebView> GameView() const;
    void Quit(int exitCode);
    void FinishQuit();

    // The parts are destroyed in the reverse of this order, and each part below uses those
    // above it: the frames and every source that can call into the app stop first, then the
    // payment windows, the engine (its web views among it) before the views' backends and the
    // screen that holds them, the Android UI, and the window last but for the plain records
    // and the platform the Java side talks to.
    HostOptions m_options;
    std::unique_ptr<EmbeddedPlatform> m_platform;
    std::string m_platformUrl;
    std::string m_portalUrl;
    PlatformIds m_ids;
    std::unique_ptr<TrafficPrinter> m_traffic;
    std::unique_ptr<TrafficRecording> m_recording;  // with --record or --expect
    std::vector<Engine::Json::Value> m_expected;
    std::string m_scriptTag;  // "[script]" or "[autoplay]"
    std::unique_ptr<AppLifecycle> m_lifecycle;

    std::unique_ptr<HostWindow> m_window;
    std::unique_ptr<AndroidUi> m_androidUi;
    std::unique_ptr<InspectorFeed> m_feed;
    std::unique_ptr<Platform::WebKitGtkScreen> m_webScreen;
    // --backend android: the Android backend, and the WebKitGTK views that draw its pages.
    std::unique_ptr<Platform::AndroidWebViews> m_androidViews;
    std::unique_ptr<StandInWebViews> m_standInViews;
    std::unique_ptr<Engine::Runtime> m_runtime;
    std::unique_ptr<Engine::RealTimeDriver> m_driver;
    std::unique_ptr<PaymentPages> m_paymentPages;

    Platform::GLibSource m_exitTimer;
    std::unique_ptr<FolderWatch> m_watch;
    std::unique_ptr<ScriptSession> m_script;
    std::unique_ptr<ControlChannel> m_control;
    std::unique_ptr<FrameScheduler> m_frames;
    std::optional<MainLoopWakerBinding> m_waker;

    // The page messages being handled, innermost last.
    std::vector<std::uint64_t> m_handling;
    bool m_minimised = false;
    bool m_scriptPassed = false;
    // A page has finished loading, and no reload of the host's is under way.
    bool m_pageReady = false;
    bool m_quitting = false;
    int m_exitCode = 0;
};

}  // namespace Desktop
