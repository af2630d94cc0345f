/*
 * Turns each parsed command into a call on one of the host's callbacks and prints the answer.
 * Branches that fail, or that answer for themselves, return early. The others fall through to the
 * shared "ok" line at the end, which is therefore printed after the callback has returned.
 */
#include "desktop/ControlCommands.h"

#include "desktop/HostOutput.h"
#include "desktop/PageProbes.h"

#include "engine/TextEncoding.h"

#include <cstdio>
#include <cstdlib>

namespace Desktop {

void ControlCommands::Handle(const ControlCommand& control) {
    const std::string& command = control.name;
    const std::string& argument = control.argument;
    if (command == "eval") {
        const auto view = m_host.gameView();
        if (!view) {
            PrintLine("[control] eval-error no page");
            return;
        }
        if (!m_host.pageReady()) {
            PrintLine("[control] eval-error the page has not finished loading");
            return;
        }
        // The result is printed from this callback, so the branch returns without an "ok" line.
        // The callback captures nothing and does not depend on this object still existing.
        EvaluateInView(*view, argument, [](bool ok, std::string text) {
            // A value of the page's, on one line.
            PrintLine(std::string(ok ? "[control] eval " : "[control] eval-error ") +
                      Engine::TextEncoding::EscapeControlCharacters(text));
        });
        return;
    }
    if (command == "reload") {
        if (!m_host.reload("asked")) {
            PrintLine("[control] reload-error no page");
            return;
        }
    } else if (command == "back") {
        m_host.back();
    } else if (command == "dialog-press") {
        if (!m_host.pressDialog()) {
            PrintLine("[control] no dialog");
            return;
        }
    } else if (command == "focus") {
        // Only "1" means true; "0", "true" and an empty argument all mean false.
        m_host.focus(argument == "1");
    } else if (command == "minimise") {
        m_host.minimise(argument == "1");
    } else if (command == "resize") {
        int width = 0;
        int height = 0;
        // "800" fills one number and "800 0" has no height, so both are refused.
        if (std::sscanf(argument.c_str(), "%d %d", &width, &height) != 2 || width < 1 || height < 1) {
            PrintLine("[control] resize-error needs WIDTH HEIGHT");
            return;
        }
        m_host.resize(width, height);
    } else if (command == "quit") {
        PrintLine("[control] ok quit");
        m_host.quit(argument.empty() ? 0 : std::atoi(argument.c_str()));
        return;
    } else {
        PrintLine("[control] unknown " + command);
        return;
    }
    PrintLine("[control] ok " + command);
}

}  // namespace Desktop
