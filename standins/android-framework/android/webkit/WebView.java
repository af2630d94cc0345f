package android.webkit;

import android.host.AndroidStandIn;

import android.content.Context;
import android.host.UiThread;
import android.host.WebPage;
import android.view.View;
import android.widget.AbsoluteLayout;

/**
 * Stand-in of Android's web view. As on Android it is created on a looper thread (here the UI
 * thread) and every method must be called on that thread; it tells its WebViewClient about
 * navigations and loads on that thread. The page itself is drawn by the host
 * ({@link android.host.AndroidStandIn#setWebViewHost}), through the view's {@link WebPage}.
 */
public class WebView extends AbsoluteLayout {
    private static volatile boolean webContentsDebugging;

    private final Thread thread;
    private final StandInSettings settings = new StandInSettings();
    private final WebPage page;
    private WebViewClient client = new WebViewClient();
    private WebChromeClient chromeClient;
    private boolean destroyed;

    public WebView(Context context) {
        super(context);
        if (!UiThread.isCurrent()) {
            throw new IllegalStateException("A WebView is created on a thread with a looper (the UI thread), not on '"
                    + Thread.currentThread().getName() + "'");
        }
        thread = Thread.currentThread();
        page = new WebPage(this);
    }

    /** Enables remote debugging of the pages of every web view of the app. */
    public static void setWebContentsDebuggingEnabled(boolean enabled) {
        webContentsDebugging = enabled;
    }

    /** Not Android API: whether remote debugging of pages was enabled. */
    public static boolean isWebContentsDebuggingEnabled() {
        return webContentsDebugging;
    }

    public WebSettings getSettings() {
        checkThread("getSettings");
        return settings;
    }

    public void setWebViewClient(WebViewClient client) {
        checkThread("setWebViewClient");
        this.client = client != null ? client : new WebViewClient();
    }

    public WebViewClient getWebViewClient() {
        checkThread("getWebViewClient");
        return client;
    }

    public void setWebChromeClient(WebChromeClient client) {
        checkThread("setWebChromeClient");
        chromeClient = client;
    }

    public WebChromeClient getWebChromeClient() {
        checkThread("getWebChromeClient");
        return chromeClient;
    }

    public void loadUrl(String url) {
        checkThread("loadUrl");
        if (!destroyed) {
            page.load(url, settings.javaScript, settings.domStorage, settings.mediaNeedsGesture, settings.cacheMode,
                    settings.zoom, webContentsDebugging);
        }
    }

    /**
     * Runs the script in the page; the callback, if any, gets the result as JSON on the UI
     * thread ("null" for undefined, a failed script or a page that is gone).
     */
    public void evaluateJavascript(String script, ValueCallback<String> resultCallback) {
        checkThread("evaluateJavascript");
        if (destroyed) {
            return;
        }
        page.evaluate(script, resultCallback);
    }

    public boolean canGoBack() {
        checkThread("canGoBack");
        return !destroyed && page.canGoBack();
    }

    public void goBack() {
        checkThread("goBack");
        if (!destroyed) {
            page.goBack();
        }
    }

    /** The URL of the page shown, or null before the first page. */
    public String getUrl() {
        checkThread("getUrl");
        return page.url();
    }

    public void clearCache(boolean includeDiskFiles) {
        checkThread("clearCache");
        if (!destroyed) {
            page.clearCache(includeDiskFiles);
        }
    }

    /**
     * Ends the view's page; nothing else may be called on the view afterwards. Android asks
     * for the view to have left the view system first; a view still attached is recorded as a
     * warning.
     */
    public void destroy() {
        checkThread("destroy");
        if (isAttachedToWindow()) {
            AndroidStandIn.record("warning(WebView.destroy() while attached to a window)");
        }
        if (!destroyed) {
            destroyed = true;
            page.destroy();
        }
    }

    @Override
    public void setBackgroundColor(int color) {
        checkThread("setBackgroundColor");
        super.setBackgroundColor(color);
        if (!destroyed) {
            page.setBackgroundColor(color);
        }
    }

    @Override
    public void requestLayout() {
        super.requestLayout();
        placed();
    }

    @Override
    protected void onAttachedToWindow() {
        placed();
    }

    @Override
    protected void onDetachedFromWindow() {
        placed();
    }

    @Override
    protected void onVisibilityChanged(View changedView, int visibility) {
        placed();
    }

    /** Not Android API: the view's page, as the host sees it. */
    public final WebPage standInPage() {
        return page;
    }

    private void placed() {
        if (page != null && !destroyed) {
            checkThread("layout");
            page.placed();
        }
    }

    private void checkThread(String method) {
        if (Thread.currentThread() != thread) {
            throw new RuntimeException(new Throwable("WebView." + method + " called on thread '"
                    + Thread.currentThread().getName() + "'; a WebView is used only on the thread that created it ('"
                    + thread.getName() + "')"));
        }
    }

    private static final class StandInSettings extends WebSettings {
        boolean javaScript;
        boolean domStorage;
        boolean mediaNeedsGesture = true;
        int cacheMode = LOAD_DEFAULT;
        boolean zoom = true;
        boolean builtInZoomControls;
        boolean displayZoomControls = true;

        @Override
        public void setJavaScriptEnabled(boolean flag) {
            javaScript = flag;
        }

        @Override
        public boolean getJavaScriptEnabled() {
            return javaScript;
        }

        @Override
        public void setDomStorageEnabled(boolean flag) {
            domStorage = flag;
        }

        @Override
        public boolean getDomStorageEnabled() {
            return domStorage;
        }

        @Override
        public void setMediaPlaybackRequiresUserGesture(boolean require) {
            mediaNeedsGesture = require;
        }

        @Override
        public boolean getMediaPlaybackRequiresUserGesture() {
            return mediaNeedsGesture;
        }

        @Override
        public void setCacheMode(int mode) {
            cacheMode = mode;
        }

        @Override
        public int getCacheMode() {
            return cacheMode;
        }

        @Override
        public void setSupportZoom(boolean support) {
            zoom = support;
        }

        @Override
        public boolean supportZoom() {
            return zoom;
        }

        @Override
        public void setBuiltInZoomControls(boolean enabled) {
            builtInZoomControls = enabled;
        }

        @Override
        public boolean getBuiltInZoomControls() {
            return builtInZoomControls;
        }

        @Override
        public void setDisplayZoomControls(boolean enabled) {
            displayZoomControls = enabled;
        }

        @Override
        public boolean getDisplayZoomControls() {
            return displayZoomControls;
        }
    }
}
