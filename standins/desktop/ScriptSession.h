#pragma once

#include "app/PageTraffic.h"
#include "engine/Object.h"
#include "platform/webview/WebView.h"
#include "webkitgtk/GLibSource.h"

#include <glib.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Desktop {

// What a script in the page has said since the last look: its log lines, and once it called
// qavo.done(ok, detail), its verdict.
struct ScriptReport {
    bool done = false;
    bool ok = false;
    std::string detail;
    std::vector<std::string> logs;
};
// Absent when the text is not such a report (the page has no script running, say).
std::optional<ScriptReport> ReadScriptReport(const std::string& text);

// The JavaScript that installs the script API in the page and runs `source` as the body of an
// async function of `qavo`. A source that does not compile, throws, or returns without calling
// qavo.done fails the session with that reason.
std::string ScriptLauncher(const std::string& source);

// A script run in the game's page once it has loaded (qavo-host --script, and the sample game's
// --autoplay session). The host hands it the page messages it accepts; it reports the script's
// log lines and its verdict, and a verdict of its own when the script cannot run or its page is
// left. Lives as long as the host's main loop runs, so a late answer always finds it.
class ScriptSession {
public:
    using Verdict = std::function<void(bool passed, const std::string& detail)>;

    ScriptSession(std::string source, std::function<Engine::Handle<Platform::WebView>()> view,
                  std::function<void(const std::string& line)> log, Verdict verdict, unsigned intervalMs = 100);
    ~ScriptSession();
    ScriptSession(const ScriptSession&) = delete;
    ScriptSession& operator=(const ScriptSession&) = delete;

    // The game's page finished loading: the script starts with the first load.
    void OnPageLoaded();
    void OnPageMessage(const AppShell::PageMessageRecord& message);
    bool Finished() const { return m_finished; }

private:
    void Poll();
    void Finish(bool passed, const std::string& detail);

    std::string m_source;
    std::function<Engine::Handle<Platform::WebView>()> m_view;
    std::function<void(const std::string&)> m_log;
    Verdict m_verdict;
    unsigned m_intervalMs;
    Platform::GLibSource m_timer;
    bool m_started = false;
    bool m_running = false;  // the API is in the page, or on its way there
    bool m_polling = false;  // a look is under way
    bool m_finished = false;
};

}  // namespace Desktop
