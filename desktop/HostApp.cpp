/*
 * Runs the app in a GTK window. Run brings up the platform, engine runtime, resources, window and
 * Java in that order, because later steps use what earlier ones stored, and then blocks in
 * gtk_main. Frames come from StartFrameLoop, at display pace or from a slow timer, with an extra
 * one when MainLoopWaker fires. Java callbacks hop to the GTK thread before they touch host state,
 * and page traffic is printed to stdout through the trace. Window close, timers, control lines and
 * the activity's end all meet in Quit, where the first exit code wins.
 */
#include "desktop/HostApp.h"

#include "desktop/ExternalBrowser.h"
#include "desktop/GtkThread.h"
#include "desktop/HostScene.h"
#include "desktop/JavaHost.h"

#include "app/AppSettings.h"

#include "engine/Exception.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/MainLoopWaker.h"
#include "platform/webview/WebView.h"
#include "platform/webview/webkitgtk/WebKitGtkBackend.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace Desktop {

namespace {

// Four frames a second, enough to keep engine work moving when nobody sees the window.
constexpr guint kHiddenFrameMs = 250;
constexpr guint kAutoplayPollMs = 250;
// An undefined variable is mapped to null because JSON.stringify(undefined) gives no JSON text;
// this way PollAutoplay can parse the answer even before the page has set anything.
constexpr const char* kAutoplayProbe = "JSON.stringify(window.qavoAutoplay === undefined ? null : window.qavoAutoplay)";

// Flushes after each line, since stdout is block-buffered when it goes to a pipe and a reader
// there would otherwise wait for the replies.
void Print(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw HostStartError("cannot read the config file \"" + path + "\"");
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The folder holding web/ in a source tree: next to the executable's build folder, or above it.
std::string DefaultWebRoot() {
    // If the link cannot be read, exe stays empty, the loop is skipped and the result is "web"
    // relative to the working directory. For /src/build/bin/host the folders tried are
    // /src/build/bin, /src/build and /src.
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
        if (std::filesystem::exists(dir / "web" / "sample-game" / "index.html", error)) {
            return (dir / "web").string();
        }
    }
    return "web";
}

// Tokens are secrets: what the host prints of page traffic carries none.
std::string RedactTokens(std::string text) {
    static const std::string key = "\"token\":\"";
    // Each value is cut from just after its opening quote up to its closing quote, so
    // "token":"abc" becomes "token":"<redacted>". The next search starts at the inserted text,
    // which does not contain the key, so the loop moves forward.
    for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
        at += key.size();
        auto end = at;
        while (end < text.size() && text[end] != '"') {
            // A backslash takes the character after it along, so an escaped quote does not end the
            // value early.
            end += text[end] == '\\' ? 2 : 1;
        }
        // Text that ends in a backslash makes the step of two overshoot the end by one; without
        // the clamp the length passed to replace would be wrong.
        end = std::min(end, text.size());
        text.replace(at, end - at, "<redacted>");
    }
    return text;
}

// Carries the callback through GLib's untyped data pointer.
struct Evaluation {
    std::function<void(bool ok, std::string text)> done;
};

// Runs a script in a native view without the component (host probes are not page traffic).
void EvaluateNative(WebKitWebView* view, const std::string& script, std::function<void(bool, std::string)> done) {
    // Ownership passes to the completion callback, whose unique_ptr frees the call on the failure
    // path as well as on success.
    auto* call = new Evaluation{std::move(done)};
    webkit_web_view_evaluate_javascript(
        view, script.c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Evaluation> evaluation(static_cast<Evaluation*>(data));
            GError* error = nullptr;
            // A null value means the script threw or could not run, and the message then goes to
            // done with ok false. A non-null value is a reference the callback must drop, and its
            // string is a separate allocation freed with g_free.
            JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
            if (!value) {
                std::string message = error ? error->message : "evaluation failed";
                g_clear_error(&error);
                evaluation->done(false, message);
                return;
            }
            gchar* text = jsc_value_to_string(value);
            std::string copy = text ? text : "";
            g_free(text);
            g_object_unref(value);
            evaluation->done(true, copy);
        },
        call);
}

}  // namespace

HostApp::HostApp(HostOptions options) : m_options(std::move(options)) {}

// The order matters: sources that call back into this object stop first, then the driver goes
// before the runtime it refers to, and the window goes last because the objects above use its
// widgets.
HostApp::~HostApp() {
    Engine::MainLoopWaker::Set(nullptr);
    StopFrameLoop();
    // The timers and the watch clear their own id when they end by themselves, so a non-zero id
    // here still names a live source.
    for (guint* source : {&m_autoplayTimer, &m_exitTimer, &m_controlWatch}) {
        if (*source) {
            g_source_remove(*source);
            *source = 0;
        }
    }
    if (m_control) {
        g_io_channel_unref(m_control);
    }
    m_paymentWindows.clear();
    // Engine objects (the web views among them) go before the widgets that hold them.
    m_driver.reset();
    m_runtime.reset();
    // The trace callback captures this, so it is removed before the object is gone.
    Platform::WebKitGtkBackend::SetTrace(nullptr);
    m_androidUi.reset();
    if (m_window) {
        gtk_widget_destroy(m_window);
    }
}

// Blocks until the app quits and returns the exit code given to Quit. Start-up problems that the
// host recognises leave as HostStartError before the main loop begins.
int HostApp::Run() {
    StartPlatform();
    m_runtime = std::make_unique<Engine::Runtime>();
    m_runtime->Platform().screenWidth = m_options.width;
    m_runtime->Platform().screenHeight = m_options.height;
    m_runtime->Platform().isDevelopmentBuild = m_options.devtools;
    // Links the engine asks to open are printed first, so the request shows in the output even
    // when ExternalBrowser turns the address down.
    m_runtime->SetOpenUrlHandler([](const std::string& url) {
        Print("[host] open-url " + url);
        ExternalBrowser::Open(url);
    });
    PrepareResources();
    BuildWindow();
    StartJava();
    TraceTraffic();

    m_driver = std::make_unique<Engine::RealTimeDriver>(*m_runtime);
    // Work queued for the main thread from Java threads gets a frame at once, not at the next
    // display tick; wakes coalesce until that frame has run.
    // Always queued, also from the main thread itself: a frame never runs inside another.
    Engine::MainLoopWaker::Set([this] {
        // Only the caller that flips the flag from false to true queues a frame. Three wakes in a
        // row before the loop gets to run therefore give one Tick.
        if (!m_wakePending.exchange(true)) {
            g_idle_add_full(
                G_PRIORITY_DEFAULT,
                [](gpointer self) -> gboolean {
                    auto* app = static_cast<HostApp*>(self);
                    // Cleared before Tick, not after: work queued while the frame runs then
                    // schedules another frame instead of being left until the next display tick.
                    app->m_wakePending = false;
                    if (!app->m_quitting && app->m_driver) {
                        app->m_driver->Tick();
                    }
                    return G_SOURCE_REMOVE;
                },
                this, nullptr);
        }
    });
    m_lifecycle = std::make_unique<AppLifecycle>([this](bool focus) { m_runtime->SendFocus(focus); },
                                                 [this](bool paused) {
                                                     m_runtime->SendPause(paused);
                                                     // A resumed app returns to display pace only if the
                                                     // window is not minimised, since tick callbacks
                                                     // follow the window's frame clock.
                                                     StartFrameLoop(!paused && !m_minimised);
                                                 });
    CreateHostScene();
    StartFrameLoop(true);
    if (m_options.autoplay) {
        m_autoplayTimer = g_timeout_add(
            kAutoplayPollMs,
            [](gpointer self) -> gboolean {
                static_cast<HostApp*>(self)->PollAutoplay();
                return G_SOURCE_CONTINUE;
            },
            this);
    }
    if (m_options.exitAfterSeconds) {
        // The option is in seconds and GLib takes milliseconds, so 2.5 becomes 2500.
        m_exitTimer = g_timeout_add(
            static_cast<guint>(*m_options.exitAfterSeconds * 1000.0),
            [](gpointer self) -> gboolean {
                auto* app = static_cast<HostApp*>(self);
                // Returning G_SOURCE_REMOVE destroys the source, so the id is forgotten here and
                // the destructor does not remove it a second time.
                app->m_exitTimer = 0;
                Print("[host] exit after " + std::to_string(*app->m_options.exitAfterSeconds) + " s");
                // In an autoplay run, reaching the time limit means no result came in, so it
                // counts as a failure.
                app->Quit(app->m_options.autoplay ? 1 : 0);
                return G_SOURCE_REMOVE;
            },
            this);
    }
    if (m_options.control) {
        StartControlChannel();
    }
    Print("[host] portal " + m_portalUrl);
    gtk_main();
    // What the activity's UI thread was doing when the app quit (a dialog's button dismissing
    // its dialog, say) finishes first, and what it asked of the host is still done.
    try {
        // A failure to settle is only printed; the exit code stays as Quit set it.
        JavaHost::AwaitUiIdle(1000);
    } catch (const std::exception& error) {
        Print(std::string("[host] the UI thread did not settle: ") + error.what());
    }
    // Runs what the UI thread posted through PostToGtkThread, without blocking for more. A Quit
    // among these actions returns at once because m_quitting is already set.
    while (g_main_context_pending(nullptr)) {
        g_main_context_iteration(nullptr, FALSE);
    }
    return m_exitCode;
}

// Settles m_platformUrl and m_portalUrl, which PrepareResources and StartJava read later. A given
// platformUrl means no sandbox is started.
void HostApp::StartPlatform() {
    if (m_options.platformUrl) {
        m_platformUrl = *m_options.platformUrl;
    } else {
        EmbeddedPlatform::Settings settings;
        settings.webRoot = m_options.webRoot.value_or(DefaultWebRoot());
        // An unattended session has nobody to confirm a payment, so the sandbox is told to do it.
        settings.autoConfirm = m_options.autoplay;
        try {
            m_platform = EmbeddedPlatform::Start(settings);
        } catch (const std::exception& error) {
            throw HostStartError(std::string("cannot start the embedded sandbox: ") + error.what());
        }
        m_platformUrl = m_platform->BaseUrl();
        m_merchantId = m_platform->MerchantId();
        m_serviceId = m_platform->ServiceId();
        Print("[host] sandbox " + m_platformUrl);
    }
    if (m_options.portalUrl) {
        m_portalUrl = *m_options.portalUrl;
    } else if (m_platform) {
        m_portalUrl = m_platformUrl + "/game/sample-game/index.html";
    } else {
        m_portalUrl = m_platformUrl + "/game/sample-game/index.html";
    }
    if (m_options.autoplay) {
        // An address that already has a query gets "&autoplay=1", one without gets "?autoplay=1".
        m_portalUrl += (m_portalUrl.find('?') == std::string::npos ? "?" : "&") + std::string("autoplay=1");
    }
}

// Gives the engine its two text resources, "qavo_conf" and the app settings. It needs the ids and
// the portal address from StartPlatform.
void HostApp::PrepareResources() {
    auto& resources = m_runtime->Resources();
    if (m_options.resourceDir) {
        if (!std::filesystem::is_directory(*m_options.resourceDir)) {
            throw HostStartError("the resource folder \"" + *m_options.resourceDir + "\" does not exist");
        }
        resources.SetFolder(*m_options.resourceDir);
    }
    std::string config;
    if (m_options.configFile) {
        config = ReadFile(*m_options.configFile);
        try {
            // Parsed only to reject a bad file at start with a clear message; the resource
            // receives the file's text unchanged.
            Engine::Json::ParseObject(config);
        } catch (const std::exception& error) {
            throw HostStartError("the config file \"" + *m_options.configFile +
                                 "\" is not a JSON object: " + error.what());
        }
    } else {
        Engine::Json::Value value = Engine::Json::Value::object();
        value["merchantId"] = m_merchantId;
        value["serviceId"] = m_serviceId;
        value["environment"] = "sandbox";
        value["languageCode"] = "";
        value["hideLogo"] = false;
        config = Engine::Json::Dump(value);
    }
    resources.AddText("qavo_conf", config);

    Engine::Json::Value settings = Engine::Json::Value::object();
    settings["portalUrl"] = m_portalUrl;
    settings["trustedOrigins"] = m_options.trustedOrigins;
    resources.AddText(AppShell::AppSettings::kResourceName, Engine::Json::Dump(settings));
}

// Nests the widgets as window, overlay, fixed screen: web views are given the screen, and
// AndroidUi gets the overlay above it.
void HostApp::BuildWindow() {
    m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(m_window), "Qavo host");
    gtk_window_set_default_size(GTK_WINDOW(m_window), m_options.width, m_options.height);
    gtk_window_set_resizable(GTK_WINDOW(m_window), FALSE);
    m_overlay = gtk_overlay_new();
    m_screen = gtk_fixed_new();
    // A window that cannot be resized takes the size its content requests, so the screen has to
    // ask for the full width and height.
    gtk_widget_set_size_request(m_screen, m_options.width, m_options.height);
    gtk_container_add(GTK_CONTAINER(m_overlay), m_screen);
    gtk_container_add(GTK_CONTAINER(m_window), m_overlay);
    g_signal_connect(m_window, "key-press-event", G_CALLBACK(OnKeyPress), this);
    g_signal_connect(m_window, "focus-in-event", G_CALLBACK(OnFocusChange), this);
    g_signal_connect(m_window, "focus-out-event", G_CALLBACK(OnFocusChange), this);
    g_signal_connect(m_window, "window-state-event", G_CALLBACK(OnWindowState), this);
    g_signal_connect(m_window, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                         // Closing the window before an autoplay run has reported its result exits
                         // with 1.
                         static_cast<HostApp*>(self)->Quit(static_cast<HostApp*>(self)->m_options.autoplay ? 1 : 0);
                         // TRUE keeps GTK from destroying the window now; Quit may still need the
                         // page for a screenshot, and the destructor destroys the window later.
                         return TRUE;
                     }),
                     this);
    gtk_widget_show_all(m_window);
    m_androidUi = std::make_unique<AndroidUi>(GTK_WINDOW(m_window), GTK_OVERLAY(m_overlay));

    Platform::WebView::SetBackendFactory(Platform::WebKitGtkBackend::Factory(GTK_FIXED(m_screen)));
    Platform::WebView::SetEnableWebContentsDebugging(m_options.devtools);
}

// The callbacks may arrive on Java threads, while GTK widgets belong to one thread, so each only
// posts its work. Arguments are captured by value because the action can run after the callback
// has returned. BuildWindow must come first, as m_androidUi is used here.
void HostApp::StartJava() {
    JavaHost::Callbacks callbacks;
    callbacks.showToast = [this](const std::string& text, int duration) {
        PostToGtkThread([this, text, duration] { m_androidUi->ShowToast(text, duration); });
    };
    callbacks.showDialog = [this](Platform::Java::GlobalRef dialog) {
        // The lambda is mutable so that the reference can be moved on to ShowDialog; a const
        // capture would be copied instead.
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
        JavaHost::Start(JavaHost::Settings{m_options.javaClassPath, m_platformUrl}, std::move(callbacks));
    } catch (const std::exception& error) {
        throw HostStartError(std::string("cannot start Java: ") + error.what());
    }
}

void HostApp::TraceTraffic() {
    Platform::WebKitGtkBackend::SetTrace(
        [this](const std::string& kind, const std::string& text, const std::string& page) {
            if (kind == "message") {
                Print("[page] message " + text + " (from " + page + ")");
            } else if (kind == "script") {
                Print("[page] reply " + RedactTokens(text));
            } else if (kind == "finished") {
                Print("[page] finished " + text + " " + page);
            } else if (kind == "error") {
                // Remembered until the activity finishes, where OnActivityFinished turns it into
                // exit code 1.
                m_pageFailed = true;
                Print("[page] error " + text + " " + page);
            }
        });
}

// At the display's pace while the window shows, slowly while it is hidden or the app paused.
void HostApp::StartFrameLoop(bool displayPace) {
    // Stopping first keeps the tick callback and the slow timer from running together, and makes
    // repeated calls with the same pace harmless.
    StopFrameLoop();
    if (displayPace) {
        m_tickCallback = gtk_widget_add_tick_callback(
            m_window,
            [](GtkWidget*, GdkFrameClock*, gpointer self) -> gboolean {
                static_cast<HostApp*>(self)->m_driver->Tick();
                return G_SOURCE_CONTINUE;
            },
            this, nullptr);
    } else {
        m_slowTimer = g_timeout_add(
            kHiddenFrameMs,
            [](gpointer self) -> gboolean {
                static_cast<HostApp*>(self)->m_driver->Tick();
                return G_SOURCE_CONTINUE;
            },
            this);
    }
}

// Does nothing when no loop runs. The ids are zeroed because removing one twice makes GTK or GLib
// complain.
void HostApp::StopFrameLoop() {
    if (m_tickCallback) {
        gtk_widget_remove_tick_callback(m_window, m_tickCallback);
        m_tickCallback = 0;
    }
    if (m_slowTimer) {
        g_source_remove(m_slowTimer);
        m_slowTimer = 0;
    }
}

// Returns the view of the last live backend, or null when there is none; callers have to check.
WebKitWebView* HostApp::GameView() const {
    const auto live = Platform::WebKitGtkBackend::Live();
    return live.empty() ? nullptr : live.back()->NativeView();
}

void HostApp::PollAutoplay() {
    WebKitWebView* view = GameView();
    if (!view || m_quitting) {
        return;
    }
    // The answer comes back later from the main loop, so m_quitting is checked again inside: an
    // earlier poll or a closed window may have ended the run by then.
    EvaluateNative(view, kAutoplayProbe, [this](bool ok, std::string text) {
        if (!ok || m_quitting) {
            return;
        }
        Engine::Json::Value state;
        try {
            state = Engine::Json::Parse(text);
        } catch (const std::exception&) {
            // Text that does not parse just ends this poll; the timer asks again after 250 ms.
            return;
        }
        // Until the page reports done, the value is null or an object without a true "done". With
        // {"done":true,"ok":true} the run passes and exits with 0; with "ok" false or absent it
        // exits with 1.
        if (!state.is_object() || !state.value("done", false)) {
            return;
        }
        m_autoplayPassed = state.value("ok", false);
        Print("[autoplay] " + text);
        Print(std::string("[autoplay] ") + (m_autoplayPassed ? "passed" : "failed"));
        Quit(m_autoplayPassed ? 0 : 1);
    });
}

// An open dialog takes the key first, and the page gets it only when there was no dialog to take
// it.
void HostApp::OnBackKey() {
    if (m_androidUi->PressBackOnDialog()) {
        return;
    }
    Platform::WebKitGtkBackend::SendBackKey();
}

void HostApp::OnActivityFinished() {
    Print("[host] activity finished");
    // A failed page load outranks the autoplay result.
    if (m_pageFailed) {
        Print("[host] the portal could not be loaded");
        Quit(1);
        return;
    }
    // Without autoplay, finishing is a normal end and gives 0. With it, finishing before a pass
    // was seen gives 1.
    Quit(m_options.autoplay && !m_autoplayPassed ? 1 : 0);
}

void HostApp::OpenPaymentPage(const std::string& url, const std::string& paymentId) {
    if (!ExternalBrowser::IsWebAddress(url)) {
        Engine::Log::Warning("Not opening a payment page that is not an http or https address: " + url);
        return;
    }
    // The lifecycle hears that an outside page is open before the window exists; the window's
    // callback later reports the opposite, so the two calls must stay paired.
    m_lifecycle->OutsidePageOpen(true);
    m_paymentWindows.push_back(
        std::make_unique<PaymentWindow>(url, paymentId, 480, 640, [this] { m_lifecycle->OutsidePageOpen(false); }));
}

// Reads commands from standard input, one line per callback, on the GTK thread, so HandleControl
// can use widgets directly.
void HostApp::StartControlChannel() {
    m_control = g_io_channel_unix_new(0);
    m_controlWatch = g_io_add_watch(
        m_control, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
        [](GIOChannel* channel, GIOCondition, gpointer self) -> gboolean {
            auto* app = static_cast<HostApp*>(self);
            gchar* line = nullptr;
            gsize length = 0;
            const GIOStatus status = g_io_channel_read_line(channel, &line, &length, nullptr, nullptr);
            // The end of input ends the app, so a driving process that goes away does not leave
            // the host running.
            if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR) {
                app->m_controlWatch = 0;
                app->Quit(app->m_exitCode);
                return G_SOURCE_REMOVE;
            }
            // The line can be null when no full line is ready yet; the watch then stays and tries
            // again.
            if (line) {
                std::string text(line, length);
                g_free(line);
                while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
                    text.pop_back();
                }
                // Guarded because an exception must not unwind through GLib's C frames.
                Engine::RunGuarded([&] { app->HandleControl(text); });
            }
            return G_SOURCE_CONTINUE;
        },
        this);
}

void HostApp::HandleControl(const std::string& line) {
    // Splits at the first space only: "eval 1 + 2" gives the command "eval" and the argument "1 +
    // 2". A line without a space is all command.
    const auto space = line.find(' ');
    const std::string command = line.substr(0, space);
    const std::string argument = space == std::string::npos ? "" : line.substr(space + 1);
    if (command == "eval") {
        WebKitWebView* view = GameView();
        if (!view) {
            Print("[control] eval-error no page");
            return;
        }
        // The result is printed when the script finishes, so it may appear after the replies to
        // later commands.
        EvaluateNative(view, argument, [](bool ok, std::string text) {
            Print(std::string(ok ? "[control] eval " : "[control] eval-error ") + text);
        });
        return;
    }
    if (command == "back") {
        OnBackKey();
    } else if (command == "dialog-press") {
        if (!m_androidUi->PressDialogButton()) {
            Print("[control] no dialog");
            return;
        }
    } else if (command == "focus") {
        m_lifecycle->WindowFocused(argument == "1");
    } else if (command == "minimise") {
        // Set before the lifecycle is told, because its pause callback reads m_minimised to pick
        // the frame pace.
        m_minimised = argument == "1";
        m_lifecycle->WindowMinimised(m_minimised);
    } else if (command == "quit") {
        // Printed before Quit, as the main loop may end right after it. A plain "quit" exits with
        // 0, "quit 3" with 3.
        Print("[control] ok quit");
        Quit(argument.empty() ? 0 : std::atoi(argument.c_str()));
        return;
    } else {
        Print("[control] unknown " + command);
        return;
    }
    Print("[control] ok " + command);
}

gboolean HostApp::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
    const bool alt = (event->state & GDK_MOD1_MASK) != 0;
    if (event->keyval == GDK_KEY_Escape || (alt && event->keyval == GDK_KEY_Left)) {
        Engine::RunGuarded([&] { static_cast<HostApp*>(self)->OnBackKey(); });
        // TRUE stops the event here, so the focused page does not also receive the key.
        return TRUE;
    }
    return FALSE;
}

gboolean HostApp::OnFocusChange(GtkWidget*, GdkEventFocus* event, gpointer self) {
    auto* app = static_cast<HostApp*>(self);
    // The signals are connected in BuildWindow, before Run creates the lifecycle, so early events
    // find none and are dropped.
    if (app->m_lifecycle) {
        app->m_lifecycle->WindowFocused(event->in != 0);
    }
    return FALSE;
}

gboolean HostApp::OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self) {
    auto* app = static_cast<HostApp*>(self);
    // Other state changes, such as maximising, arrive here too; the mask keeps them from being
    // reported as a minimise or restore.
    if ((event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) && app->m_lifecycle) {
        app->m_minimised = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
        app->m_lifecycle->WindowMinimised(app->m_minimised);
    }
    return FALSE;
}

// Only the first call counts, so a later timer or activity end cannot replace the exit code.
// Without a screenshot file or a page it leaves the main loop at once.
void HostApp::Quit(int exitCode) {
    if (m_quitting) {
        return;
    }
    m_quitting = true;
    m_exitCode = exitCode;
    WebKitWebView* view = GameView();
    if (!m_options.screenshotFile || !view) {
        FinishQuit();
        return;
    }
    // The snapshot is asynchronous, so the main loop has to keep running until its callback calls
    // FinishQuit. Setting m_quitting beforehand already holds back autoplay polls and woken
    // frames.
    webkit_web_view_get_snapshot(
        view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer self) {
            auto* app = static_cast<HostApp*>(self);
            GError* error = nullptr;
            cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
            if (surface) {
                const cairo_status_t status =
                    cairo_surface_write_to_png(surface, app->m_options.screenshotFile->c_str());
                cairo_surface_destroy(surface);
                Print(status == CAIRO_STATUS_SUCCESS
                          ? "[host] screenshot " + *app->m_options.screenshotFile
                          : "[host] screenshot failed: " + std::string(cairo_status_to_string(status)));
            } else {
                Print("[host] screenshot failed: " + std::string(error ? error->message : "no image"));
                g_clear_error(&error);
            }
            // Reached whether or not the image was written; a failed screenshot is printed but
            // leaves the exit code alone.
            app->FinishQuit();
        },
        this);
}

void HostApp::FinishQuit() {
    gtk_main_quit();
}

}  // namespace Desktop
