package android.host;

import android.net.Uri;
import android.view.ViewGroup;
import android.webkit.ConsoleMessage;
import android.webkit.ValueCallback;
import android.webkit.WebChromeClient;
import android.webkit.WebResourceError;
import android.webkit.WebResourceRequest;
import android.webkit.WebResourceResponse;
import android.webkit.WebView;
import android.webkit.WebViewClient;
import java.util.Collections;
import java.util.HashMap;
import java.util.Map;

/**
 * The page of one stand-in web view, between the view (UI thread) and the host that draws it.
 * The host reports what its browser view does through the public methods below, from any
 * thread; each report reaches the view's WebViewClient on the UI thread, in order, as Android
 * calls it. Not Android API.
 */
public final class WebPage {
    private static final Object LOCK = new Object();
    private static int nextId = 1;

    private final WebView view;
    private final int id;
    private final Map<Integer, ValueCallback<String>> evaluations = new HashMap<>();
    private int nextEvaluation = 1;
    // UI thread only.
    private String url;
    private boolean canGoBack;
    private boolean destroyed;

    public WebPage(WebView view) {
        this.view = view;
        synchronized (LOCK) {
            id = nextId++;
        }
        AndroidStandIn.webPageCreated(this);
        AndroidStandIn.webViewHost().created(this);
    }

    public WebView view() {
        return view;
    }

    /** A number naming this page in records, unique in the process. */
    public int id() {
        return id;
    }

    // ---- from the view, on the UI thread

    public void load(String newUrl, boolean javaScript, boolean domStorage, boolean mediaNeedsGesture, int cacheMode,
            boolean zoom, boolean debugging) {
        AndroidStandIn.record("webView.load(url=" + newUrl + ",javaScript=" + javaScript + ",domStorage=" + domStorage
                + ",mediaNeedsGesture=" + mediaNeedsGesture + ",cacheMode=" + cacheMode + ",zoom=" + zoom
                + ",debugging=" + debugging + ")");
        AndroidStandIn.webViewHost().load(this, newUrl, javaScript, domStorage, mediaNeedsGesture, cacheMode, zoom,
                debugging);
    }

    public void evaluate(String script, ValueCallback<String> callback) {
        int evaluation;
        synchronized (evaluations) {
            evaluation = nextEvaluation++;
            evaluations.put(evaluation, callback);
        }
        AndroidStandIn.record("webView.evaluate(id=" + evaluation + ",script=" + script + ")");
        AndroidStandIn.webViewHost().evaluate(this, evaluation, script);
    }

    public boolean canGoBack() {
        return canGoBack;
    }

    public void goBack() {
        AndroidStandIn.record("webView.goBack()");
        AndroidStandIn.webViewHost().goBack(this);
    }

    public String url() {
        return url;
    }

    public void clearCache(boolean includeDiskFiles) {
        AndroidStandIn.record("webView.clearCache(" + includeDiskFiles + ")");
        AndroidStandIn.webViewHost().clearCache(this);
    }

    public void setBackgroundColor(int argb) {
        AndroidStandIn.record("webView.setBackgroundColor(" + String.format("#%08X", argb) + ")");
        AndroidStandIn.webViewHost().setBackgroundColor(this, argb);
    }

    /** The view's place or visibility may have changed. */
    public void placed() {
        int left = 0;
        int top = 0;
        int width = ViewGroup.LayoutParams.MATCH_PARENT;
        int height = ViewGroup.LayoutParams.MATCH_PARENT;
        ViewGroup.LayoutParams params = view.getLayoutParams();
        if (params != null) {
            width = params.width;
            height = params.height;
            if (params instanceof ViewGroup.MarginLayoutParams) {
                left = ((ViewGroup.MarginLayoutParams) params).leftMargin;
                top = ((ViewGroup.MarginLayoutParams) params).topMargin;
            }
        }
        boolean shown = view.isShown();
        AndroidStandIn.record("webView.place(left=" + left + ",top=" + top + ",width=" + width + ",height=" + height
                + ",shown=" + shown + ")");
        AndroidStandIn.webViewHost().place(this, left, top, width, height, shown);
    }

    public void destroy() {
        destroyed = true;
        AndroidStandIn.record("webView.destroy()");
        AndroidStandIn.webPageDestroyed(this);
        AndroidStandIn.webViewHost().destroyed(this);
        synchronized (evaluations) {
            evaluations.clear();
        }
    }

    // ---- from the host, on any thread

    /** The page wants to navigate a frame; the client decides, the answer goes to the host. */
    public void navigation(int decision, String target, boolean mainFrame, boolean redirect, boolean gesture) {
        onUi(() -> {
            boolean overridden = client().shouldOverrideUrlLoading(view, new Request(target, mainFrame, redirect, gesture));
            AndroidStandIn.webViewHost().navigationDecided(this, decision, overridden);
        });
    }

    public void started(String pageUrl) {
        onUi(() -> client().onPageStarted(view, pageUrl, null));
    }

    /** A page (or a same-document navigation) became the one shown. */
    public void committed(String pageUrl, boolean historyBehind, boolean isReload) {
        onUi(() -> {
            url = pageUrl;
            canGoBack = historyBehind;
            client().doUpdateVisitedHistory(view, pageUrl, isReload);
        });
    }

    public void finished(String pageUrl) {
        onUi(() -> client().onPageFinished(view, pageUrl));
    }

    public void failed(String failedUrl, boolean mainFrame, int errorCode, String description) {
        onUi(() -> client().onReceivedError(view, new Request(failedUrl, mainFrame, false, false),
                new Error(errorCode, description)));
    }

    public void httpError(String failedUrl, boolean mainFrame, int statusCode, String reasonPhrase) {
        onUi(() -> client().onReceivedHttpError(view, new Request(failedUrl, mainFrame, false, false),
                new WebResourceResponse("text/html", "utf-8", statusCode,
                        reasonPhrase == null || reasonPhrase.isEmpty() ? "Error" : reasonPhrase,
                        Collections.emptyMap(), null)));
    }

    /** The page wrote to its console: level one of ConsoleMessage.MessageLevel's names. */
    public void console(String level, String message, String sourceId, int lineNumber) {
        onUi(() -> {
            WebChromeClient chrome = view.getWebChromeClient();
            if (chrome != null) {
                chrome.onConsoleMessage(new ConsoleMessage(message, sourceId, lineNumber,
                        ConsoleMessage.MessageLevel.valueOf(level)));
            }
        });
    }

    /** The JSON result of an evaluation; null stands for "null". */
    public void evaluated(int evaluation, String json) {
        ValueCallback<String> callback;
        synchronized (evaluations) {
            callback = evaluations.remove(evaluation);
        }
        if (callback != null) {
            onUi(() -> callback.onReceiveValue(json == null ? "null" : json));
        }
    }

    private WebViewClient client() {
        return view.getWebViewClient();
    }

    private void onUi(Runnable report) {
        UiThread.post(() -> {
            if (!destroyed) {
                report.run();
            }
        });
    }

    private static final class Request implements WebResourceRequest {
        private final Uri uri;
        private final boolean mainFrame;
        private final boolean redirect;
        private final boolean gesture;

        Request(String url, boolean mainFrame, boolean redirect, boolean gesture) {
            this.uri = Uri.parse(url == null ? "" : url);
            this.mainFrame = mainFrame;
            this.redirect = redirect;
            this.gesture = gesture;
        }

        @Override
        public Uri getUrl() {
            return uri;
        }

        @Override
        public boolean isForMainFrame() {
            return mainFrame;
        }

        @Override
        public boolean isRedirect() {
            return redirect;
        }

        @Override
        public boolean hasGesture() {
            return gesture;
        }

        @Override
        public String getMethod() {
            return "GET";
        }

        @Override
        public Map<String, String> getRequestHeaders() {
            return Collections.emptyMap();
        }
    }

    private static final class Error extends WebResourceError {
        private final int code;
        private final String description;

        Error(int code, String description) {
            this.code = code;
            this.description = description;
        }

        @Override
        public int getErrorCode() {
            return code;
        }

        @Override
        public CharSequence getDescription() {
            return description;
        }
    }
}
