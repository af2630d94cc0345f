#pragma once

#include "engine/Object.h"
#include "platform/webview/IWebViewBackend.h"
#include "platform/webview/ScreenOrientation.h"
#include "platform/webview/WebView.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

// A web view backend for tests: it records what the component asked for, answers script
// evaluations from a table or a function, keeps a page history, and raises the page's events
// when the test says so. Time is the engine's frame clock: transitions end on the first frame
// after their duration, and by default evaluations complete on the next frame, as a real page
// answers asynchronously.
class ScriptedWebViewBackend final : public IWebViewBackend {
public:
    enum class EvaluationTiming {
        Immediate,  // the completion runs inside EvaluateJavaScript
        NextFrame,  // the completion runs at the start of the next frame
        Manual,     // the completion runs when the test releases it
    };

    struct Transition {
        bool show = true;
        bool fade = false;
        TransitionEdge edge = TransitionEdge::None;
        float duration = 0.0f;
        bool operator==(const Transition&) const = default;
    };

    // The switches as they were when the view was created.
    using GlobalSwitches = WebViewSettings;

    ScriptedWebViewBackend(IWebViewBackendSink& sink, const WebViewSettings& settings);

    // A factory for WebView::SetBackendFactory.
    static WebView::BackendFactory Factory();
    // The scripted backend of `view` (also of a destroyed one); throws for another backend.
    static ScriptedWebViewBackend& Of(const Engine::Handle<WebView>& view);
    static ScriptedWebViewBackend& Of(WebView& view);

    // IWebViewBackend
    void Load(const std::string& url) override;
    void EvaluateJavaScript(const std::string& script, std::function<void(Payload)> completion) override;
    void Show(bool fade, TransitionEdge edge, float duration, std::function<void()> completion) override;
    void Hide(bool fade, TransitionEdge edge, float duration, std::function<void()> completion) override;
    void ApplyFrame(const Rect& frame) override;
    void SetHostActive(bool active) override { m_hostActive = active; }
    void SetCacheMode(CacheMode mode) override { m_cacheMode = mode; }
    void SetFullScreen(bool fullScreen) override { m_fullScreen = fullScreen; }
    void SetBackgroundColor(const Color& color) override { m_backgroundColor = color; }
    void SetEmbeddedToolbarShown(bool shown) override { m_toolbarShown = shown; }
    void SetSpinnerWhileLoading(bool enabled) override { m_spinnerWhileLoading = enabled; }
    void SetDragInteractionEnabled(bool enabled) override { m_dragInteraction = enabled; }
    void SetBouncesEnabled(bool enabled) override { m_bounces = enabled; }
    bool CanGoBack() const override { return m_historyIndex > 0; }
    void GoBack() override;
    void CleanCache() override { ++m_cacheCleans; }
    std::string Url() const override;
    void Tick() override;
    void Shutdown() override;

    // What the component asked for, in order.
    const std::vector<std::string>& Loads() const { return m_loads; }
    const std::vector<std::string>& Scripts() const { return m_scripts; }
    const std::vector<Transition>& Transitions() const { return m_transitions; }
    const std::vector<Rect>& AppliedFrames() const { return m_frames; }
    int CacheCleans() const { return m_cacheCleans; }
    int GoBacks() const { return m_goBacks; }

    // The settings the component last forwarded.
    CacheMode GetCacheMode() const { return m_cacheMode; }
    bool FullScreen() const { return m_fullScreen; }
    const Color& BackgroundColor() const { return m_backgroundColor; }
    bool EmbeddedToolbarShown() const { return m_toolbarShown; }
    bool SpinnerWhileLoading() const { return m_spinnerWhileLoading; }
    bool DragInteractionEnabled() const { return m_dragInteraction; }
    bool BouncesEnabled() const { return m_bounces; }
    const GlobalSwitches& SwitchesAtCreation() const { return m_switches; }
    // Drawn on screen: shown, its scene object active, and not shut down.
    bool Visible() const { return m_shown && m_hostActive && !m_shutDown; }
    bool HostActive() const { return m_hostActive; }
    bool IsShutDown() const { return m_shutDown; }

    // Answers to evaluations, looked up when an evaluation completes: the function if set, else
    // the table, else the default answer (success, empty data).
    void SetScriptResult(const std::string& script, Payload result) { m_results[script] = std::move(result); }
    void SetScriptResult(const std::string& script, std::string data) {
        m_results[script] = Payload{0, std::move(data), {}};
    }
    void SetScriptHandler(std::function<Payload(const std::string& script)> handler) { m_handler = std::move(handler); }
    void SetDefaultResult(Payload result) { m_defaultResult = std::move(result); }
    void SetEvaluationTiming(EvaluationTiming timing) { m_timing = timing; }
    std::size_t PendingEvaluations() const { return m_pendingEvaluations.size(); }
    // Completes the oldest pending evaluation, with `answer` or the scripted one; false if none.
    bool CompleteNextEvaluation(std::optional<Payload> answer = std::nullopt);
    void CompleteEvaluations();
    std::size_t PendingTransitions() const { return m_pendingTransitions.size(); }

    // The page history; the last entry is the page now shown.
    void SetHistory(std::vector<std::string> urls);
    const std::vector<std::string>& History() const { return m_history; }
    // The key of the document now shown: every page shown, also from the history, is a new
    // document with a key of its own ("doc-1", "doc-2", ...). Messages carry it.
    std::string DocumentKey() const { return "doc-" + std::to_string(m_documents); }
    // With a status code, every load and page navigation finishes by itself on the next
    // frame: page started, then page finished with that code.
    void SetAutoFinishLoads(std::optional<int> statusCode) { m_autoFinish = statusCode; }

    // The page's side, on demand. Page URLs default to the page now shown.
    void StartPage(std::optional<std::string> url = std::nullopt);
    void FinishPage(int statusCode = 200, std::optional<std::string> url = std::nullopt);
    // `url`: the address that failed, which the loading error's payload carries.
    void FailPage(int errorCode, const std::string& message, const std::string& url = {});
    // The page asks to navigate to `url`: a page message is raised and not loaded (returns
    // true); anything else becomes the page shown. `userGesture`: the player's tap started it.
    bool Navigate(const std::string& url, bool userGesture = false);
    // The same asked by a frame inside the page or by a window it opened, which a backend cannot
    // vouch for: the navigation names no page. Nothing is loaded.
    bool NavigateFromUnknownFrame(const std::string& url, bool userGesture = false);
    void ChangeOrientation(ScreenOrientation orientation);
    void WriteConsole(const ConsoleMessage& message);
    // The back key: asks whether the view closes.
    bool PressBack();

private:
    struct PendingEvaluation {
        std::string script;
        std::function<void(Payload)> completion;
    };
    struct PendingTransition {
        double due = 0.0;
        std::function<void()> completion;
    };

    void Transit(Transition transition, std::function<void()> completion);
    void Visit(const std::string& url);
    Payload AnswerFor(const std::string& script) const;
    static double Now();

    IWebViewBackendSink& m_sink;
    GlobalSwitches m_switches;
    bool m_shutDown = false;

    std::vector<std::string> m_loads;
    std::vector<std::string> m_scripts;
    std::vector<Transition> m_transitions;
    std::vector<Rect> m_frames;
    int m_cacheCleans = 0;
    int m_goBacks = 0;

    CacheMode m_cacheMode = CacheMode::Default;
    bool m_fullScreen = false;
    Color m_backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_toolbarShown = false;
    bool m_spinnerWhileLoading = true;
    bool m_dragInteraction = true;
    bool m_bounces = true;
    bool m_shown = false;
    bool m_hostActive = true;

    std::map<std::string, Payload> m_results;
    std::function<Payload(const std::string&)> m_handler;
    Payload m_defaultResult;
    EvaluationTiming m_timing = EvaluationTiming::NextFrame;
    std::deque<PendingEvaluation> m_pendingEvaluations;
    std::vector<PendingTransition> m_pendingTransitions;

    std::vector<std::string> m_history;
    std::size_t m_historyIndex = 0;
    std::size_t m_documents = 0;
    std::optional<int> m_autoFinish;
    std::vector<std::string> m_autoFinishQueue;
};

}  // namespace Platform
