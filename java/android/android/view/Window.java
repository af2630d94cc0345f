package android.view;

import android.host.AndroidStandIn;

/**
 * Stand-in of an activity's window. It starts full-screen, as a game activity's theme makes
 * it, so that clearing the flag is visible afterwards.
 */
public class Window {
    private final WindowManager.LayoutParams attributes = new WindowManager.LayoutParams();

    public Window() {
        attributes.flags = WindowManager.LayoutParams.FLAG_FULLSCREEN;
    }

    public void addFlags(int flags) {
        AndroidStandIn.record("addFlags(" + flags + ")");
        synchronized (attributes) {
            attributes.flags |= flags;
        }
    }

    public void clearFlags(int flags) {
        AndroidStandIn.record("clearFlags(" + flags + ")");
        synchronized (attributes) {
            attributes.flags &= ~flags;
        }
    }

    /** The live layout parameters: writing their fields changes the window. */
    public final WindowManager.LayoutParams getAttributes() {
        return attributes;
    }

    public int getFlags() {
        return attributes.flags;
    }
}
