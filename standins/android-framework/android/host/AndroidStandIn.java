package android.host;

import android.app.Activity;
import android.app.AlertDialog;
import android.app.Dialog;
import java.util.ArrayList;
import java.util.List;

/**
 * Control of the Android stand-ins, outside the Android API: the host that draws, and a
 * record of what the app showed (toasts, dialogs, window flags, finish requests) with the
 * thread each event happened on. Static and JNI-friendly so that native tests can read it.
 */
public final class AndroidStandIn {
    private static final AndroidHost RECORDING_HOST = new RecordingHost();

    private static final Object LOCK = new Object();
    private static final List<String> EVENTS = new ArrayList<>();
    private static final List<String> EVENT_THREADS = new ArrayList<>();
    private static final List<Dialog> SHOWING = new ArrayList<>();
    private static final WebViewHost NO_WEB_VIEW_HOST = new NoWebViewHost();
    private static final List<WebPage> PAGES = new ArrayList<>();
    private static volatile AndroidHost host = RECORDING_HOST;
    private static volatile WebViewHost webViewHost = NO_WEB_VIEW_HOST;
    private static boolean finishRequested;

    private AndroidStandIn() {
    }

    /** Sets the host that draws; null restores the default, which draws nothing. */
    public static void setHost(AndroidHost newHost) {
        host = newHost == null ? RECORDING_HOST : newHost;
    }

    public static AndroidHost host() {
        return host;
    }

    /** Sets the host that draws the web views' pages; null restores the default, which draws none. */
    public static void setWebViewHost(WebViewHost newHost) {
        webViewHost = newHost == null ? NO_WEB_VIEW_HOST : newHost;
    }

    public static WebViewHost webViewHost() {
        return webViewHost;
    }

    /** The pages of the web views not yet destroyed, oldest first. */
    public static WebPage[] webPages() {
        synchronized (LOCK) {
            return PAGES.toArray(new WebPage[0]);
        }
    }

    /** The newest page not yet destroyed, or null. */
    public static WebPage latestWebPage() {
        synchronized (LOCK) {
            return PAGES.isEmpty() ? null : PAGES.get(PAGES.size() - 1);
        }
    }

    static void webPageCreated(WebPage page) {
        synchronized (LOCK) {
            PAGES.add(page);
        }
    }

    static void webPageDestroyed(WebPage page) {
        synchronized (LOCK) {
            PAGES.remove(page);
        }
    }

    /** Forgets the record and the showing dialogs and restores the default host. */
    public static void reset() {
        synchronized (LOCK) {
            EVENTS.clear();
            EVENT_THREADS.clear();
            SHOWING.clear();
            PAGES.clear();
            finishRequested = false;
        }
        host = RECORDING_HOST;
        webViewHost = NO_WEB_VIEW_HOST;
    }

    /**
     * Every event since the last reset, in order: "toast(text=..,duration=0)",
     * "showDialog(title=..,message=..,button=..,cancelable=false)", "dismissDialog(...)",
     * "clearFlags(1024)", "addFlags(2048)", "finish()", "uncaught(<exception>)".
     */
    public static String[] events() {
        synchronized (LOCK) {
            return EVENTS.toArray(new String[0]);
        }
    }

    /** The name of the thread of each event, index for index ("android-ui" on the UI thread). */
    public static String[] eventThreads() {
        synchronized (LOCK) {
            return EVENT_THREADS.toArray(new String[0]);
        }
    }

    public static boolean isFinishRequested() {
        synchronized (LOCK) {
            return finishRequested;
        }
    }

    public static int showingDialogCount() {
        synchronized (LOCK) {
            return SHOWING.size();
        }
    }

    /** The dialog shown last that is still showing, or null. */
    public static AlertDialog topDialog() {
        synchronized (LOCK) {
            for (int i = SHOWING.size() - 1; i >= 0; i--) {
                if (SHOWING.get(i) instanceof AlertDialog) {
                    return (AlertDialog) SHOWING.get(i);
                }
            }
            return null;
        }
    }

    /** Presses the positive button of the top dialog; false when no dialog is showing. */
    public static boolean performPositiveClick() {
        AlertDialog dialog = topDialog();
        return dialog != null && dialog.performPositiveClick();
    }

    /**
     * The back key while the top dialog shows; returns whether that dismissed it (a
     * non-cancelable dialog stays). Runs on the UI thread, as on a device.
     */
    public static boolean pressBack(int timeoutMs) throws InterruptedException {
        AlertDialog dialog = topDialog();
        if (dialog == null) {
            return false;
        }
        UiThread.post(dialog::onBackPressed);
        return awaitUiIdle(timeoutMs) && !dialog.isShowing();
    }

    /** Waits until the UI thread has run all posted work; false on timeout. */
    public static boolean awaitUiIdle(int timeoutMs) throws InterruptedException {
        return UiThread.awaitIdle(timeoutMs);
    }

    public static boolean isUiThread() {
        return UiThread.isCurrent();
    }

    /** Records one event with the current thread's name. */
    public static void record(String event) {
        synchronized (LOCK) {
            EVENTS.add(event);
            EVENT_THREADS.add(Thread.currentThread().getName());
        }
    }

    public static void dialogShown(Dialog dialog) {
        synchronized (LOCK) {
            SHOWING.add(dialog);
            record("showDialog(" + dialog.describe() + ")");
        }
        if (dialog instanceof AlertDialog) {
            host.showDialog((AlertDialog) dialog);
        }
    }

    public static void dialogDismissed(Dialog dialog) {
        synchronized (LOCK) {
            SHOWING.remove(dialog);
            record("dismissDialog(" + dialog.describe() + ")");
        }
        if (dialog instanceof AlertDialog) {
            host.dismissDialog((AlertDialog) dialog);
        }
    }

    public static void activityFinished(Activity activity) {
        synchronized (LOCK) {
            finishRequested = true;
            record("finish()");
        }
        host.finishActivity(activity);
    }

    public static void toastShown(String text, int duration) {
        record("toast(text=" + text + ",duration=" + duration + ")");
        host.showToast(text, duration);
    }

    static void uncaught(Throwable failure) {
        record("uncaught(" + failure + ")");
        System.err.println("Uncaught exception on the Android UI thread:");
        failure.printStackTrace();
    }

    /** The default host: draws nothing; the events above are its record. */
    private static final class RecordingHost implements AndroidHost {
        @Override
        public void showToast(String text, int duration) {
        }

        @Override
        public void showDialog(AlertDialog dialog) {
        }

        @Override
        public void dismissDialog(AlertDialog dialog) {
        }

        @Override
        public void finishActivity(Activity activity) {
        }
    }

    /** The default web view host: draws nothing and answers nothing; tests answer through the pages. */
    private static final class NoWebViewHost implements WebViewHost {
        @Override
        public void created(WebPage page) {
        }

        @Override
        public void load(WebPage page, String url, boolean javaScriptEnabled, boolean domStorageEnabled,
                boolean mediaNeedsGesture, int cacheMode, boolean zoom, boolean webContentsDebugging) {
        }

        @Override
        public void evaluate(WebPage page, int id, String script) {
        }

        @Override
        public void navigationDecided(WebPage page, int decision, boolean overridden) {
            record("webView.navigationDecided(decision=" + decision + ",overridden=" + overridden + ")");
        }

        @Override
        public void goBack(WebPage page) {
        }

        @Override
        public void place(WebPage page, int left, int top, int width, int height, boolean shown) {
        }

        @Override
        public void setBackgroundColor(WebPage page, int argb) {
        }

        @Override
        public void clearCache(WebPage page) {
        }

        @Override
        public void destroyed(WebPage page) {
        }
    }
}
