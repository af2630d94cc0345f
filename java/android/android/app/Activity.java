package android.app;

import android.content.Context;
import android.host.AndroidStandIn;
import android.host.UiThread;
import android.view.Window;

/** Stand-in of an Android activity with its window and the process's UI thread. */
public class Activity extends Context {
    private final Window window = new Window();
    private volatile boolean finishing;

    public Activity() {
    }

    public Window getWindow() {
        return window;
    }

    /** Runs the action at once when called on the UI thread, else posts it there. */
    public final void runOnUiThread(Runnable action) {
        UiThread.run(action);
    }

    public void finish() {
        finishing = true;
        AndroidStandIn.activityFinished(this);
    }

    public boolean isFinishing() {
        return finishing;
    }
}
