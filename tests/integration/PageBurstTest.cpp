// A page that floods the bridge: ten thousand messages of each kind, through the real Android
// helper, the platform SDK stand-in and the sandbox platform.
#include "tests/integration/IntegrationFixture.h"

#include "app/PageBridge.h"
#include "app/PageTraffic.h"
#include "app/TrustedOrigins.h"

#include "engine/GameObject.h"

#include "testing/webview/ScriptedWebViewBackend.h"
#include "platform/webview/WebView.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Qavo::Sdk::Veyl::Integration {
namespace {

constexpr const char* PORTAL = "https://game.test/index.html";
constexpr int BURST = 10000;

std::string ThreadName(const std::filesystem::path& task) {
    std::ifstream comm(task / "comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// The JVM's own collector and compiler threads grow with the load it has seen and stay by
// design; every other thread of the process counts.
bool IsJvmWorker(const std::string& name) {
    for (const char* prefix : {"GC Thread#", "G1 Refine#", "G1 Conc#", "C1 CompilerThre", "C2 CompilerThre"}) {
        if (name.rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

std::size_t ThreadCount() {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        count += IsJvmWorker(ThreadName(entry.path())) ? 0 : 1;
    }
    return count;
}

std::string ThreadNames() {
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        names += ThreadName(entry.path()) + "\n";
    }
    return names;
}

// The stand-in's request threads, which end once idle.
bool AnyRequestThread() {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        if (ThreadName(entry.path()).starts_with("qavo-sdk-http-")) {
            return true;
        }
    }
    return false;
}

class PageBurstTest : public IntegrationFixture {
protected:
    void SetUp() override {
        IntegrationFixture::SetUp();
        m_previousBackend = Platform::WebView::SetBackendFactory(Platform::ScriptedWebViewBackend::Factory());
        InitializeSdk();
        view = Engine::GameObject::Create("WebPane")->AddComponent<Platform::WebView>();
        view->Load(PORTAL);
        bridge->Attach(view, AppShell::TrustedOrigins(PORTAL, {}));
        view->OnMessageReceived().Subscribe(
            [this](auto, const Platform::Message& message) { bridge->OnMessageReceived(message); });
        bridge->Traffic().Messages().Subscribe([this](const AppShell::PageMessageRecord& m) { messages.push_back(m); });
        bridge->Traffic().Replies().Subscribe([this](const AppShell::PageReplyRecord& r) { replies.push_back(r); });
        driver.Step();
    }
    void TearDown() override {
        IntegrationFixture::TearDown();
        Platform::WebView::SetBackendFactory(std::move(m_previousBackend));
    }

    Platform::ScriptedWebViewBackend& Page() { return Platform::ScriptedWebViewBackend::Of(view); }

    void Send(const std::string& method, const std::string& encodedParams) {
        Page().Navigate("webpane://qavo?method=" + method + "&params=" + encodedParams);
    }

    // Frames run until the stand-in has delivered every answer and the dispatcher has run them.
    void Settle() {
        ASSERT_TRUE(StepUntilAnswered([] { return TestSupport::SdkStandIn::AwaitAnswers(); }, std::chrono::minutes(2)));
        driver.StepFrames(2);
    }

    // Idle request threads of the stand-in end after a few seconds; the wall clock decides.
    static bool WaitUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return true;
    }
    static bool ThreadsBackTo(std::size_t baseline) {
        return WaitUntil([baseline] { return ThreadCount() <= baseline; });
    }
    // The count once the stand-in's request threads have ended and it holds from one look to the next.
    static std::optional<std::size_t> SettledThreadCount() {
        std::optional<std::size_t> last;
        const bool settled = WaitUntil([&] {
            const std::size_t now = ThreadCount();
            const bool held = last == now;
            last = now;
            return held && !AnyRequestThread();
        });
        return settled ? last : std::nullopt;
    }

    Engine::Handle<Platform::WebView> view;
    std::shared_ptr<AppShell::PageBridge> bridge = std::make_shared<AppShell::PageBridge>();
    std::vector<AppShell::PageMessageRecord> messages;
    std::vector<AppShell::PageReplyRecord> replies;

private:
    Platform::WebView::BackendFactory m_previousBackend;
};

TEST_F(PageBurstTest, TenThousandMessagesOfEachKindAreHandledInOrderAndLeaveNoThreadBehind) {
    ASSERT_TRUE(Login());
    Settle();
    // The baseline once the sign-in's request threads have gone idle and ended.
    const auto settled = SettledThreadCount();
    ASSERT_TRUE(settled) << ThreadNames();
    const std::size_t baseline = *settled;
    const std::string before = ThreadNames();
    const auto recordsBefore = TestSupport::SdkStandIn::CallCount("loginEvent");

    // Records and links: no reply, but each reaches the platform or the system, in order.
    for (int i = 0; i < BURST; ++i) {
        Send("qavoRecordLogin", "%7B%7D");
        Send("qavoRecordRegistration", "%7B%7D");
        // Links open at most one a second: a second passes before each.
        driver.Step(1.0f);
        Send("openExternalBrowser", "%7B%22url%22%3A%22https%3A%2F%2Fhelp.test%2F" + std::to_string(i) + "%22%7D");
        Send("QavoLogin", "%7B%7D");  // refused: unknown
    }
    // Requests that reply; each names a callback after its message's number.
    const auto callback = [this] { return "%22callback%22%3A%22r" + std::to_string(messages.size() + 1) + "%22"; };
    for (const char* method : {"qavoLogin", "qavoLogout"}) {
        for (int i = 0; i < BURST; ++i) {
            Send(method, "%7B" + callback() + "%7D");
        }
    }
    for (int i = 0; i < BURST; ++i) {
        Send("qavoPay", "%7B" + callback() + "%2C%22orderId%22%3A%22o" + std::to_string(i) +
                            "%22%2C%22item%22%3A%7B%22itemId%22%3A%22gem%22%2C%22quantity%22%3A1%7D%7D");
    }
    Settle();
    driver.PauseAndResume();  // the payment that was made answers on resume
    Settle();

    ASSERT_EQ(messages.size(), 7u * BURST);
    for (std::size_t i = 0; i < messages.size(); ++i) {
        ASSERT_EQ(messages[i].id, i + 1) << "every message reported once, in order";
        ASSERT_EQ(messages[i].accepted, i >= 4u * BURST || i % 4 != 3) << i;
    }
    const auto& opened = driver.OpenedUrls();
    ASSERT_EQ(opened.size(), static_cast<std::size_t>(BURST));
    for (int i = 0; i < BURST; ++i) {
        ASSERT_EQ(opened[static_cast<std::size_t>(i)], "https://help.test/" + std::to_string(i));
    }
    EXPECT_EQ(TestSupport::SdkStandIn::CallCount("loginEvent") - recordsBefore, BURST);
    // A login or logout waiting for its answer gives way to a newer one, and their replies come
    // in the order of their requests. A purchase started while one is under way is answered at
    // once; the first answers when the app resumes. Each reply goes to its own callback.
    ASSERT_FALSE(replies.empty());
    std::map<std::size_t, std::uint64_t> lastOfKind;
    std::size_t payReplies = 0;
    for (const auto& reply : replies) {
        const std::size_t kind = (reply.id - 1) / BURST;
        ASSERT_GE(kind, 4u);
        if (kind != 6) {
            ASSERT_GT(reply.id, lastOfKind[kind]);
            lastOfKind[kind] = reply.id;
        }
        ASSERT_EQ(reply.callback, "r" + std::to_string(reply.id));
        ASSERT_EQ(reply.json.rfind(R"({"success":)", 0), 0u) << reply.json;
        payReplies += kind == 6 ? 1 : 0;
    }
    EXPECT_EQ(payReplies, static_cast<std::size_t>(BURST)) << "every purchase is answered once";
    EXPECT_EQ(replies.back().id, 6u * BURST + 1) << "the purchase that was made answers last";

    EXPECT_TRUE(ThreadsBackTo(baseline)) << ThreadCount() << " threads, " << baseline << " before the burst:\n"
                                         << ThreadNames() << "before:\n"
                                         << before;
}

}  // namespace
}  // namespace Qavo::Sdk::Veyl::Integration
