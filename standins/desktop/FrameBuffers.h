#pragma once

namespace Desktop {

// Each paint of the window makes the X server allocate two window-sized buffers (GTK's double
// buffer and the upload of the web view's picture) and free them again. A server on glibc's
// malloc (Xvfb, Xorg without a GPU) hands that memory back to the system after every frame while
// its dynamic trim threshold is only twice one buffer, and takes it back zeroed for the next:
// several milliseconds per frame in page faults, which the main thread waits out in the paint's
// round trip. One larger pixmap created and freed at once raises that threshold, so the
// buffers are reused. Does nothing on a display that is not X11.
void PrepareFrameBuffers(int windowWidth, int windowHeight);

// The height of that pixmap at the window's width (32 bits a pixel): two frames' buffers, within
// the largest block malloc still learns its threshold from (32 MiB).
int FrameBufferPixmapHeight(int windowWidth, int windowHeight);

}  // namespace Desktop
