#pragma once

#include "desktop/ControlChannel.h"

#include "engine/Object.h"
#include "platform/webview/WebView.h"

#include <functional>
#include <string>

namespace Desktop {

// The commands of the control channel, each answered with one "[control] ..." line.
class ControlCommands {
public:
    struct Host {
        std::function<Engine::Handle<Platform::WebView>()> gameView;
        std::function<bool()> pageReady;
        // False when there is no page to reload.
        std::function<bool(const std::string& why)> reload;
        std::function<void()> back;
        // False when no dialog is shown.
        std::function<bool()> pressDialog;
        std::function<void(bool focused)> focus;
        std::function<void(bool minimised)> minimise;
        std::function<void(int width, int height)> resize;
        std::function<void(int exitCode)> quit;
    };

    explicit ControlCommands(Host host) : m_host(std::move(host)) {}

    void Handle(const ControlCommand& command);

private:
    Host m_host;
};

}  // namespace Desktop
