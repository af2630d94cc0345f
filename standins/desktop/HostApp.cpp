/*
 * Carries one host session from its options to the process's exit code. Run reads the script and
 * expected recording, then starts the platform, the engine runtime, the JVM and the window, and
 * blocks in the GTK main loop. From there on, window events, Java callbacks, page traffic, control
 * commands and the exit timer arrive as closures that act on the same members, and the ones that
 * end the session do so through Quit. The first Quit fixes the exit code; FinishRecording may
 * still turn a 0 into 1. Window events can come before later parts exist, so their handlers test
 * the pointers they need.
 */
#include "desktop/HostApp.h"

#include "desktop/DeviceLanguage.h"
#include "desktop/ExternalBrowser.h"
#include "desktop/FrameBuffers.h"
#include "desktop/GtkThread.h"
#include "desktop/HostDefaults.h"
#include "desktop/HostJavaCallbacks.h"
#include "desktop/HostOutput.h"
#include "desktop/HostScene.h"
#include "desktop/HostStartChecks.h"
#include "desktop/JavaHost.h"
#include "desktop/PageProbes.h"

#include "app/AppSettings.h"
#include "app/AppStart.h"

#include "engine/Exception.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/web/WebRequestSystem.h"
#include "platform/http/HttpUrlConnectionBackend.h"
#include "platform/java/Jvm.h"
#include "platform/webview/WebView.h"
#include "platform/webview/WebViewEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <utility>

namespace Desktop {

namespace {

// GTK looks for the accessibility bus when it opens the display and, with no session bus,
// forks a helper that allocates before it execs. ASan's allocator can hang in a child forked
// while another thread was allocating (the JVM starting, the embedded sandbox answering), so a
// build under ASan opens the display before any other thread starts; glibc's allocator is safe
// there, so other builds overlap the display with the JVM's start.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool OPEN_DISPLAY_FIRST = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool OPEN_DISPLAY_FIRST = true;
#else
constexpr bool OPEN_DISPLAY_FIRST = false;
#endif
#else
constexpr bool OPEN_DISPLAY_FIRST = false;
#endif

// gtk_init_check reports a missing display by returning false where gtk_init would end the
// process, so the failure can leave as a HostStartError with a hint.
void OpenDisplay() {
    g_set_prgname("qavo-host");
    if (!gtk_init_check(nullptr, nullptr)) {
        throw HostStartError("cannot open a display", "set DISPLAY, or run under xvfb-run -a");
    }
}

// The exit code when the portal page does not load. It differs from the 1 of a failed script or
// recording, and FinishRecording leaves it as it is because it is not 0.
constexpr int PORTAL_FAILED = 3;

}  // namespace

HostApp::HostApp(HostOptions options) : m_options(std::move(options)) {}

int HostApp::Run() {
    // A script or recording that cannot be read fails the start before anything else starts.
    StartScript();
    ReadExpected();
    if (OPEN_DISPLAY_FIRST) {
        OpenDisplay();
    }
    // Sets m_platformUrl, m_portalUrl and m_ids, which PrepareResources, StartJava and the
    // inspector feed read below, so it has to come before them.
    StartPlatform();
    m_runtime = std::make_unique<Engine::Runtime>();
    m_runtime->Platform().screenWidth = m_options.width;
    m_runtime->Platform().screenHeight = m_options.height;
    m_runtime->Platform().isDevelopmentBuild = m_options.devtools;
    m_runtime->Platform().systemLanguage =
        DeviceLanguage(m_options.language.value_or(DeviceLocale([](const char* name) { return std::getenv(name); })));
    m_runtime->SetOpenUrlHandler([](const std::string& url) {
        PrintLine("[host] open-url " + url);
        ExternalBrowser::Open(url);
    });
    PrepareResources();
    // The JVM and the Java stand-ins start while GTK opens the display and builds the window,
    // so that the app's start (and with it the page load) waits only for whichever is slower.
    auto java = std::async(std::launch::async, [this] {
        // This runs on the async thread while the main thread is in BuildWindow, so it must not
        // use what BuildWindow creates, such as m_androidUi.
        StartJava();
        // The thread that created the VM is attached to it; it ends here.
        Platform::Java::Jvm::Vm()->DetachCurrentThread();
    });
    try {
        if (!OPEN_DISPLAY_FIRST) {
            OpenDisplay();
        }
        BuildWindow();
    } catch (...) {
        // The Java thread uses this object, so it has to end before the exception unwinds further.
        // wait() does not rethrow what StartJava threw, so the window's error is the one reported.
        java.wait();
        throw;
    }
    // Rethrows on this thread a HostStartError from StartJava. Past this line both the JVM and the
    // window are there, which UseAndroidBackend needs.
    java.get();
    if (m_options.backend == WebViewBackendKind::Android) {
        UseAndroidBackend();
    }
    // Subscribed before the scene is created, so that the first page's load or failure is already
    // seen.
    TraceTraffic();

    m_driver = std::make_unique<Engine::RealTimeDriver>(*m_runtime);
    // Frames on demand: work queued for the main thread from Java threads gets a frame at once;
    // with nothing to do the main loop sleeps.
    m_frames = std::make_unique<FrameScheduler>(*m_driver);
    // The closure holds a plain pointer to the scheduler. That holds because m_waker is declared
    // after m_frames and is therefore destroyed before it.
    m_waker.emplace([frames = m_frames.get()] { frames->Wake(); });
    m_lifecycle = std::make_unique<AppLifecycle>([this](bool focus) { m_runtime->SendFocus(focus); },
                                                 [this](bool paused) {
                                                     m_runtime->SendPause(paused);
                                                     // Frames stay slow while either reason lasts.
                                                     // OnMinimised updates m_minimised before it tells
                                                     // the lifecycle, so this reads the new value when
                                                     // the pause comes from minimising.
                                                     m_frames->SetSlow(paused || m_minimised);
                                                 });
    m_paymentPages = std::make_unique<PaymentPages>(*m_lifecycle);
    // The feed is there before the app builds the SDK, whose first call it shows.
    m_feed =
        std::make_unique<InspectorFeed>(m_platformUrl, [](const std::string& note) { PrintLine("[host] " + note); });
    auto app = CreateHostScene();
    m_feed->Watch(app->Traffic());
    app->Traffic().Handling().Subscribe(
        [this](const AppShell::PageHandlingRecord& handling) { OnPageHandling(handling); });
    PrintLine("[host] inspector " + m_platformUrl + "/inspector");
    app->Traffic().Messages().Subscribe([this](const AppShell::PageMessageRecord& message) {
        // The message is printed and recorded before the script sees it, so that whatever the
        // script does in answer comes after it in the output and the recording.
        m_traffic->OnPageMessage(message);
        if (m_recording) {
            m_recording->Add(message);
        }
        if (m_script) {
            m_script->OnPageMessage(message);
        }
    });
    app->Traffic().Replies().Subscribe([this](const AppShell::PageReplyRecord& reply) {
        m_traffic->OnPageReply(reply);
        if (m_recording) {
            m_recording->Add(reply);
        }
    });
    if (m_options.exitAfterSeconds) {
        // The option is in seconds and may have a fraction, while GLib takes whole milliseconds:
        // 2.5 becomes 2500. The callback is a C function pointer and cannot capture, so the object
        // is passed as its data.
        m_exitTimer.Reset(g_timeout_add(
            static_cast<guint>(*m_options.exitAfterSeconds * 1000.0),
            [](gpointer self) -> gboolean {
                auto* app = static_cast<HostApp*>(self);
                // Returning G_SOURCE_REMOVE makes GLib drop the source itself, so m_exitTimer
                // gives up its id here and does not later remove a source that is gone.
                app->m_exitTimer.Forget();
                PrintLine("[host] exit after " + std::to_string(*app->m_options.exitAfterSeconds) + " s");
                if (app->m_script && !app->m_script->Finished()) {
                    PrintLine(app->m_scriptTag + " failed: no verdict before the time was up");
                }
                app->Quit(app->EndCode());
                return G_SOURCE_REMOVE;
            },
            this));
    }
    if (m_options.control) {
        m_control = std::make_unique<ControlChannel>(
            0,
            [commands = ControlCommands(ControlTargets())](const ControlCommand& command) mutable {
                commands.Handle(command);
            },
            [this] {
                PrintLine("[control] end of input, quitting");
                // m_exitCode is still 0 unless an earlier Quit set it, and in that case this call
                // returns at once.
                Quit(m_exitCode);
            });
    }
    if (m_options.watch) {
        // serveDir must be set whenever watch is, since it is dereferenced here.
        m_watch = std::make_unique<FolderWatch>(*m_options.serveDir,
                                                [this](const FolderChange& change) { Reload(change.Describe()); });
    }
    PrintLine("[host] portal " + m_portalUrl);
    // Blocks until FinishQuit calls gtk_main_quit; the shutdown steps below depend on the loop
    // having ended.
    gtk_main();
    // Comes before the loop below iterates the main context again, which would otherwise still run
    // engine frames during shutdown.
    m_frames->Stop();
    // What the activity's UI thread was doing when the app quit (a dialog's button dismissing
    // its dialog, say) finishes first, and what it asked of the host is still done.
    try {
        JavaHost::AwaitUiIdle(1000);
    } catch (const std::exception& error) {
        PrintLine(std::string("[host] the UI thread did not settle: ") + error.what());
    }
    // Runs the actions that other threads queued with PostToGtkThread, which would be dropped once
    // nothing iterates the context. FALSE keeps an iteration from blocking when nothing is ready.
    while (g_main_context_pending(nullptr)) {
        g_main_context_iteration(nullptr, FALSE);
    }
    // Comes after the queue is drained, so that platform calls recorded by those last actions are
    // still written and compared.
    return FinishRecording(m_exitCode);
}

// Either uses the running platform the options name, leaving m_platform null and the ids at their
// defaults, or starts an embedded one and asks it for its address and ids.
void HostApp::StartPlatform() {
    if (m_options.platformUrl) {
        m_platformUrl = *m_options.platformUrl;
        m_ids = DefaultPlatformIds();
    } else {
        EmbeddedPlatform::Settings settings;
        settings.webRoot = m_options.webRoot.value_or(DefaultWebRoot());
        // Autoplay turns confirmation on by itself, as nobody is expected at the window in such a
        // run.
        settings.autoConfirm = m_options.autoplay || m_options.autoConfirm;
        settings.webhookSecret = m_options.webhookSecret.value_or("");
        settings.callbackHosts = m_options.callbackHosts;
        settings.faults = m_options.faults;
        settings.outcomes = m_options.outcomes;
        settings.serveDir = m_options.serveDir;
        // Each folder is checked here, where the option that names it is known.
        HostStartChecks::CheckPlatformFolders(m_options, settings.webRoot);
        try {
            m_platform = EmbeddedPlatform::Start(settings);
        } catch (const std::exception& error) {
            throw HostStartError(std::string("cannot start the embedded sandbox: ") + error.what(),
                                 "use a running sandbox with --platform URL");
        }
        m_platformUrl = m_platform->BaseUrl();
        m_ids = PlatformIds{m_platform->MerchantId(), m_platform->ServiceId()};
        PrintLine("[host] sandbox " + m_platformUrl);
        PrintLine("[host] webhook secret " + m_platform->WebhookSecret());
        if (m_options.scriptedPlatform) {
            PrintLine("[host] platform scripted (login, logout, validate and pay answered in process)");
        }
    }
    // Done last because the portal's address is built on m_platformUrl, which an embedded platform
    // knows only after it has started.
    m_portalUrl = PortalUrl(m_options, m_platformUrl);
}

// Fills the runtime's resources before the app is created. The folder is checked before it is set,
// so a bad one fails the start here.
void HostApp::PrepareResources() {
    auto& resources = m_runtime->Resources();
    if (m_options.resourceDir) {
        HostStartChecks::CheckResourceFolder(*m_options.resourceDir);
        resources.SetFolder(*m_options.resourceDir);
    }
    resources.AddText("qavo_conf", HostStartChecks::Config(m_options, m_ids));

    Engine::Json::Value settings = Engine::Json::Value::object();
    settings["portalUrl"] = m_portalUrl;
    settings["trustedOrigins"] = m_options.trustedOrigins;
    resources.AddText(AppShell::AppSettings::RESOURCE_NAME, Engine::Json::Dump(settings));
}

void HostApp::BuildWindow() {
    HostWindow::Events events;
    events.screenSized = [this](int width, int height) {
        // GTK widgets have a size of 1x1 until they are laid out, so such a report is not passed
        // to the engine as a screen size; 720x1280 is. The call is guarded because a C++ exception
        // must not travel through GTK's C code.
        if (m_runtime && !m_quitting && width > 1 && height > 1) {
            Engine::RunGuarded([&] { m_runtime->SetScreenSize(width, height); });
        }
    };
    events.backKey = [this] { OnBackKey(); };
    events.focused = [this](bool focused) {
        // The window is shown before Run creates m_lifecycle, so a focus change that comes in
        // between is ignored.
        if (m_lifecycle) {
            m_lifecycle->WindowFocused(focused);
        }
    };
    events.minimised = [this](bool minimised) {
        if (m_lifecycle) {
            OnMinimised(minimised);
        }
    };
    events.closeAsked = [this] { Quit(EndCode()); };
    m_window = std::make_unique<HostWindow>(m_options.width, m_options.height, std::move(events));
    // WebKit's processes take longer to start than the window, the JVM or the app: they start
    // first, and the page's load finds them ready.
    m_webScreen = std::make_unique<Platform::WebKitGtkScreen>(m_window->Screen());
    m_webScreen->StartWebProcess();
    m_window->Show();
    PrepareFrameBuffers(m_options.width, m_options.height);
    m_androidUi = std::make_unique<AndroidUi>(m_window->Window(), m_window->Overlay());

    // WebKitGTK is the backend from the start; with the Android backend chosen, UseAndroidBackend
    // replaces this factory before the scene is created.
    Platform::WebView::SetBackendFactory(m_webScreen->Factory());
    Platform::WebView::SetEnableWebContentsDebugging(m_options.devtools);
}

// The app's views become android.webkit.WebView in the stand-in activity, as on a device; the
// host draws their pages with WebKitGTK in the same screen.
void HostApp::UseAndroidBackend() {
    m_androidViews = std::make_unique<Platform::AndroidWebViews>(JavaHost::CurrentActivity());
    m_standInViews =
        std::make_unique<StandInWebViews>(*m_webScreen, *m_androidViews, m_options.width, m_options.height);
    Platform::WebView::SetBackendFactory(m_androidViews->Factory());
    // The engine's web requests go through the platform's HTTP stack, as on a device.
    Engine::WebRequestSystem::SetBackendFactory(
        [] { return std::make_unique<Platform::Http::HttpUrlConnectionBackend>(); });
}

void HostApp::StartJava() {
    // The closures look up m_androidUi and m_paymentPages when they are called, not now: the
    // window may still be under construction on the main thread, and the payment pages are created
    // only after this thread has ended.
    auto callbacks = HostJavaCallbacks::OnGtkThread(
        {[this]() -> AndroidUi& { return *m_androidUi; }, [this] { OnActivityFinished(); },
         [this](const std::string& url, const std::string& paymentId) { m_paymentPages->Open(url, paymentId); },
         [this](const PlatformCallRecord& record) { OnPlatformRecord(record); }});
    try {
        // A class path from the options wins over the installed jars; when neither gives one, the
        // setting stays empty.
        JavaHost::Start(JavaHost::Settings{m_options.javaClassPath ? m_options.javaClassPath : DefaultJavaClassPath(),
                                           m_platformUrl, m_options.user, m_options.scriptedPlatform},
                        std::move(callbacks));
    } catch (const std::exception& error) {
        throw HostStartError(std::string("cannot start Java: ") + error.what(),
                             "build the jars with make build, or give them with --java-classpath PATH");
    }
}

void HostApp::TraceTraffic() {
    m_traffic = std::make_unique<TrafficPrinter>(&PrintLine);
    Platform::WebViewEnvironment::Current().OnTraffic().Subscribe([this](const Platform::WebViewTraffic& traffic) {
        m_traffic->OnTraffic(traffic);
        if (traffic.kind == Platform::WebViewTrafficKind::Finished) {
            // Set by each finished load, and cleared by Reload until the next one.
            m_pageReady = true;
            if (m_script) {
                m_script->OnPageLoaded();
            }
        }
        // With no one to press the load-error dialog's button, the run ends here.
        if (traffic.kind == Platform::WebViewTrafficKind::Error && Unattended() && !m_quitting) {
            PrintLine("[host] the portal could not be loaded");
            Quit(PORTAL_FAILED);
        }
    });
}

// Takes the last view in the environment's list, or null while there is none, which callers have
// to test.
Engine::Handle<Platform::WebView> HostApp::GameView() const {
    const auto views = Platform::WebViewEnvironment::Current().Views();
    return views.empty() ? nullptr : views.back();
}

bool HostApp::Reload(const std::string& why) {
    const auto view = GameView();
    // True means that the reload was asked for, not that it has finished: a failure is only
    // printed later, by the callback.
    if (!view || m_quitting) {
        return false;
    }
    PrintLine("[host] reload (" + why + ")");
    m_pageReady = false;
    // The page the game is on now, which need not be the portal; the sandbox's files are
    // served with no-cache, so the reload fetches what changed.
    EvaluateInView(*view, "location.reload(); 'reloading'", [](bool ok, const std::string& text) {
        if (!ok) {
            PrintLine("[host] reload failed: " + text);
        }
    });
    return true;
}

void HostApp::OnBackKey() {
    // An open dialog takes the key first, as on a device, and the page then does not see it.
    // Otherwise it goes to whichever backend holds the views.
    if (m_androidUi->PressBackOnDialog()) {
        return;
    }
    if (m_androidViews) {
        m_androidViews->SendBackKey();
    } else {
        m_webScreen->SendBackKey();
    }
}

void HostApp::OnMinimised(bool minimised) {
    // Stored before the lifecycle is told, because the pause callback made in Run reads it to
    // choose the frame pace.
    m_minimised = minimised;
    m_lifecycle->WindowMinimised(m_minimised);
}

void HostApp::OnActivityFinished() {
    PrintLine("[host] activity finished");
    // Closing the app after a failed page load gives PORTAL_FAILED and not EndCode, so attended
    // and unattended runs report an unreachable portal with the same code.
    if (m_traffic && m_traffic->PageFailed()) {
        PrintLine("[host] the portal could not be loaded");
        Quit(PORTAL_FAILED);
        return;
    }
    Quit(EndCode());
}

void HostApp::OnPlatformRecord(const PlatformCallRecord& record) {
    // Java starts before the feed is created, and the recording exists only with --record or
    // --expect, so each is tested by itself. The recording stores the feed's JSON form of the
    // record, parsed back into a value.
    if (m_feed) {
        m_feed->Post(record);
    }
    if (m_recording) {
        m_recording->Add(Engine::Json::Parse(InspectorFeed::PlatformEvent(record)));
    }
}

// Keeps the ids as a stack, because handling one message can begin while another is still open.
// Begin 4, begin 5, end 5, end 4 sets the request id to 4, 5, 4 and then 0, where 0 stands for no
// message. An end pops only when it matches the innermost id.
void HostApp::OnPageHandling(const AppShell::PageHandlingRecord& handling) {
    if (!handling.ended) {
        m_handling.push_back(handling.id);
    } else if (!m_handling.empty() && m_handling.back() == handling.id) {
        m_handling.pop_back();
    }
    JavaHost::SetRequestId(m_handling.empty() ? 0 : m_handling.back());
}

// For example, --exit-after alone is unattended and together with --control it is not, but
// --autoplay stays unattended even with --control.
bool HostApp::Unattended() const {
    // Commands on the control channel can press the dialog's button; a script cannot.
    return m_options.autoplay || m_options.scriptFile || (m_options.exitAfterSeconds && !m_options.control);
}

// A script counts as failed until it reports a pass, so closing the window halfway through one
// gives 1. Without a script the code is 0.
int HostApp::EndCode() const {
    return m_script && !m_scriptPassed ? 1 : 0;
}

// One recorder serves both options. The expected lines are read at the start, so when --record and
// --expect name the same file, the session is compared with the old content and not with what it
// has just written.
void HostApp::ReadExpected() {
    if (m_options.recordFile || m_options.expectFile) {
        m_recording = std::make_unique<TrafficRecording>();
    }
    if (!m_options.expectFile) {
        return;
    }
    m_expected = HostStartChecks::ReadExpected(*m_options.expectFile);
}

// Only a 0 is ever changed, to 1: a run that ended with 3 still returns 3 when its recording
// differs too.
int HostApp::FinishRecording(int exitCode) {
    if (!m_recording) {
        return exitCode;
    }
    if (m_options.recordFile) {
        std::ofstream out(*m_options.recordFile, std::ios::binary | std::ios::trunc);
        out << m_recording->Text();
        // A stream that failed to open or to write stays failed, so this one test after the flush
        // covers opening, writing and flushing.
        if (!out.flush()) {
            PrintLine("[host] cannot write the recording " + *m_options.recordFile);
            exitCode = exitCode == 0 ? 1 : exitCode;
        } else {
            PrintLine("[host] recorded " + std::to_string(m_recording->Lines().size()) + " lines to " +
                      *m_options.recordFile);
        }
    }
    if (m_options.expectFile) {
        const auto differences = TrafficRecording::Differences(m_expected, m_recording->Lines());
        for (const auto& difference : differences) {
            PrintLine("[expect] " + difference);
        }
        if (differences.empty()) {
            PrintLine("[expect] passed: " + std::to_string(m_recording->Lines().size()) + " lines as recorded");
        } else {
            PrintLine("[expect] failed: " + std::to_string(differences.size()) + " difference" +
                      (differences.size() == 1 ? "" : "s") + " from " + *m_options.expectFile);
            exitCode = exitCode == 0 ? 1 : exitCode;
        }
    }
    return exitCode;
}

// A script file given by name wins over autoplay, which uses the one in the web root's sample
// game. With neither, m_script stays null, and its users test for that.
void HostApp::StartScript() {
    std::string file;
    if (m_options.scriptFile) {
        file = *m_options.scriptFile;
        m_scriptTag = "[script]";
    } else if (m_options.autoplay) {
        file =
            (std::filesystem::path(m_options.webRoot.value_or(DefaultWebRoot())) / "sample-game" / "autoplay-script.js")
                .string();
        m_scriptTag = "[autoplay]";
    } else {
        return;
    }
    // The last argument names the option the file came from, so that an error can point to it.
    const std::string source = HostStartChecks::ReadFile(
        file, "script", m_options.scriptFile ? "--script" : "--web-root (its sample-game/autoplay-script.js)");
    // Created before the runtime and the window, so the session gets closures that look up the
    // view when it is needed. While quitting they return null, so the script gets no view to act
    // on.
    m_script = std::make_unique<ScriptSession>(
        source, [this] { return m_quitting ? nullptr : GameView(); },
        [this](const std::string& line) { PrintLine(m_scriptTag + " " + line); },
        [this](bool passed, const std::string& detail) {
            // A verdict that comes after the run has begun to end, for instance by the exit timer,
            // changes neither the result nor the exit code.
            if (m_quitting) {
                return;
            }
            m_scriptPassed = passed;
            PrintLine(m_scriptTag + (passed ? " passed" : " failed") + (detail.empty() ? "" : ": " + detail));
            Quit(passed ? 0 : 1);
        });
}

// These closures use m_lifecycle and m_androidUi without a test, unlike the window's events,
// because Run creates the control channel after both.
ControlCommands::Host HostApp::ControlTargets() {
    ControlCommands::Host host;
    host.gameView = [this] { return GameView(); };
    host.pageReady = [this] { return m_pageReady; };
    host.reload = [this](const std::string& why) { return Reload(why); };
    host.back = [this] { OnBackKey(); };
    host.pressDialog = [this] { return m_androidUi->PressDialogButton(); };
    host.focus = [this](bool focused) { m_lifecycle->WindowFocused(focused); };
    host.minimise = [this](bool minimised) { OnMinimised(minimised); };
    host.resize = [this](int width, int height) { m_window->Resize(width, height); };
    host.quit = [this](int exitCode) { Quit(exitCode); };
    return host;
}

// The first call decides. If a failed load quits with 3 and the activity then finishes, the second
// call returns at once and the code stays 3.
void HostApp::Quit(int exitCode) {
    if (m_quitting) {
        return;
    }
    m_quitting = true;
    m_exitCode = exitCode;
    // When a screenshot is under way the main loop has to keep running, so FinishQuit waits for
    // the callback. With no file asked for, no web screen yet or no save started, the loop is
    // ended right away.
    const bool saving = m_options.screenshotFile && m_webScreen &&
                        SaveScreenshot(*m_webScreen, *m_options.screenshotFile, [this](const std::string& line) {
                            PrintLine(line);
                            FinishQuit();
                        });
    if (!saving) {
        FinishQuit();
    }
}

void HostApp::FinishQuit() {
    gtk_main_quit();
}

}  // namespace Desktop
