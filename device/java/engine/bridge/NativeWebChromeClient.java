package engine.bridge;

import android.webkit.ConsoleMessage;
import android.webkit.WebChromeClient;

/**
 * The web chrome client of the app's web views: hands the page's console to the native web
 * view backend that owns {@code handle}. Calls come on the UI thread; after {@link #release()}
 * nothing reaches native code.
 */
public final class NativeWebChromeClient extends WebChromeClient {
    private long handle;

    public NativeWebChromeClient(long handle) {
        this.handle = handle;
    }

    /** Lets go of the native backend; called on the UI thread once, when the view is destroyed. */
    public void release() {
        long released = handle;
        handle = 0;
        if (released != 0) {
            nativeRelease(released);
        }
    }

    @Override
    public boolean onConsoleMessage(ConsoleMessage consoleMessage) {
        if (handle == 0) {
            return false;
        }
        ConsoleMessage.MessageLevel level = consoleMessage.messageLevel();
        nativeConsoleMessage(handle, level == null ? "LOG" : level.name(), consoleMessage.message(),
                consoleMessage.sourceId(), consoleMessage.lineNumber());
        return true;
    }

    private static native void nativeConsoleMessage(long handle, String level, String message, String sourceId,
            int lineNumber);

    private static native void nativeRelease(long handle);
}
