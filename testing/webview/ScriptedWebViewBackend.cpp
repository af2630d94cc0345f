/*
 * Plays the browser's part for a web view in tests: the component's requests are recorded and
 * queued, and page events go back to it through the sink. Load and an undecided Navigate both pass
 * through Visit, which changes the history and may queue an automatic finish. Tick releases what
 * is due, with evaluations first, then transitions, then page starts and finishes. Once Shutdown
 * has run, Tick releases nothing more.
 */
#include "testing/webview/ScriptedWebViewBackend.h"

#include "platform/webview/FrameKey.h"

#include "engine/Exception.h"
#include "engine/Runtime.h"

#include <utility>

namespace Platform {

ScriptedWebViewBackend::ScriptedWebViewBackend(IWebViewBackendSink& sink, const WebViewSettings& settings)
    : m_sink(sink), m_switches(settings) {}

WebView::BackendFactory ScriptedWebViewBackend::Factory() {
    return [](IWebViewBackendSink& sink, const WebViewSettings& settings) {
        return std::make_unique<ScriptedWebViewBackend>(sink, settings);
    };
}

ScriptedWebViewBackend& ScriptedWebViewBackend::Of(const Engine::Handle<WebView>& view) {
    if (!view.Get()) {
        throw Engine::ArgumentException("There is no web view to take the scripted backend of.");
    }
    return Of(*view.Get());
}

ScriptedWebViewBackend& ScriptedWebViewBackend::Of(WebView& view) {
    // The cast yields null both for a view without a backend and for one running on another
    // backend, so one check covers the two.
    auto* backend = dynamic_cast<ScriptedWebViewBackend*>(view.m_backend.get());
    if (!backend) {
        throw Engine::InvalidOperationException("This web view does not run on the scripted backend.");
    }
    return *backend;
}

void ScriptedWebViewBackend::Load(const std::string& url) {
    m_loads.push_back(url);
    Visit(url);
}

void ScriptedWebViewBackend::EvaluateJavaScript(const std::string& script, std::function<void(Payload)> completion) {
    m_scripts.push_back(script);
    // Queued even for immediate timing, so completions take one path and run oldest first.
    m_pendingEvaluations.push_back({script, std::move(completion)});
    if (m_timing == EvaluationTiming::Immediate) {
        CompleteNextEvaluation();
    }
}

void ScriptedWebViewBackend::Show(bool fade, TransitionEdge edge, float duration, std::function<void()> completion) {
    // The flag changes at once while the completion waits for its due time, so Visible() already
    // reports the new state during the transition.
    m_shown = true;
    Transit({true, fade, edge, duration}, std::move(completion));
}

void ScriptedWebViewBackend::Hide(bool fade, TransitionEdge edge, float duration, std::function<void()> completion) {
    m_shown = false;
    Transit({false, fade, edge, duration}, std::move(completion));
}

void ScriptedWebViewBackend::ApplyFrame(const Rect& frame) {
    m_frames.push_back(frame);
}

void ScriptedWebViewBackend::GoBack() {
    // Counts the request even when there is no earlier page. Stepping back makes a new document
    // key but keeps the later entries until the next Visit cuts them off.
    ++m_goBacks;
    if (CanGoBack()) {
        --m_historyIndex;
        ++m_documents;
    }
}

std::string ScriptedWebViewBackend::Url() const {
    return m_history.empty() ? std::string() : m_history[m_historyIndex];
}

void ScriptedWebViewBackend::Tick() {
    if (m_shutDown) {
        return;
    }
    // Only what was asked for before this frame; work started by a completion waits a frame.
    if (m_timing == EvaluationTiming::NextFrame) {
        // The count is fixed before the loop: with two evaluations pending, a third asked for by
        // the first completion waits for the next Tick. A completion may also shut the backend
        // down, hence the check on each round.
        for (std::size_t due = m_pendingEvaluations.size(); due > 0 && !m_shutDown; --due) {
            CompleteNextEvaluation();
        }
    }
    const double now = Now();
    // Moved out first because a completion may call Show or Hide, which appends to
    // m_pendingTransitions and would disturb a loop over it.
    auto transitions = std::move(m_pendingTransitions);
    m_pendingTransitions.clear();
    for (auto& transition : transitions) {
        // The small tolerance keeps a rounding error in the due time from costing a whole extra
        // frame.
        if (transition.due <= now + 1e-9 && !m_shutDown) {
            if (transition.completion) {
                transition.completion();
            }
        } else if (!m_shutDown) {
            m_pendingTransitions.push_back(std::move(transition));
        }
    }
    // A page event may cause another load; that one lands in the emptied queue and finishes a
    // frame later.
    auto finished = std::move(m_autoFinishQueue);
    m_autoFinishQueue.clear();
    for (const auto& url : finished) {
        if (m_shutDown || !m_autoFinish) {
            break;
        }
        // The address is passed explicitly because a later load may have replaced the page shown.
        // Loading a and then b in one frame gives start a, finish a, start b, finish b.
        StartPage(url);
        FinishPage(*m_autoFinish, url);
    }
}

void ScriptedWebViewBackend::Shutdown() {
    m_shutDown = true;
    // Dropped completions are not called. The records of loads, scripts and transitions stay
    // readable.
    m_pendingEvaluations.clear();
    m_pendingTransitions.clear();
    m_autoFinishQueue.clear();
}

bool ScriptedWebViewBackend::CompleteNextEvaluation(std::optional<Payload> answer) {
    if (m_pendingEvaluations.empty() || m_shutDown) {
        return false;
    }
    PendingEvaluation evaluation = std::move(m_pendingEvaluations.front());
    // Taken off the queue before its completion runs, so a completion that evaluates another
    // script or shuts down does not touch this entry.
    m_pendingEvaluations.pop_front();
    Payload result = answer ? std::move(*answer) : AnswerFor(evaluation.script);
    if (evaluation.completion) {
        evaluation.completion(std::move(result));
    }
    return true;
}

void ScriptedWebViewBackend::CompleteEvaluations() {
    // Evaluations added by the completions stay pending. If a completion releases some itself, the
    // surplus rounds find an empty queue and do nothing.
    for (std::size_t due = m_pendingEvaluations.size(); due > 0; --due) {
        CompleteNextEvaluation();
    }
}

void ScriptedWebViewBackend::SetHistory(std::vector<std::string> urls) {
    m_history = std::move(urls);
    // Three addresses give index 2. An empty list gives index 0, for which Url() returns an empty
    // string.
    m_historyIndex = m_history.empty() ? 0 : m_history.size() - 1;
    ++m_documents;
}

void ScriptedWebViewBackend::StartPage(std::optional<std::string> url) {
    m_sink.PageStarted(url ? *url : Url());
}

void ScriptedWebViewBackend::FinishPage(int statusCode, std::optional<std::string> url) {
    m_sink.PageFinished(statusCode, url ? *url : Url());
}

void ScriptedWebViewBackend::FailPage(int errorCode, const std::string& message, const std::string& url) {
    m_sink.LoadFailed(Payload{errorCode, message, url});
}

bool ScriptedWebViewBackend::Navigate(const std::string& url, bool userGesture) {
    // The page shown sent it, with its key or without: the key does not reach the component.
    NavigationRequest request;
    request.url = m_sink.IsMessageUrl(url) ? SplitFrameKey(url).url : url;
    // The page address and key must be read before Visit, which changes both: the request
    // describes the page that asked, not the one it asks for.
    request.pageUrl = Url();
    request.userGesture = userGesture;
    request.documentKey = DocumentKey();
    if (m_sink.DecideNavigation(request)) {
        return true;
    }
    Visit(url);
    return false;
}

bool ScriptedWebViewBackend::NavigateFromUnknownFrame(const std::string& url, bool userGesture) {
    NavigationRequest request;
    request.url = url;
    request.mainFrame = false;
    request.userGesture = userGesture;
    return m_sink.DecideNavigation(request);
}

void ScriptedWebViewBackend::ChangeOrientation(ScreenOrientation orientation) {
    m_sink.OrientationChanged(orientation);
}

void ScriptedWebViewBackend::WriteConsole(const ConsoleMessage& message) {
    m_sink.ConsoleMessageLogged(message);
}

bool ScriptedWebViewBackend::PressBack() {
    return m_sink.CloseRequested();
}

void ScriptedWebViewBackend::Transit(Transition transition, std::function<void()> completion) {
    m_transitions.push_back(transition);
    // The due time is fixed when the transition starts. A duration of zero still completes in
    // Tick, not inside Show or Hide.
    m_pendingTransitions.push_back({Now() + transition.duration, std::move(completion)});
}

void ScriptedWebViewBackend::Visit(const std::string& url) {
    if (!m_history.empty()) {
        // Drops the entries ahead of the current page, as a browser does: a, b, c after one step
        // back has index 1, and visiting d leaves a, b, d.
        m_history.resize(m_historyIndex + 1);
    }
    m_history.push_back(url);
    m_historyIndex = m_history.size() - 1;
    ++m_documents;
    if (m_autoFinish) {
        m_autoFinishQueue.push_back(url);
    }
}

Payload ScriptedWebViewBackend::AnswerFor(const std::string& script) const {
    if (m_handler) {
        return m_handler(script);
    }
    if (auto it = m_results.find(script); it != m_results.end()) {
        return it->second;
    }
    return m_defaultResult;
}

double ScriptedWebViewBackend::Now() {
    return Engine::Runtime::Current().PreciseTime();
}

}  // namespace Platform
