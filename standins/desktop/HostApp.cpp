#include "desktop/HostApp.h"

#include "desktop/DeviceLanguage.h"
#include "desktop/ExternalBrowser.h"
#include "desktop/FrameBuffers.h"
#include "desktop/GtkThread.h"
#include "desktop/HostDefaults.h"
#include "desktop/HostOutput.h"
#include "desktop/HostScene.h"
#include "desktop/JavaHost.h"
#include "desktop/PageProbes.h"

#include "app/AppSettings.h"
#include "app/AppStart.h"

#include "engine/Exception.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/MainLoopWaker.h"
#include "engine/TextEncoding.h"
#include "engine/web/WebRequestSystem.h"
#include "platform/http/HttpUrlConnectionBackend.h"
#include "platform/java/Jvm.h"
#include "platform/webview/SystemLinks.h"
#include "platform/webview/WebView.h"
#include "platform/webview/WebViewEnvironment.h"
#include "sdk/PlatformEnvironment.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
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

void OpenDisplay() {
    g_set_prgname("qavo-host");
    if (!gtk_init_check(nullptr, nullptr)) {
        throw HostStartError("cannot open a display", "set DISPLAY, or run under xvfb-run -a");
    }
}

constexpr int PORTAL_FAILED = 3;

std::string ReadFile(const std::string& path, const std::string& what, const std::string& option) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw HostStartError("cannot read the " + what + " \"" + path + "\"", "check the path given to " + option);
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The SDK refuses to start on any other environment name, and then fails every call the game
// makes: a config naming one is a start-up failure here.
void CheckEnvironment(const Engine::Json::Value& config, const std::string& file) {
    using Qavo::Sdk::Veyl::PlatformEnvironment;
    const auto member = config.find("environment");
    const Qavo::Sdk::Veyl::Text name =
        member != config.end() && member->is_string() ? std::optional(member->get<std::string>()) : std::nullopt;
    try {
        PlatformEnvironment{name};
    } catch (const Engine::ArgumentException&) {
        const std::string given =
            member == config.end() ? "no \"environment\"" : "\"environment\": " + Engine::Json::Dump(*member);
        throw HostStartError("the config file \"" + file + "\" has " + given + ", not one of \"" +
                                 std::string(PlatformEnvironment::PRODUCTION_ENVIRONMENT) + "\" and \"" +
                                 std::string(PlatformEnvironment::SANDBOX_ENVIRONMENT) + "\"",
                             "set \"environment\" to \"sandbox\" for the sandbox platform");
    }
}

}  // namespace

HostApp::HostApp(HostOptions options) : m_options(std::move(options)) {}

HostApp::~HostApp() {
    Engine::MainLoopWaker::Set(nullptr);
    m_frames.reset();
    m_control.reset();
    m_script.reset();
    m_watch.reset();
    if (m_exitTimer) {
        m_exitTimer.Reset();
    }
    m_paymentWindows.clear();
    // Engine objects (the web views among them) go before the widgets that hold them.
    m_driver.reset();
    m_runtime.reset();
    m_standInViews.reset();
    m_androidViews.reset();
    m_webScreen.reset();
    m_feed.reset();
    m_androidUi.reset();
    if (m_window) {
        gtk_widget_destroy(m_window);
    }
}

int HostApp::Run() {
    // A script or recording that cannot be read fails the start before anything else starts.
    StartScript();
    ReadExpected();
    if (OPEN_DISPLAY_FIRST) {
        OpenDisplay();
    }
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
        java.wait();
        throw;
    }
    java.get();
    if (m_options.backend == WebViewBackendKind::Android) {
        UseAndroidBackend();
    }
    TraceTraffic();

    m_driver = std::make_unique<Engine::RealTimeDriver>(*m_runtime);
    // Frames on demand: work queued for the main thread from Java threads gets a frame at once;
    // with nothing to do the main loop sleeps.
    m_frames = std::make_unique<FrameScheduler>(*m_driver);
    Engine::MainLoopWaker::Set([frames = m_frames.get()] { frames->Wake(); });
    m_lifecycle = std::make_unique<AppLifecycle>([this](bool focus) { m_runtime->SendFocus(focus); },
                                                 [this](bool paused) {
                                                     m_runtime->SendPause(paused);
                                                     m_frames->SetSlow(paused || m_minimised);
                                                 });
    auto app = CreateHostScene();
    m_feed =
        std::make_unique<InspectorFeed>(m_platformUrl, [](const std::string& note) { PrintLine("[host] " + note); });
    m_feed->Watch(app->Traffic());
    PrintLine("[host] inspector " + m_platformUrl + "/inspector");
    app->Traffic().Messages().Subscribe([this](const AppShell::PageMessageRecord& message) {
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
        m_exitTimer.Reset(g_timeout_add(
            static_cast<guint>(*m_options.exitAfterSeconds * 1000.0),
            [](gpointer self) -> gboolean {
                auto* app = static_cast<HostApp*>(self);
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
            0, [this](const ControlCommand& command) { HandleControl(command); },
            [this] {
                PrintLine("[control] end of input, quitting");
                Quit(m_exitCode);
            });
    }
    if (m_options.watch) {
        m_watch = std::make_unique<FolderWatch>(*m_options.serveDir,
                                                [this](const FolderChange& change) { Reload(change.Describe()); });
    }
    PrintLine("[host] portal " + m_portalUrl);
    gtk_main();
    m_frames->Stop();
    // What the activity's UI thread was doing when the app quit (a dialog's button dismissing
    // its dialog, say) finishes first, and what it asked of the host is still done.
    try {
        JavaHost::AwaitUiIdle(1000);
    } catch (const std::exception& error) {
        PrintLine(std::string("[host] the UI thread did not settle: ") + error.what());
    }
    while (g_main_context_pending(nullptr)) {
        g_main_context_iteration(nullptr, FALSE);
    }
    return FinishRecording(m_exitCode);
}

void HostApp::StartPlatform() {
    if (m_options.platformUrl) {
        m_platformUrl = *m_options.platformUrl;
        m_ids = DefaultPlatformIds();
    } else {
        EmbeddedPlatform::Settings settings;
        settings.webRoot = m_options.webRoot.value_or(DefaultWebRoot());
        settings.autoConfirm = m_options.autoplay || m_options.autoConfirm;
        settings.webhookSecret = m_options.webhookSecret.value_or("");
        settings.callbackHosts = m_options.callbackHosts;
        settings.faults = m_options.faults;
        settings.serveDir = m_options.serveDir;
        // Each folder is checked here, where the option that names it is known.
        if (!std::filesystem::is_directory(settings.webRoot)) {
            throw m_options.webRoot
                ? HostStartError("the web folder \"" + settings.webRoot + "\" does not exist",
                                 "check the path given to --web-root")
                : HostStartError("cannot find the web client and the sample game",
                                 "give their folder with --web-root DIR, or install the host with cmake --install");
        }
        if (m_options.serveDir && !std::filesystem::is_directory(*m_options.serveDir)) {
            throw HostStartError("the folder \"" + *m_options.serveDir + "\" does not exist",
                                 "check the path given to --serve");
        }
        if (m_options.serveDir &&
            !std::filesystem::is_regular_file(std::filesystem::path(*m_options.serveDir) / "index.html")) {
            throw HostStartError("the folder \"" + *m_options.serveDir + "\" has no index.html",
                                 "give --serve the folder that holds your game's index.html");
        }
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
    m_portalUrl = PortalUrl(m_options, m_platformUrl);
}

void HostApp::PrepareResources() {
    auto& resources = m_runtime->Resources();
    if (m_options.resourceDir) {
        if (!std::filesystem::is_directory(*m_options.resourceDir)) {
            throw HostStartError("the resource folder \"" + *m_options.resourceDir + "\" does not exist",
                                 "check the path given to --resources");
        }
        resources.SetFolder(*m_options.resourceDir);
    }
    std::string config;
    if (m_options.configFile) {
        config = ReadFile(*m_options.configFile, "config file", "--config");
        Engine::Json::Value object;
        try {
            object = Engine::Json::ParseObject(config);
        } catch (const std::exception& error) {
            throw HostStartError(
                "the config file \"" + *m_options.configFile + "\" is not a JSON object: " + error.what(),
                "fix the file, or leave out --config for the sandbox's defaults");
        }
        CheckEnvironment(object, *m_options.configFile);
    } else {
        config = DefaultConfig(m_ids);
    }
    if (m_options.payTimeoutSeconds) {
        auto withTimeout = Engine::Json::ParseObject(config);
        withTimeout["payAnswerTimeoutSeconds"] = *m_options.payTimeoutSeconds;
        config = Engine::Json::Dump(withTimeout);
    }
    resources.AddText("qavo_conf", config);

    Engine::Json::Value settings = Engine::Json::Value::object();
    settings["portalUrl"] = m_portalUrl;
    settings["trustedOrigins"] = m_options.trustedOrigins;
    resources.AddText(AppShell::AppSettings::RESOURCE_NAME, Engine::Json::Dump(settings));
}

void HostApp::BuildWindow() {
    m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(m_window), "Qavo host");
    gtk_window_set_default_size(GTK_WINDOW(m_window), m_options.width, m_options.height);
    m_overlay = gtk_overlay_new();
    m_screen = gtk_fixed_new();
    // The window may be resized as a phone's screen may turn: the views do not hold it at
    // their size (no scrollbars, no size taken from them), and the engine learns the new size.
    GtkWidget* screenArea = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(screenArea), GTK_POLICY_EXTERNAL, GTK_POLICY_EXTERNAL);
    g_signal_connect(screenArea, "size-allocate", G_CALLBACK(OnScreenAllocated), this);
    // WebKit's processes take longer to start than the window, the JVM or the app: they start
    // first, and the page's load finds them ready.
    m_webScreen = std::make_unique<Platform::WebKitGtkScreen>(GTK_FIXED(m_screen));
    m_webScreen->StartWebProcess();
    gtk_widget_set_size_request(screenArea, 1, 1);
    gtk_container_add(GTK_CONTAINER(screenArea), m_screen);
    gtk_container_add(GTK_CONTAINER(m_overlay), screenArea);
    gtk_container_add(GTK_CONTAINER(m_window), m_overlay);
    g_signal_connect(m_window, "key-press-event", G_CALLBACK(OnKeyPress), this);
    g_signal_connect(m_window, "focus-in-event", G_CALLBACK(OnFocusChange), this);
    g_signal_connect(m_window, "focus-out-event", G_CALLBACK(OnFocusChange), this);
    g_signal_connect(m_window, "window-state-event", G_CALLBACK(OnWindowState), this);
    g_signal_connect(m_window, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                         static_cast<HostApp*>(self)->Quit(static_cast<HostApp*>(self)->EndCode());
                         return TRUE;
                     }),
                     this);
    gtk_widget_show_all(m_window);
    PrepareFrameBuffers(m_options.width, m_options.height);
    m_androidUi = std::make_unique<AndroidUi>(GTK_WINDOW(m_window), GTK_OVERLAY(m_overlay));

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
    JavaHost::Callbacks callbacks;
    callbacks.showToast = [this](const std::string& text, int duration) {
        PostToGtkThread([this, text, duration] { m_androidUi->ShowToast(text, duration); });
    };
    callbacks.showDialog = [this](Platform::Java::GlobalRef dialog) {
        PostToGtkThread([this, dialog = std::move(dialog)]() mutable { m_androidUi->ShowDialog(std::move(dialog)); });
    };
    callbacks.dismissDialog = [this](Platform::Java::GlobalRef dialog) {
        PostToGtkThread([this, dialog = std::move(dialog)] { m_androidUi->DismissDialog(dialog); });
    };
    callbacks.finishActivity = [this] { PostToGtkThread([this] { OnActivityFinished(); }); };
    callbacks.openPaymentPage = [this](const std::string& url, const std::string& paymentId) {
        PostToGtkThread([this, url, paymentId] { OpenPaymentPage(url, paymentId); });
    };
    try {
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

Engine::Handle<Platform::WebView> HostApp::GameView() const {
    const auto views = Platform::WebViewEnvironment::Current().Views();
    return views.empty() ? nullptr : views.back();
}

bool HostApp::Reload(const std::string& why) {
    const auto view = GameView();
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
    if (m_androidUi->PressBackOnDialog()) {
        return;
    }
    if (m_androidViews) {
        m_androidViews->SendBackKey();
    } else {
        m_webScreen->SendBackKey();
    }
}

void HostApp::OnActivityFinished() {
    PrintLine("[host] activity finished");
    if (m_traffic && m_traffic->PageFailed()) {
        PrintLine("[host] the portal could not be loaded");
        Quit(PORTAL_FAILED);
        return;
    }
    Quit(EndCode());
}

bool HostApp::Unattended() const {
    // Commands on the control channel can press the dialog's button; a script cannot.
    return m_options.autoplay || m_options.scriptFile || (m_options.exitAfterSeconds && !m_options.control);
}

int HostApp::EndCode() const {
    return m_script && !m_scriptPassed ? 1 : 0;
}

void HostApp::ReadExpected() {
    if (m_options.recordFile || m_options.expectFile) {
        m_recording = std::make_unique<TrafficRecording>();
    }
    if (!m_options.expectFile) {
        return;
    }
    const std::string text = ReadFile(*m_options.expectFile, "recording", "--expect");
    try {
        m_expected = TrafficRecording::Parse(text);
    } catch (const std::exception& error) {
        throw HostStartError("the recording \"" + *m_options.expectFile + "\" is not one: " + error.what(),
                             "give --expect a file that --record wrote");
    }
}

int HostApp::FinishRecording(int exitCode) {
    if (!m_recording) {
        return exitCode;
    }
    if (m_options.recordFile) {
        std::ofstream out(*m_options.recordFile, std::ios::binary | std::ios::trunc);
        out << m_recording->Text();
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
    const std::string source =
        ReadFile(file, "script", m_options.scriptFile ? "--script" : "--web-root (its sample-game/autoplay-script.js)");
    m_script = std::make_unique<ScriptSession>(
        source, [this] { return m_quitting ? nullptr : GameView(); },
        [this](const std::string& line) { PrintLine(m_scriptTag + " " + line); },
        [this](bool passed, const std::string& detail) {
            if (m_quitting) {
                return;
            }
            m_scriptPassed = passed;
            PrintLine(m_scriptTag + (passed ? " passed" : " failed") + (detail.empty() ? "" : ": " + detail));
            Quit(passed ? 0 : 1);
        });
}

void HostApp::OpenPaymentPage(const std::string& url, const std::string& paymentId) {
    if (!Platform::IsWebAddress(url)) {
        Engine::Log::Warning("Not opening a payment page that is not an http or https address: " + url);
        return;
    }
    m_lifecycle->OutsidePageOpen(true);
    // One browser stands for the device's: a new payment page takes the place of an older one,
    // opened first so that the app does not count as back in between.
    std::erase_if(m_paymentWindows, [](const auto& window) { return !window->IsOpen(); });
    std::vector<PaymentWindow*> older;
    for (const auto& window : m_paymentWindows) {
        if (window->IsOpen()) {
            older.push_back(window.get());
        }
    }
    m_paymentWindows.push_back(
        std::make_unique<PaymentWindow>(url, paymentId, 480, 640, [this] { m_lifecycle->OutsidePageOpen(false); }));
    for (auto* window : older) {
        window->Close();
    }
}

void HostApp::HandleControl(const ControlCommand& control) {
    const std::string& command = control.name;
    const std::string& argument = control.argument;
    if (command == "eval") {
        const auto view = GameView();
        if (!view) {
            PrintLine("[control] eval-error no page");
            return;
        }
        if (!m_pageReady) {
            PrintLine("[control] eval-error the page has not finished loading");
            return;
        }
        EvaluateInView(*view, argument, [](bool ok, std::string text) {
            // A value of the page's, on one line.
            PrintLine(std::string(ok ? "[control] eval " : "[control] eval-error ") +
                      Engine::TextEncoding::EscapeControlCharacters(text));
        });
        return;
    }
    if (command == "reload") {
        if (!Reload("asked")) {
            PrintLine("[control] reload-error no page");
            return;
        }
    } else if (command == "back") {
        OnBackKey();
    } else if (command == "dialog-press") {
        if (!m_androidUi->PressDialogButton()) {
            PrintLine("[control] no dialog");
            return;
        }
    } else if (command == "focus") {
        m_lifecycle->WindowFocused(argument == "1");
    } else if (command == "minimise") {
        m_minimised = argument == "1";
        m_lifecycle->WindowMinimised(m_minimised);
    } else if (command == "resize") {
        int width = 0;
        int height = 0;
        if (std::sscanf(argument.c_str(), "%d %d", &width, &height) != 2 || width < 1 || height < 1) {
            PrintLine("[control] resize-error needs WIDTH HEIGHT");
            return;
        }
        gtk_window_resize(GTK_WINDOW(m_window), width, height);
    } else if (command == "quit") {
        PrintLine("[control] ok quit");
        Quit(argument.empty() ? 0 : std::atoi(argument.c_str()));
        return;
    } else {
        PrintLine("[control] unknown " + command);
        return;
    }
    PrintLine("[control] ok " + command);
}

void HostApp::OnScreenAllocated(GtkWidget*, GdkRectangle* allocation, gpointer self) {
    auto* app = static_cast<HostApp*>(self);
    const int width = allocation->width;
    const int height = allocation->height;
    // After the layout pass: refitting the views changes their sizes, which a pass must not.
    PostToGtkThread([app, width, height] {
        if (app->m_runtime && !app->m_quitting && width > 1 && height > 1) {
            Engine::RunGuarded([&] { app->m_runtime->SetScreenSize(width, height); });
        }
    });
}

gboolean HostApp::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
    const bool alt = (event->state & GDK_MOD1_MASK) != 0;
    if (event->keyval == GDK_KEY_Escape || (alt && event->keyval == GDK_KEY_Left)) {
        Engine::RunGuarded([&] { static_cast<HostApp*>(self)->OnBackKey(); });
        return TRUE;
    }
    return FALSE;
}

gboolean HostApp::OnFocusChange(GtkWidget*, GdkEventFocus* event, gpointer self) {
    auto* app = static_cast<HostApp*>(self);
    if (app->m_lifecycle) {
        app->m_lifecycle->WindowFocused(event->in != 0);
    }
    return FALSE;
}

gboolean HostApp::OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self) {
    auto* app = static_cast<HostApp*>(self);
    if ((event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) && app->m_lifecycle) {
        app->m_minimised = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
        app->m_lifecycle->WindowMinimised(app->m_minimised);
    }
    return FALSE;
}

void HostApp::Quit(int exitCode) {
    if (m_quitting) {
        return;
    }
    m_quitting = true;
    m_exitCode = exitCode;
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
