package android.app;

import android.content.Context;
import android.content.res.Configuration;
import android.host.AndroidStandIn;
import android.host.UiThread;
import android.os.Bundle;
import android.view.View;
import android.view.ViewGroup;
import android.view.Window;
import android.widget.FrameLayout;

/**
 * Stand-in of an Android activity with its window, its content views and the process's UI
 * thread. The lifecycle callbacks are called on the UI thread by {@link Instrumentation}, as
 * the system calls them on a device.
 */
public class Activity extends Context {
    private final Window window = new Window();
    private volatile boolean finishing;
    private FrameLayout content;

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

    /** Replaces the content with one view that fills the window. */
    public void setContentView(View view) {
        FrameLayout root = contentRoot();
        while (root.getChildCount() > 0) {
            root.removeView(root.getChildAt(0));
        }
        root.addView(view, new ViewGroup.LayoutParams(ViewGroup.LayoutParams.MATCH_PARENT,
                ViewGroup.LayoutParams.MATCH_PARENT));
    }

    /** Adds a view on top of the content. */
    public void addContentView(View view, ViewGroup.LayoutParams params) {
        contentRoot().addView(view, params);
    }

    /** Not Android API: the window's content root (android.R.id.content on a device). */
    public final synchronized FrameLayout contentRoot() {
        if (content == null) {
            content = new FrameLayout(this);
            content.attachAsWindowContent();
        }
        return content;
    }

    protected void onCreate(Bundle savedInstanceState) {
    }

    protected void onResume() {
    }

    protected void onPause() {
    }

    protected void onDestroy() {
    }

    public void onWindowFocusChanged(boolean hasFocus) {
    }

    /** A configuration change the manifest keeps the activity across (rotation, window size). */
    public void onConfigurationChanged(Configuration newConfig) {
    }

    /** The back key; an activity that does not handle it finishes. */
    public void onBackPressed() {
        finish();
    }
}
