#pragma once

#include "webkitgtk/GLibPtr.h"
#include "webkitgtk/GLibSource.h"

#include <glib.h>

#include <functional>
#include <string>

namespace Desktop {

// One test command read from the control channel: "eval 1+1" is {"eval", "1+1"}.
struct ControlCommand {
    std::string name;
    std::string argument;

    static ControlCommand Parse(const std::string& line);
};

// Reads commands from a file descriptor (standard input), one a line, on the GLib main loop.
// `closed` runs once when the other end goes away.
class ControlChannel {
public:
    ControlChannel(int fd, std::function<void(const ControlCommand&)> command, std::function<void()> closed);
    ControlChannel(const ControlChannel&) = delete;
    ControlChannel& operator=(const ControlChannel&) = delete;

private:
    static gboolean OnReadable(GIOChannel* channel, GIOCondition, gpointer self);

    std::function<void(const ControlCommand&)> m_command;
    std::function<void()> m_closed;
    // The watch goes before the channel it reads.
    Platform::GLibPtr<GIOChannel, g_io_channel_unref> m_channel;
    Platform::GLibSource m_watch;
};

}  // namespace Desktop
