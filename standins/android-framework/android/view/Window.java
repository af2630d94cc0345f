package android.view;

import android.host.AndroidStandIn;

/**
 * Stand-in of an activity's window. It starts full-screen, as a game activity's theme makes
 * it, so that clearing the flag is visible afterwards.
 *
 * <p>As on Android, {@link #getAttributes()} hands out the window's own layout parameters, but
 * writing their fields changes nothing on screen: a change takes effect through
 * {@link #setAttributes}, or through {@link #addFlags} and {@link #clearFlags} for the flags.
 * What the window shows is {@link #appliedAttributes()} (the stand-in's own, for tests).
 */
public class Window {
    private final WindowManager.LayoutParams attributes = new WindowManager.LayoutParams();
    private final WindowManager.LayoutParams applied = new WindowManager.LayoutParams();

    public Window() {
        attributes.flags = WindowManager.LayoutParams.FLAG_FULLSCREEN;
        apply(attributes);
    }

    public void addFlags(int flags) {
        AndroidStandIn.record("addFlags(" + flags + ")");
        synchronized (attributes) {
            attributes.flags |= flags;
            applied.flags = attributes.flags;
        }
    }

    public void clearFlags(int flags) {
        AndroidStandIn.record("clearFlags(" + flags + ")");
        synchronized (attributes) {
            attributes.flags &= ~flags;
            applied.flags = attributes.flags;
        }
    }

    public final WindowManager.LayoutParams getAttributes() {
        return attributes;
    }

    public void setAttributes(WindowManager.LayoutParams params) {
        AndroidStandIn.record("setAttributes(layoutInDisplayCutoutMode=" + params.layoutInDisplayCutoutMode + ")");
        synchronized (attributes) {
            if (params != attributes) {
                attributes.flags = params.flags;
                attributes.layoutInDisplayCutoutMode = params.layoutInDisplayCutoutMode;
            }
            apply(attributes);
        }
    }

    /** A copy of the attributes the window applied last. */
    public WindowManager.LayoutParams appliedAttributes() {
        synchronized (attributes) {
            WindowManager.LayoutParams copy = new WindowManager.LayoutParams();
            copy.flags = applied.flags;
            copy.layoutInDisplayCutoutMode = applied.layoutInDisplayCutoutMode;
            return copy;
        }
    }

    public int getFlags() {
        return applied.flags;
    }

    private void apply(WindowManager.LayoutParams from) {
        applied.flags = from.flags;
        applied.layoutInDisplayCutoutMode = from.layoutInDisplayCutoutMode;
    }
}
