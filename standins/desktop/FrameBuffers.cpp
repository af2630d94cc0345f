#include "desktop/FrameBuffers.h"

#include <gdk/gdk.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <cstdint>

namespace Desktop {

int FrameBufferPixmapHeight(int windowWidth, int windowHeight) {
    if (windowWidth <= 0 || windowHeight <= 0) {
        return 0;
    }
    // Below 32 MiB with room for the server's pixmap header.
    constexpr std::int64_t largestLearnt = 32LL * 1024 * 1024 - 64 * 1024;
    const std::int64_t rowBytes = static_cast<std::int64_t>(windowWidth) * 4;
    const std::int64_t rows = std::min<std::int64_t>(2LL * windowHeight, largestLearnt / rowBytes);
    return static_cast<int>(std::min<std::int64_t>(rows, 32767));  // the protocol's largest side
}

void PrepareFrameBuffers(int windowWidth, int windowHeight) {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) {
        return;
    }
    const int height = FrameBufferPixmapHeight(windowWidth, windowHeight);
    if (height <= 0 || windowWidth > 32767) {
        return;
    }
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    // Never drawn to: the server allocates it without touching its pages.
    const Pixmap pixmap =
        XCreatePixmap(x, DefaultRootWindow(x), static_cast<unsigned>(windowWidth), static_cast<unsigned>(height), 32);
    XFreePixmap(x, pixmap);
    XFlush(x);
}

}  // namespace Desktop
