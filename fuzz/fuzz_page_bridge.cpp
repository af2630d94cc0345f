// Feeds arbitrary page messages to the page message bridge (decode, parse, log, dispatch) with
// the SDK over a scripted platform, and checks what must always hold: every message is
// reported once, accepted only under a known method, every script the page is asked to run is
// a reply call of a valid callback name, and the lines about the message stay short.
//
// Input: the first byte picks the method (or none) and whether params are given and the page is
// trusted; the rest is the params text as the web view component hands it over.
#include "testing/support/FakeDeepLinkHelper.h"

#include "app/PageBridge.h"
#include "app/PageReply.h"
#include "app/TrustedOrigins.h"

#include "sdk/QavoSDK.h"

#include "engine/GameObject.h"
#include "testing/engine/TestDriver.h"

#include "testing/webview/ScriptedWebViewBackend.h"
#include "platform/webview/WebView.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

constexpr const char* PORTAL = "https://game.test/index.html";
constexpr std::array<const char*, 9> METHODS{
    "qavoInit",
    "qavoLogin",
    "qavoLogout",
    "qavoPay",
    "qavoRecordLogin",
    "qavoRecordRegistration",
    "openExternalBrowser",
    "QavoLogin",
    "",
};

struct World {
    World() {
        Qavo::Sdk::Veyl::QavoSDK::SetPlatformHelperFactory(
            [this](const auto&) -> std::shared_ptr<Qavo::Sdk::Veyl::Mobile::IDeepLinkHelper> { return helper; });
        Platform::WebView::SetBackendFactory(Platform::ScriptedWebViewBackend::Factory());
        driver.Resources().AddText(
            "qavo_conf", R"({"merchantId":"m","serviceId":"s","environment":"sandbox","languageCode":"en-US"})");
        NewView();
        bridge->Traffic().Messages().Subscribe([this](const AppShell::PageMessageRecord& record) {
            ++records;
            accepted = record.accepted;
        });
        driver.Step();
    }

    // The page's record of scripts grows with every reply: a fresh view now and then.
    void NewView() {
        if (view) {
            Engine::GameObject::Destroy(view->GetGameObject());
        }
        view = Engine::GameObject::Create("WebPane")->AddComponent<Platform::WebView>();
        view->Load(PORTAL);
        bridge->Attach(view, AppShell::TrustedOrigins(PORTAL, {}));
    }

    Engine::TestDriver driver;
    std::shared_ptr<TestSupport::FakeDeepLinkHelper> helper = std::make_shared<TestSupport::FakeDeepLinkHelper>();
    Engine::Handle<Platform::WebView> view;
    std::shared_ptr<AppShell::PageBridge> bridge = std::make_shared<AppShell::PageBridge>();
    int records = 0;
    bool accepted = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    if (size == 0) {
        return 0;
    }
    auto& page = Platform::ScriptedWebViewBackend::Of(world.view);
    const std::size_t scriptsBefore = page.Scripts().size();
    world.driver.ClearLogs();
    world.helper->calls.clear();
    world.records = 0;

    const std::uint8_t choice = data[0];
    const std::string method = METHODS[choice % METHODS.size()];
    Platform::Message message;
    message.scheme = "webpane";
    message.pageUrl = (choice & 0x80) ? "https://evil.test/" : PORTAL;
    if (!method.empty()) {
        message.args["method"] = method;
    }
    if (choice & 0x40) {
        message.args["params"] = std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    }
    world.bridge->OnMessageReceived(message);
    // The platform's answers arrive on later frames; payments on resume.
    world.driver.StepFrames(2);
    world.driver.PauseAndResume();
    world.driver.Step();

    // One record of the message; an external link refused by the system-link gate adds its own.
    Check(world.records == 1 || (world.records == 2 && method == "openExternalBrowser"));
    if (world.accepted) {
        Check(method != "QavoLogin" && !method.empty() && !(choice & 0x80));
    }
    // Every reply is the host's reply script for the page's document, a valid callback path and
    // a JSON text that cannot end its string literal.
    const std::string key = page.DocumentKey();
    const std::string probe = AppShell::PageReply::BuildScript(key, "probe", "J");
    const std::string head = probe.substr(0, probe.find("'probe'"));
    const std::string middle =
        probe.substr(head.size() + 7, probe.rfind('J') - head.size() - 7);
    const std::string tail = probe.substr(probe.rfind('J') + 1);
    const auto& scripts = page.Scripts();
    for (std::size_t i = scriptsBefore; i < scripts.size(); ++i) {
        const std::string& script = scripts[i];
        Check(script.rfind(head, 0) == 0 && script.size() >= head.size() + middle.size() + tail.size() &&
              script.compare(script.size() - tail.size(), tail.size(), tail) == 0);
        const std::size_t pathEnd = script.find(middle, head.size());
        Check(pathEnd != std::string::npos);
        std::string callback;
        for (std::size_t at = head.size(); at < pathEnd;) {
            Check(script[at] == '\'');
            const std::size_t close = script.find('\'', at + 1);
            Check(close != std::string::npos && close < pathEnd);
            callback += (callback.empty() ? "" : ".") + script.substr(at + 1, close - at - 1);
            at = close + 1;
            if (at < pathEnd) {
                Check(script.compare(at, 2, ", ") == 0);
                at += 2;
            }
        }
        Check(AppShell::PageReply::IsValidCallbackName(callback));
        const std::string_view json(script.data() + pathEnd + middle.size(),
                                    script.size() - pathEnd - middle.size() - tail.size());
        for (std::size_t j = 0; j < json.size(); ++j) {
            Check(json[j] != '\n' && json[j] != '\r' && json[j] != '<' && json[j] != '>' && json[j] != '&');
            Check(json[j] != '\'' || (j > 0 && json[j - 1] == '\\'));
        }
    }
    // The received line and the indented one are cut, whatever the page sent.
    const auto logs = world.driver.LogEntries();
    for (std::size_t i = 0; i < logs.size() && i < 3; ++i) {
        if (logs[i].text.rfind("收到 H5 消息", 0) == 0 || logs[i].text.rfind("jsonObject:", 0) == 0) {
            Check(logs[i].text.size() < 4 * 2048 + 200);
        }
    }
    if (scripts.size() > 1000) {
        world.NewView();
        world.driver.Step();
    }
    return 0;
}
