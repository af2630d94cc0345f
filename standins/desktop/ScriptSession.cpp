/*
 * Runs a host script inside a loaded page and brings its log lines and verdict back by polling.
 * The first load with a view injects the API and the script in one evaluation; the answer to it
 * starts a GLib timer, and each look takes a JSON report from the page. Page messages travel the
 * other way, into a queue in the page that the script waits on. The timer and the evaluation
 * answers hold a bare pointer to the session, and once it is finished a late answer changes
 * nothing in the verdict.
 */
#include "desktop/ScriptSession.h"

#include "desktop/PageProbes.h"

#include "engine/Json.h"

#include <utility>

namespace Desktop {

namespace {

// The API a host script is given as `qavo` (documented in the README). The host reads the
// state through window.qavoHostScript.take(), which hands over the log lines said since the
// last look; page messages reach it through window.qavoHostScript.message().
constexpr const char* SCRIPT_API = R"JS((function (source) {
  'use strict';
  var state = { done: false, ok: false, detail: '', logs: [] };
  var messages = [];
  function describe(error) {
    return error && error.message ? error.message : String(error);
  }
  function finish(ok, detail) {
    if (state.done) return;
    state.done = true;
    state.ok = ok === true;
    state.detail = detail === undefined || detail === null ? '' : String(detail);
  }
  function timeoutOf(options, fallback) {
    return options && typeof options.timeoutMs === 'number' ? options.timeoutMs : fallback;
  }
  function poll(test, timeoutMs, what) {
    return new Promise(function (resolve, reject) {
      var started = Date.now();
      (function look() {
        var value;
        try {
          value = test();
        } catch (error) {
          reject(error);
          return;
        }
        if (value) {
          resolve(value);
        } else if (Date.now() - started >= timeoutMs) {
          reject(new Error(what + ' timed out after ' + timeoutMs + ' ms'));
        } else {
          setTimeout(look, 50);
        }
      })();
    });
  }
  var qavo = {
    get bridge() { return window.qavoBridge; },
    log: function (text) { state.logs.push(String(text)); },
    assert: function (condition, text) {
      if (!condition) throw new Error(text === undefined ? 'assertion failed' : String(text));
    },
    sleep: function (ms) { return new Promise(function (resolve) { setTimeout(resolve, ms); }); },
    waitFor: function (what, options) {
      var isTest = typeof what === 'function';
      var test = isTest ? what : function () { return document.querySelector(what); };
      return poll(test, timeoutOf(options, 10000), 'waitFor ' + (isTest ? 'condition' : what));
    },
    waitForMessage: function (method, options) {
      return poll(function () {
        for (var i = 0; i < messages.length; ++i) {
          if (messages[i].method === method) return messages.splice(i, 1)[0];
        }
        return null;
      }, timeoutOf(options, 10000), 'waitForMessage ' + method);
    },
    click: function (selector) {
      var element = document.querySelector(selector);
      if (!element) throw new Error('click: nothing matches ' + selector);
      element.click();
      return element;
    },
    done: finish
  };
  window.qavoHostScript = {
    message: function (message) { messages.push(message); },
    take: function () {
      var report = { done: state.done, ok: state.ok, detail: state.detail, logs: state.logs };
      state.logs = [];
      return JSON.stringify(report);
    }
  };
  var AsyncFunction = Object.getPrototypeOf(async function () {}).constructor;
  var body;
  try {
    body = new AsyncFunction('qavo', source);
  } catch (error) {
    finish(false, 'the script does not compile: ' + describe(error));
    return 'started';
  }
  body(qavo).then(function () {
    finish(false, 'the script returned without calling qavo.done(ok, detail)');
  }, function (error) {
    finish(false, describe(error));
  });
  return 'started';
}))JS";

// A page without the script says so in words: an Android view answers "null" for a script that
// failed to run, which is no proof that the page was left.
constexpr const char* NO_SCRIPT = "no-script";
// The literal must stay equal to NO_SCRIPT, which Poll compares the answer with. A new document
// has a new window object, so the global is gone once the page is left.
constexpr const char* SCRIPT_PROBE = "window.qavoHostScript ? window.qavoHostScript.take() : 'no-script'";

}  // namespace

// Text that is not JSON and JSON that is not an object, such as null, both give no report. Inside
// an object, a missing or mistyped member just keeps its default.
std::optional<ScriptReport> ReadScriptReport(const std::string& text) {
    Engine::Json::Value state;
    try {
        state = Engine::Json::Parse(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!state.is_object()) {
        return std::nullopt;
    }
    ScriptReport report;
    // Only a real boolean counts: {"done":"yes"} reads as not done.
    const auto flag = [&](const char* name) {
        const auto member = state.find(name);
        return member != state.end() && member->is_boolean() && member->get<bool>();
    };
    report.done = flag("done");
    report.ok = flag("ok");
    if (const auto detail = state.find("detail"); detail != state.end() && detail->is_string()) {
        report.detail = detail->get<std::string>();
    }
    if (const auto logs = state.find("logs"); logs != state.end() && logs->is_array()) {
        for (const auto& line : *logs) {
            // An entry that is not a string is kept as its JSON text rather than dropped.
            report.logs.push_back(line.is_string() ? line.get<std::string>() : Engine::Json::Dump(line));
        }
    }
    return report;
}

// SCRIPT_API is a function expression in parentheses, called here with the source as its argument.
// Dumping the source as a JSON string escapes its quotes and line breaks, so any script text stays
// one literal: qavo.done(true) becomes ("qavo.done(true)") after the function.
std::string ScriptLauncher(const std::string& source) {
    return std::string(SCRIPT_API) + "(" + Engine::Json::Dump(source) + ")";
}

ScriptSession::ScriptSession(std::string source, std::function<Engine::Handle<Platform::WebView>()> view,
                             std::function<void(const std::string&)> log, Verdict verdict, unsigned intervalMs)
    : m_source(std::move(source)),
      m_view(std::move(view)),
      m_log(std::move(log)),
      m_verdict(std::move(verdict)),
      m_intervalMs(intervalMs) {}

ScriptSession::~ScriptSession() = default;

void ScriptSession::OnPageLoaded() {
    const auto view = m_view();
    // Without a view m_started stays false, so a later load can still start the script. Once it
    // has started, further loads do not run it again.
    if (m_started || m_finished || !view) {
        return;
    }
    m_started = true;
    // The script may cause page messages before its start is answered; evaluations run in the
    // page in the order sent, so the API is there for them.
    m_running = true;
    EvaluateInView(*view, ScriptLauncher(m_source), [this](bool ok, const std::string& text) {
        if (m_finished) {
            return;
        }
        // Only a failed evaluation ends here. A script that does not compile still answers
        // 'started', and its failure arrives with the first report.
        if (!ok) {
            Finish(false, "the script could not be started: " + text);
            return;
        }
        // The source repeats until Finish resets m_timer. The lambda captures nothing, as a GLib
        // callback must be a plain function, and gets the session through the data pointer.
        m_timer.Reset(g_timeout_add(
            m_intervalMs,
            [](gpointer self) -> gboolean {
                static_cast<ScriptSession*>(self)->Poll();
                return G_SOURCE_CONTINUE;
            },
            this));
    });
}

void ScriptSession::OnPageMessage(const AppShell::PageMessageRecord& message) {
    const auto view = m_view();
    // Messages the host did not accept, and those outside the script's run, are dropped rather
    // than kept for later.
    if (!m_running || m_finished || !message.accepted || !view) {
        return;
    }
    Engine::Json::Value record = Engine::Json::Value::object();
    record["id"] = message.id;
    record["method"] = message.method;
    // Parameters that parse reach the script as values whose members it can read; others are
    // passed on as plain text.
    try {
        record["params"] = Engine::Json::Parse(message.params);
    } catch (const std::exception&) {
        record["params"] = message.params;
    }
    // The guard makes this do nothing in a page without the API. The message stays queued there
    // until a waitForMessage for its method removes it, so one sent before the script waits is
    // still found.
    EvaluateInView(*view,
                   "window.qavoHostScript && window.qavoHostScript.message(" + Engine::Json::Dump(record) + "); 'ok'",
                   [](bool, const std::string&) {});
}

void ScriptSession::Poll() {
    const auto view = m_view();
    // One look at a time: if an answer takes 250 ms at a 100 ms interval, the ticks in between are
    // skipped.
    if (m_finished || m_polling || !view) {
        return;
    }
    m_polling = true;
    EvaluateInView(*view, SCRIPT_PROBE, [this](bool ok, const std::string& text) {
        // Cleared ahead of every early return below; left set, it would stop all further looks.
        m_polling = false;
        if (!ok || m_finished) {
            return;  // a page between two documents answers nothing
        }
        // Checked before the report is read: this text is not JSON, so it would otherwise pass for
        // a missing answer and be polled again without end.
        if (text == NO_SCRIPT) {
            Finish(false, "the page was left before the script finished");
            return;
        }
        const auto report = ReadScriptReport(text);
        if (!report) {
            return;  // no answer this time: asked again at the next poll
        }
        // Lines go out before the verdict, so what the script logged just before qavo.done is not
        // lost behind it.
        for (const auto& line : report->logs) {
            m_log(line);
        }
        if (report->done) {
            Finish(report->ok, report->detail);
        }
    });
}

// Callers check m_finished first, so the verdict is given once. The flag is set and the timer
// stopped before the callback runs, which therefore already sees Finished() as true.
void ScriptSession::Finish(bool passed, const std::string& detail) {
    m_finished = true;
    m_timer.Reset();
    m_verdict(passed, detail);
}

}  // namespace Desktop
