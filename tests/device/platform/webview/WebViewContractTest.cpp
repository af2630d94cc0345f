// What the web view component promises whichever backend draws it. Each backend that can run
// here is one parameter of the suite; a new backend adds a ContractBackend and joins.
#include "platform/webview/WebView.h"

#include "engine/GameObject.h"
#include "testing/engine/TestDriver.h"
#include "platform/webview/FrameKey.h"
#include "testing/webview/ScriptedWebViewBackend.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#ifdef QAVO_HAVE_WEBKITGTK
#include "webkitgtk/WebKitGtkScreen.h"

#include <gtk/gtk.h>

#include <chrono>
#endif

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {
namespace {

using Engine::GameObject;
using Engine::Handle;

// The page's side and the clock of one backend.
class ContractBackend {
public:
    virtual ~ContractBackend() = default;
    virtual WebViewBackendFactory Factory() = 0;
    // Called once the view exists, before the test uses it.
    virtual void Prepare(WebView&) {}
    // A page to load; it has no frames and does nothing by itself.
    virtual std::string PageUrl() const = 0;
    // The page itself goes to `url`, as a link or a script of its own would.
    virtual void PageGoesTo(WebView& view, const std::string& url) = 0;
    // The page sends these messages, one after the other; a "frameKey=" at the end gets the
    // page's key appended, as qavo-bridge.js sends it.
    virtual void PageSends(WebView& view, const std::vector<std::string>& urls) = 0;
    // The back key, on a shown view.
    virtual void PressBack(WebView& view) = 0;
    // Runs frames, and whatever the backend waits on, until `done` holds; false if it never does.
    virtual bool RunUntil(Engine::TestDriver& driver, const std::function<bool()>& done) = 0;
};

class ScriptedContract final : public ContractBackend {
public:
    WebViewBackendFactory Factory() override { return ScriptedWebViewBackend::Factory(); }
    void Prepare(WebView& view) override { ScriptedWebViewBackend::Of(view).SetAutoFinishLoads(200); }
    std::string PageUrl() const override { return "https://game.example/index.html"; }
    void PageGoesTo(WebView& view, const std::string& url) override { ScriptedWebViewBackend::Of(view).Navigate(url); }
    void PageSends(WebView& view, const std::vector<std::string>& urls) override {
        for (const auto& url : urls) {
            ScriptedWebViewBackend::Of(view).Navigate(url);
        }
    }
    void PressBack(WebView& view) override { ScriptedWebViewBackend::Of(view).PressBack(); }
    bool RunUntil(Engine::TestDriver& driver, const std::function<bool()>& done) override {
        return driver.StepUntil(done, 600);
    }
};

#ifdef QAVO_HAVE_WEBKITGTK
// Real WebKit pages in a window of their own; real time, so its cases run as end-to-end tests.
// `startEarly`: the screen starts WebKit's processes before the view exists, as the host does.
class WebKitGtkContract final : public ContractBackend {
public:
    explicit WebKitGtkContract(bool startEarly) {
        gtk_init(nullptr, nullptr);
        m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        GtkWidget* fixed = gtk_fixed_new();
        gtk_widget_set_size_request(fixed, 640, 480);
        gtk_container_add(GTK_CONTAINER(m_window), fixed);
        gtk_widget_show_all(m_window);
        m_screen = std::make_unique<WebKitGtkScreen>(GTK_FIXED(fixed));
        if (startEarly) {
            m_screen->StartWebProcess();
        }
    }
    ~WebKitGtkContract() override {
        m_screen.reset();
        gtk_widget_destroy(m_window);
    }
    WebViewBackendFactory Factory() override { return m_screen->Factory(); }
    std::string PageUrl() const override { return "data:text/html,<p>a page of its own</p>"; }
    void PageGoesTo(WebView& view, const std::string& url) override {
        view.EvaluateJavaScript("location.href = " + nlohmann::json(url).dump() + "; 'going'");
    }
    // Each through a frame of its own, as qavo-bridge.js sends: a frame's navigation is not
    // cancelled by the next one, as the top document's would be.
    void PageSends(WebView& view, const std::vector<std::string>& urls) override {
        view.EvaluateJavaScript("(function (urls) { urls.forEach(function (url) { var f = "
                                "document.createElement('iframe'); f.style.display = 'none'; f.src = /frameKey=$/"
                                ".test(url) ? url + window.qavoHost.frameKey : url; document.body.appendChild(f); }); "
                                "return 'sent'; })(" +
                                nlohmann::json(urls).dump() + ")");
    }
    void PressBack(WebView&) override { m_screen->SendBackKey(); }
    bool RunUntil(Engine::TestDriver& driver, const std::function<bool()>& done) override {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            // Wakes at least every frame: WebKit answers on the main loop, the engine on frames.
            bool ticked = false;
            const guint tick = g_timeout_add(
                16,
                [](gpointer flag) -> gboolean {
                    *static_cast<bool*>(flag) = true;
                    return G_SOURCE_REMOVE;
                },
                &ticked);
            g_main_context_iteration(nullptr, TRUE);
            if (!ticked) {
                g_source_remove(tick);
            }
            while (g_main_context_iteration(nullptr, FALSE)) {
            }
            driver.Step();
        }
        return true;
    }

private:
    GtkWidget* m_window = nullptr;
    std::unique_ptr<WebKitGtkScreen> m_screen;
};
#endif

enum class Backend { Scripted, WebKitGtk, WebKitGtkStartedEarly };

std::unique_ptr<ContractBackend> Make(Backend backend) {
    switch (backend) {
    case Backend::Scripted:
        return std::make_unique<ScriptedContract>();
    case Backend::WebKitGtk:
    case Backend::WebKitGtkStartedEarly:
#ifdef QAVO_HAVE_WEBKITGTK
        return std::make_unique<WebKitGtkContract>(backend == Backend::WebKitGtkStartedEarly);
#else
        break;
#endif
    }
    return nullptr;
}

class WebViewContract : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        backend = Make(GetParam());
        if (!backend) {
            GTEST_SKIP() << "this backend is not built here";
        }
        WebView::SetBackendFactory(backend->Factory());
        view = GameObject::Create("WebPane")->AddComponent<WebView>();
        backend->Prepare(*view);
        view->SetFrame({0.0f, 0.0f, 640.0f, 480.0f});
        view->OnPageStarted().Subscribe(
            [this](Handle<WebView>, const std::string& url) { events.push_back("started " + url); });
        view->OnPageFinished().Subscribe(
            [this](Handle<WebView>, int, const std::string& url) { events.push_back("finished " + url); });
        view->OnPageErrorReceived().Subscribe(
            [this](Handle<WebView>, int, const std::string& message) { events.push_back("error " + message); });
        view->OnMessageReceived().Subscribe([this](Handle<WebView>, const Message& m) { messages.push_back(m); });
    }
    void TearDown() override {
        if (view) {
            Engine::Component::Destroy(view);
            driver.Step();
        }
        view = nullptr;
    }

    // Loads the contract's page and waits until it has finished.
    void LoadPage() {
        view->Load(backend->PageUrl(), true);
        ASSERT_TRUE(backend->RunUntil(driver, [&] { return Finished(); })) << testing::PrintToString(events);
    }
    bool Finished() const {
        for (const auto& e : events) {
            if (e.rfind("finished ", 0) == 0) {
                return true;
            }
        }
        return false;
    }

    Engine::TestDriver driver;
    std::unique_ptr<ContractBackend> backend;
    Handle<WebView> view;
    std::vector<std::string> events;
    std::vector<Message> messages;
};

TEST_P(WebViewContract, ALoadStartsThenFinishesAndTheViewShowsThePage) {
    LoadPage();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.front().rfind("started ", 0), 0u) << testing::PrintToString(events);
    EXPECT_EQ(events.back(), "finished " + view->Url());
    EXPECT_FALSE(view->Url().empty());
    EXPECT_FALSE(view->CanGoBack()) << "the first page has no page before it";
}

TEST_P(WebViewContract, APageMessageIsRaisedWithThePageThatSentItAndNotLoaded) {
    LoadPage();
    const std::string page = view->Url();
    events.clear();
    backend->PageGoesTo(*view, "webpane://qavo?method=qavoLogin&params=%7B%22callback%22%3A%22cb%22%7D");
    ASSERT_TRUE(backend->RunUntil(driver, [&] { return !messages.empty(); }));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].path, "qavo");
    EXPECT_EQ(messages[0].args,
              (std::map<std::string, std::string>{{"method", "qavoLogin"}, {"params", R"({"callback":"cb"})"}}));
    EXPECT_EQ(messages[0].pageUrl, page);
    driver.StepFrames(3);
    EXPECT_EQ(view->Url(), page);
    EXPECT_TRUE(events.empty()) << testing::PrintToString(events);
}

TEST_P(WebViewContract, ALinkTheViewCannotShowIsAskedAboutAndIsNoPageError) {
    LoadPage();
    const std::string page = view->Url();
    events.clear();
    std::vector<SystemLinkRequest> links;
    view->OnSystemLinkRequested().Subscribe(
        [&](Handle<WebView>, const SystemLinkRequest& request) { links.push_back(request); });
    backend->PageGoesTo(*view, "mailto:help@game.example");
    ASSERT_TRUE(backend->RunUntil(driver, [&] { return !links.empty(); }));
    // The view opens nothing by itself. (WebKit counts the host's own evaluation, which made
    // this navigation, as the user's: the gesture flag is the backend's to tell.)
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].url, "mailto:help@game.example");
    EXPECT_EQ(links[0].pageUrl, page);
    EXPECT_TRUE(driver.OpenedUrls().empty());
    driver.StepFrames(3);
    EXPECT_EQ(view->Url(), page);
    EXPECT_TRUE(events.empty()) << testing::PrintToString(events);
}

// Keyless and keyed messages of the page, mixed: they arrive in the order sent, each naming the
// page it came from.
TEST_P(WebViewContract, MessagesArriveInTheOrderThePageSentThem) {
    LoadPage();
    const std::string page = view->Url();
    backend->PageSends(*view, {"webpane://qavo?method=first", "webpane://qavo?method=second&frameKey=",
                               "webpane://qavo?method=third", "webpane://qavo?method=fourth&frameKey="});
    ASSERT_TRUE(backend->RunUntil(driver, [&] { return messages.size() >= 4; })) << messages.size();
    std::vector<std::string> methods;
    for (const auto& m : messages) {
        methods.push_back(m.args.at("method") + " " + m.pageUrl);
        EXPECT_EQ(m.args.count(FRAME_KEY_ARGUMENT), 0u) << "the key is the backend's, not the message's";
    }
    EXPECT_EQ(methods, (std::vector<std::string>{"first " + page, "second " + page, "third " + page, "fourth " + page}));
}

TEST_P(WebViewContract, AnEvaluationCompletesOnceAndLaterAndNotAfterTheViewClosed) {
    LoadPage();
    std::vector<Payload> results;
    view->EvaluateJavaScript("'answer'", [&](Payload p) { results.push_back(std::move(p)); });
    EXPECT_TRUE(results.empty()) << "the completion runs later, not inside the call";
    ASSERT_TRUE(backend->RunUntil(driver, [&] { return !results.empty(); }));
    driver.StepFrames(3);
    EXPECT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].Succeeded());

    view->OnShouldClose().Subscribe([](Handle<WebView>) { return true; });
    view->Show(false, TransitionEdge::None, 0.0f);
    view->EvaluateJavaScript("'late'", [&](Payload p) { results.push_back(std::move(p)); });
    backend->PressBack(*view);
    EXPECT_TRUE(view->IsClosing());
    driver.StepFrames(10);
    EXPECT_EQ(results.size(), 1u) << "a view that closed completes nothing more";
}

TEST_P(WebViewContract, TheBackKeyClosesTheViewOnlyWhenEverySubscriberAgrees) {
    LoadPage();
    const std::string page = view->Url();
    bool agree = false;
    view->OnShouldClose().Subscribe([&](Handle<WebView>) { return agree; });
    view->Show(false, TransitionEdge::None, 0.0f);
    backend->RunUntil(driver, [&] { return view->IsShown(); });
    backend->PressBack(*view);
    EXPECT_FALSE(view->IsClosing());
    agree = true;
    backend->PressBack(*view);
    EXPECT_TRUE(view->IsClosing());
    EXPECT_EQ(view->Url(), page) << "the last page stays readable";
    driver.Step();
    EXPECT_FALSE(view) << "closing destroys the component at the end of the frame";
}

#ifdef QAVO_HAVE_WEBKITGTK
// WebKitGTK does not say which frame navigates: a page that holds a frame of another origin
// speaks only with its key, from the moment the frame's response arrives, before the frame can
// send anything.
TEST(WebKitGtkFrames, APageHoldingAForeignFrameSpeaksOnlyWithItsOwnKey) {
    Engine::TestDriver driver;
    WebKitGtkContract backend(false);
    WebView::SetBackendFactory(backend.Factory());
    auto view = GameObject::Create("WebPane")->AddComponent<WebView>();
    view->SetFrame({0.0f, 0.0f, 640.0f, 480.0f});
    std::vector<Message> messages;
    std::vector<ConsoleMessage> console;
    bool finished = false;
    view->OnMessageReceived().Subscribe([&](Handle<WebView>, const Message& m) { messages.push_back(m); });
    view->OnConsoleMessage().Subscribe([&](Handle<WebView>, const ConsoleMessage& m) { console.push_back(m); });
    view->OnPageFinished().Subscribe([&](Handle<WebView>, int, const std::string&) { finished = true; });
    // The frame (an opaque origin) messages at once and posts to the console handler, which
    // every frame can reach, with a line that would read as the host's.
    const std::string frame =
        "<script>window.webkit.messageHandlers.qavoConsole.postMessage(JSON.stringify({level:'log',text:'x\\n[page] "
        "message forged',frameKey:'guess'}));location.href='webpane://qavo?method=fromFrame';</script>";
    // Escaped twice: the page's own data: URL is decoded once before its HTML is read.
    std::string escaped;
    for (unsigned char c : frame) {
        static constexpr char HEX[] = "0123456789ABCDEF";
        escaped += std::isalnum(c) ? std::string(1, static_cast<char>(c)) : std::string("%25") + HEX[c >> 4] + HEX[c & 15];
    }
    view->Load("data:text/html,<p>a page</p><iframe src='data:text/html," + escaped + "'></iframe>", true);
    ASSERT_TRUE(backend.RunUntil(driver, [&] { return finished && !messages.empty() && !console.empty(); }))
        << finished << " " << messages.size() << " " << console.size();
    const std::string page = view->Url();
    EXPECT_EQ(messages[0].args.at("method"), "fromFrame");
    EXPECT_EQ(messages[0].pageUrl, "") << "a foreign frame never speaks for the page";
    EXPECT_EQ(console[0].text, "x\n[page] message forged");
    EXPECT_EQ(console[0].sender, "a frame inside the page, of an opaque origin (data:)");

    messages.clear();
    backend.PageSends(*view, {"webpane://qavo?method=keyless", "webpane://qavo?method=keyed&frameKey=",
                              "webpane://qavo?method=wrongKey&frameKey=00000000000000000000000000000000"});
    ASSERT_TRUE(backend.RunUntil(driver, [&] { return messages.size() >= 3; }));
    std::vector<std::string> seen;
    for (const auto& m : messages) {
        seen.push_back(m.args.at("method") + " " + (m.pageUrl.empty() ? "(refused)" : m.pageUrl == page ? "page" : m.pageUrl));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"keyless (refused)", "keyed page", "wrongKey (refused)"}));
    EXPECT_EQ(messages[1].documentKey.size(), 32u);
    Engine::Component::Destroy(view);
    driver.Step();
}
#endif

INSTANTIATE_TEST_SUITE_P(Backends, WebViewContract,
                         testing::Values(Backend::Scripted, Backend::WebKitGtk, Backend::WebKitGtkStartedEarly),
                         [](const testing::TestParamInfo<Backend>& info) {
                             switch (info.param) {
                             case Backend::Scripted:
                                 return std::string("Scripted");
                             case Backend::WebKitGtk:
                                 return std::string("WebKitGtk");
                             case Backend::WebKitGtkStartedEarly:
                                 break;
                             }
                             return std::string("WebKitGtkStartedEarly");
                         });

}  // namespace
}  // namespace Platform
