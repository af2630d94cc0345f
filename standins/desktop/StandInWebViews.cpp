#include "desktop/StandInWebViews.h"

#include "desktop/GtkThread.h"

#include "android-framework/AndroidStandInClasses.h"
#include "engine/Exception.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "platform/java/Proxy.h"
#include "platform/webview/WebViewEnvironment.h"
#include "webkitgtk/WebKitGtkBackend.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace Desktop {

using Platform::Java::GlobalRef;
using Platform::Java::Proxy;
using Platform::Java::ProxyCall;
using Platform::Java::ProxyValue;
using StandIns::Android::AndroidStandInClass;
using StandIns::Android::WebPageClass;

namespace {

constexpr int UNKNOWN_ERROR = -1;  // WebViewClient.ERROR_UNKNOWN: WebKit's codes are not Android's
constexpr int MATCH_PARENT = -1;
constexpr int NO_CACHE = 2;  // WebSettings.LOAD_NO_CACHE
// The UI thread answers a navigation question at once; this only bounds a stuck one.
constexpr auto NAVIGATION_TIMEOUT = std::chrono::seconds(10);

// Android answers an evaluation with the value as JSON ("null" for undefined and for a script
// that threw); WebKitGTK answers strings as they are, so the page does the encoding.
std::string AsJsonResult(const std::string& script) {
    return "(function(){var v=(0,eval)(" + Engine::Json::Dump(Engine::Json::Value(script)) +
           ");var j=v===undefined?undefined:JSON.stringify(v);return j===undefined?null:j;})()";
}

}  // namespace

struct StandInWebViews::State {
    // One stand-in page and the WebKitGTK view that draws it. GTK thread only.
    struct Page final : Platform::IWebViewBackendSink {
        State& state;
        GlobalRef page;
        std::unique_ptr<Platform::WebKitGtkBackend> backend;
        // What the app set before the first load made the view.
        Platform::Rect frame;
        bool shown = false;
        std::optional<Platform::Color> background;
        bool noCache = false;
        // The URL the app asked to load: Android asks the client about the page's own
        // navigations only.
        std::optional<std::string> appLoad;
        std::string committed;

        Page(State& owner, GlobalRef javaPage) : state(owner), page(std::move(javaPage)) {}

        void PageStarted(const std::string& url) override {
            WebPageClass::Call(page, WebPageClass::Method::Started, url);
        }
        void Commit(const std::string& url) {
            committed = url;
            WebPageClass::Call(page, WebPageClass::Method::Committed, url, backend->CanGoBack(), false);
        }
        void PageFinished(int statusCode, const std::string& url) override {
            Commit(backend->Url());
            if (statusCode >= 400) {
                WebPageClass::Call(page, WebPageClass::Method::HttpError, url, true, statusCode, std::string());
            }
            WebPageClass::Call(page, WebPageClass::Method::Finished, url);
        }
        void LoadFailed(const Platform::Payload& failure) override {
            WebPageClass::Call(page, WebPageClass::Method::Failed, failure.extra, true, UNKNOWN_ERROR, failure.data);
            WebPageClass::Call(page, WebPageClass::Method::Finished, failure.extra);
        }
        // A resource that is not the page: as Android reports it, an HTTP error of 4xx/5xx or an
        // error without an answer, neither for the main frame.
        void ResourceFailed(int statusCode, const std::string& message, const std::string& url) override {
            if (statusCode >= 400) {
                WebPageClass::Call(page, WebPageClass::Method::HttpError, url, false, statusCode, std::string());
            } else {
                WebPageClass::Call(page, WebPageClass::Method::Failed, url, false, UNKNOWN_ERROR, message);
            }
        }
        void OrientationChanged(Platform::ScreenOrientation) override {}
        bool DecideNavigation(const Platform::NavigationRequest& request) override {
            if (appLoad && (request.url == *appLoad || request.url == *appLoad + "/")) {
                appLoad.reset();
                return false;
            }
            // WebKitGTK tells of a commit only through the page a navigation comes from: a page
            // that messages while it still loads has been committed.
            if (!request.pageUrl.empty() && request.pageUrl != committed) {
                Commit(request.pageUrl);
            }
            return state.Ask(*this, request);
        }
        // The back key goes to the Android backend, not to the view that draws its page.
        bool CloseRequested() override { return false; }
        // The stand-in's client decides about every navigation, page messages among them.
        bool IsMessageUrl(const std::string&) const override { return false; }
        // To the page's WebChromeClient as Android reports it: a level name, the script and the line.
        void ConsoleMessageLogged(const Platform::ConsoleMessage& message) override {
            using Platform::ConsoleLevel;
            const char* level = message.level == ConsoleLevel::Error     ? "ERROR"
                                : message.level == ConsoleLevel::Warning ? "WARNING"
                                : message.level == ConsoleLevel::Debug   ? "DEBUG"
                                : message.level == ConsoleLevel::Info    ? "TIP"
                                                                         : "LOG";
            // Android names the script that wrote; for a frame of another origin, what WebKitGTK
            // knows of it is its origin, and what the page wrote of its source does not count.
            std::string sourceId = message.source;
            if (!message.sender.empty()) {
                // WebKitGTK may know no more of that frame than that it is not the page: a
                // source of no origin.
                const auto& origins = backend->ForeignFrameOrigins();
                sourceId = origins.empty() || origins.front().rfind("http", 0) != 0 ? "about:blank" : origins.front();
            } else if (sourceId.empty()) {
                sourceId = backend->Url();
            }
            int line = 0;
            if (const auto colon = sourceId.rfind(':');
                colon != std::string::npos && colon + 1 < sourceId.size() &&
                sourceId.find_first_not_of("0123456789", colon + 1) == std::string::npos && message.sender.empty()) {
                line = std::atoi(sourceId.c_str() + colon + 1);
                sourceId.resize(colon);
            }
            WebPageClass::Call(page, WebPageClass::Method::Console, std::string(level), message.text, sourceId, line);
        }
    };

    Platform::WebKitGtkScreen& screen;
    Platform::AndroidWebViews& android;
    int screenWidth;
    int screenHeight;
    std::map<int, std::unique_ptr<Page>> pages;

    std::mutex mutex;
    std::condition_variable answered;
    std::map<int, bool> answers;
    int nextDecision = 1;

    State(Platform::WebKitGtkScreen& s, Platform::AndroidWebViews& a, int width, int height)
        : screen(s), android(a), screenWidth(width), screenHeight(height) {}

    // The page's client decides on the UI thread, whose native client waits for the engine's
    // main thread, this one: so run its reports while waiting.
    bool Ask(Page& page, const Platform::NavigationRequest& request) {
        const int decision = nextDecision++;
        // The main frame as far as WebKitGTK can vouch for it: never claimed for a frame it cannot.
        WebPageClass::Call(page.page, WebPageClass::Method::Navigation, decision, request.url, request.mainFrame, false,
                           request.userGesture);
        const auto deadline = std::chrono::steady_clock::now() + NAVIGATION_TIMEOUT;
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::unique_lock lock(mutex);
                if (const auto it = answers.find(decision); it != answers.end()) {
                    const bool overridden = it->second;
                    answers.erase(it);
                    return overridden;
                }
            }
            android.RunPendingReports();
            std::unique_lock lock(mutex);
            answered.wait_for(lock, std::chrono::milliseconds(1));
        }
        Engine::Log::Warning("The stand-in web view's client did not answer for " + request.url + "; not loaded");
        return true;
    }

    void Answer(int decision, bool overridden) {
        {
            std::lock_guard lock(mutex);
            answers[decision] = overridden;
        }
        answered.notify_all();
    }

    Page* Find(int id) {
        const auto it = pages.find(id);
        return it == pages.end() ? nullptr : it->second.get();
    }

    void Place(Page& page) {
        if (!page.backend) {
            return;
        }
        page.backend->ApplyFrame(page.frame);
        if (page.shown != page.backend->Visible()) {
            if (page.shown) {
                page.backend->Show(false, Platform::TransitionEdge::None, 0.0f, {});
            } else {
                page.backend->Hide(false, Platform::TransitionEdge::None, 0.0f, {});
            }
        }
    }

    void Load(Page& page, const std::string& url, bool mediaNeedsGesture, int cacheMode, bool debugging) {
        if (!page.backend) {
            // The view is made with the settings of the page's first load.
            Platform::WebViewSettings settings = Platform::WebViewEnvironment::Current().Settings();
            settings.allowAutoPlay = !mediaNeedsGesture;
            settings.allowInlinePlay = true;
            settings.contentsDebugging = debugging;
            page.backend = std::make_unique<Platform::WebKitGtkBackend>(page, settings, screen);
            if (page.background) {
                page.backend->SetBackgroundColor(*page.background);
            }
            Place(page);
        }
        page.backend->SetCacheMode(cacheMode == NO_CACHE ? Platform::CacheMode::NoCache : Platform::CacheMode::Default);
        page.appLoad = url;
        page.backend->Load(url);
    }
};

StandInWebViews::StandInWebViews(Platform::WebKitGtkScreen& screen, Platform::AndroidWebViews& android, int screenWidth,
                                 int screenHeight)
    : m_state(std::make_shared<State>(screen, android, screenWidth, screenHeight)) {
    std::weak_ptr<State> weak = m_state;
    auto host = Proxy::Create({"android/host/WebViewHost"}, [weak](const ProxyCall& call) -> ProxyValue {
        // On the UI thread: read what the call carries, then hand it to the GTK thread.
        const std::string method = call.Method();
        GlobalRef page(call.Env(), call.Arg(0));
        const int id = WebPageClass::Call<std::int32_t>(page, WebPageClass::Method::Id);
        if (method == "navigationDecided") {
            if (auto state = weak.lock()) {
                state->Answer(call.IntArg(1), call.BoolArg(2));
            }
            return {};
        }
        std::function<void(State&)> work;
        if (method == "created") {
            work = [page, id](State& state) { state.pages[id] = std::make_unique<State::Page>(state, page); };
        } else if (method == "load") {
            work = [id, url = call.StringArg(1).value_or(""), gesture = call.BoolArg(4), cache = call.IntArg(5),
                    debugging = call.BoolArg(7)](State& state) {
                if (auto* p = state.Find(id)) {
                    state.Load(*p, url, gesture, cache, debugging);
                }
            };
        } else if (method == "evaluate") {
            work = [id, evaluation = call.IntArg(1), script = call.StringArg(2).value_or("")](State& state) {
                auto* p = state.Find(id);
                if (!p) {
                    return;
                }
                if (!p->backend) {
                    WebPageClass::Call(p->page, WebPageClass::Method::Evaluated, evaluation, std::string("null"));
                    return;
                }
                p->backend->EvaluateJavaScript(AsJsonResult(script),
                                               [page = p->page, evaluation](Platform::Payload result) {
                                                   WebPageClass::Call(page, WebPageClass::Method::Evaluated, evaluation,
                                                                      result.Succeeded() ? result.data : "null");
                                               });
            };
        } else if (method == "goBack") {
            work = [id](State& state) {
                if (auto* p = state.Find(id); p && p->backend) {
                    p->backend->GoBack();
                }
            };
        } else if (method == "place") {
            work = [id, left = call.IntArg(1), top = call.IntArg(2), width = call.IntArg(3), height = call.IntArg(4),
                    shown = call.BoolArg(5)](State& state) {
                if (auto* p = state.Find(id)) {
                    p->frame = Platform::Rect{static_cast<float>(left), static_cast<float>(top),
                                              static_cast<float>(width == MATCH_PARENT ? state.screenWidth : width),
                                              static_cast<float>(height == MATCH_PARENT ? state.screenHeight : height)};
                    p->shown = shown;
                    state.Place(*p);
                }
            };
        } else if (method == "setBackgroundColor") {
            work = [id, argb = static_cast<std::uint32_t>(call.IntArg(1))](State& state) {
                if (auto* p = state.Find(id)) {
                    auto channel = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFFU) / 255.0f; };
                    p->background = Platform::Color{channel(16), channel(8), channel(0), channel(24)};
                    if (p->backend) {
                        p->backend->SetBackgroundColor(*p->background);
                    }
                }
            };
        } else if (method == "clearCache") {
            work = [id](State& state) {
                if (auto* p = state.Find(id); p && p->backend) {
                    p->backend->CleanCache();
                }
            };
        } else if (method == "destroyed") {
            work = [id](State& state) { state.pages.erase(id); };
        }
        if (work) {
            PostToGtkThread([weak, work = std::move(work)] {
                if (auto state = weak.lock()) {
                    Engine::RunGuarded([&] { work(*state); });
                }
            });
        }
        return {};
    });
    AndroidStandInClass::CallStatic(AndroidStandInClass::Method::SetWebViewHost, host);
}

StandInWebViews::~StandInWebViews() {
    try {
        AndroidStandInClass::CallStatic(AndroidStandInClass::Method::SetWebViewHost, nullptr);
    } catch (const std::exception& error) {
        Engine::Log::Error(std::string("Stand-in web views: ") + error.what());
    }
    m_state->pages.clear();
}

}  // namespace Desktop
