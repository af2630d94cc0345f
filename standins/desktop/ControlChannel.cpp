/*
 * Reads lines from a GLib channel, splits each into a name and an argument and hands it to a
 * callback, until end of file or a read error reports the closing instead.
 */
#include "desktop/ControlChannel.h"

#include "engine/Exception.h"

#include <utility>

namespace Desktop {

ControlCommand ControlCommand::Parse(const std::string& line) {
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    const auto space = text.find(' ');
    // Only the first space splits, so "resize 800 600" gives "resize" and "800 600"; a line
    // without a space is all name.
    if (space == std::string::npos) {
        return ControlCommand{text, ""};
    }
    return ControlCommand{text.substr(0, space), text.substr(space + 1)};
}

ControlChannel::ControlChannel(int fd, std::function<void(const ControlCommand&)> command, std::function<void()> closed)
    : m_command(std::move(command)), m_closed(std::move(closed)), m_channel(g_io_channel_unix_new(fd)) {
    m_watch.Reset(
        g_io_add_watch(m_channel.get(), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), &OnReadable, this));
}

gboolean ControlChannel::OnReadable(GIOChannel* channel, GIOCondition, gpointer self) {
    auto* control = static_cast<ControlChannel*>(self);
    gchar* read = nullptr;
    gsize length = 0;
    const GIOStatus status = g_io_channel_read_line(channel, &read, &length, nullptr, nullptr);
    const Platform::GLibPtr<gchar, g_free> line(read);
    if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR) {
        // Returning G_SOURCE_REMOVE ends the source, so m_watch gives it up first. `control` is
        // not touched after m_closed.
        control->m_watch.Forget();
        control->m_closed();
        return G_SOURCE_REMOVE;
    }
    if (line) {
        const auto command = ControlCommand::Parse(std::string(line.get(), length));
        Engine::RunGuarded([&] { control->m_command(command); });
    }
    return G_SOURCE_CONTINUE;
}

}  // namespace Desktop
