package standins;

import android.app.Activity;
import android.host.AndroidStandIn;
import android.host.UiThread;
import android.host.WebPage;
import android.net.Uri;
import android.view.Choreographer;
import android.view.View;
import android.view.ViewGroup;
import android.webkit.WebResourceError;
import android.webkit.WebResourceRequest;
import android.webkit.WebResourceResponse;
import android.webkit.WebSettings;
import android.webkit.WebView;
import android.webkit.WebViewClient;
import android.widget.FrameLayout;
import java.util.ArrayList;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.Callable;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.TimeUnit;

/** Tests of the web view, view and choreographer stand-ins: a plain program, non-zero on failure. */
public final class WebViewStandInsTest {
    interface Test {
        void run() throws Exception;
    }

    public static void main(String[] args) {
        Map<String, Test> tests = new LinkedHashMap<>();
        tests.put("a web view lives on the UI thread", WebViewStandInsTest::webViewLivesOnUiThread);
        tests.put("settings start as on Android and go with each load", WebViewStandInsTest::settingsGoWithLoads);
        tests.put("page reports reach the client in order on the UI thread", WebViewStandInsTest::reportsReachClient);
        tests.put("evaluation answers come as JSON on the UI thread", WebViewStandInsTest::evaluationAnswers);
        tests.put("the place follows layout parameters, visibility and attachment", WebViewStandInsTest::placement);
        tests.put("choreographer frames run once each on the UI thread", WebViewStandInsTest::choreographerFrames);
        tests.put("uri parts", WebViewStandInsTest::uriParts);

        int failed = 0;
        for (Map.Entry<String, Test> test : tests.entrySet()) {
            AndroidStandIn.reset();
            try {
                test.getValue().run();
                System.out.println("[ OK   ] " + test.getKey());
            } catch (Throwable failure) {
                failed++;
                System.out.println("[ FAIL ] " + test.getKey() + ": " + failure);
                failure.printStackTrace(System.out);
            }
        }
        System.out.println(failed == 0 ? "All web view stand-in tests passed." : failed + " failed.");
        System.exit(failed == 0 ? 0 : 1);
    }

    static <T> T onUi(Callable<T> work) throws Exception {
        CompletableFuture<T> result = new CompletableFuture<>();
        UiThread.post(() -> {
            try {
                result.complete(work.call());
            } catch (Throwable failure) {
                result.completeExceptionally(failure);
            }
        });
        return result.get(10, TimeUnit.SECONDS);
    }

    static void settle() throws Exception {
        Check.isTrue(AndroidStandIn.awaitUiIdle(10_000), "the UI thread settles");
    }

    static String[] webViewEvents() {
        List<String> out = new ArrayList<>();
        for (String event : AndroidStandIn.events()) {
            if (event.startsWith("webView.")) {
                out.add(event);
            }
        }
        return out.toArray(new String[0]);
    }

    private static void webViewLivesOnUiThread() throws Exception {
        Activity activity = new Activity();
        Check.throwsA(IllegalStateException.class, () -> new WebView(activity), "created off the UI thread");
        WebView view = onUi(() -> new WebView(activity));
        RuntimeException wrongThread = Check.throwsA(RuntimeException.class, () -> view.loadUrl("http://a/"),
                "loadUrl off the UI thread");
        Check.isTrue(wrongThread.getCause().getMessage().contains("WebView.loadUrl called on thread 'main'"),
                wrongThread.getCause().getMessage());
        Check.eq(0, webViewEvents().length, "nothing reached the page");
        Check.eq(Boolean.TRUE, onUi(() -> {
            view.destroy();
            view.loadUrl("http://a/");
            return !view.canGoBack() && AndroidStandIn.latestWebPage() == null;
        }), "a destroyed view does nothing and its page is gone");
    }

    private static void settingsGoWithLoads() throws Exception {
        Activity activity = new Activity();
        onUi(() -> {
            WebView view = new WebView(activity);
            WebSettings s = view.getSettings();
            Check.isTrue(!s.getJavaScriptEnabled() && !s.getDomStorageEnabled() && s.getMediaPlaybackRequiresUserGesture()
                    && s.getCacheMode() == WebSettings.LOAD_DEFAULT && s.supportZoom() && !s.getBuiltInZoomControls(),
                    "Android's defaults");
            view.loadUrl("http://a/1");
            s.setJavaScriptEnabled(true);
            s.setDomStorageEnabled(true);
            s.setMediaPlaybackRequiresUserGesture(false);
            s.setCacheMode(WebSettings.LOAD_NO_CACHE);
            s.setSupportZoom(false);
            WebView.setWebContentsDebuggingEnabled(true);
            view.loadUrl("http://a/2");
            WebView.setWebContentsDebuggingEnabled(false);
            return null;
        });
        Check.lines(new String[] {
            "webView.load(url=http://a/1,javaScript=false,domStorage=false,mediaNeedsGesture=true,cacheMode=-1,zoom=true,debugging=false)",
            "webView.load(url=http://a/2,javaScript=true,domStorage=true,mediaNeedsGesture=false,cacheMode=2,zoom=false,debugging=true)",
        }, webViewEvents(), "loads");
    }

    /** Records what the client hears, with the thread. */
    static final class RecordingClient extends WebViewClient {
        final List<String> heard = Collections.synchronizedList(new ArrayList<>());
        volatile boolean override;

        private void hear(String what) {
            heard.add(what + "@" + Thread.currentThread().getName());
        }

        @Override
        public boolean shouldOverrideUrlLoading(WebView view, WebResourceRequest request) {
            hear("override(" + request.getUrl() + ",main=" + request.isForMainFrame() + ",redirect="
                    + request.isRedirect() + ",gesture=" + request.hasGesture() + ")");
            return override;
        }

        @Override
        public void onPageStarted(WebView view, String url, android.graphics.Bitmap favicon) {
            hear("started(" + url + ")");
        }

        @Override
        public void doUpdateVisitedHistory(WebView view, String url, boolean isReload) {
            hear("history(" + url + ",reload=" + isReload + ",url=" + view.getUrl() + ",back=" + view.canGoBack() + ")");
        }

        @Override
        public void onPageFinished(WebView view, String url) {
            hear("finished(" + url + ")");
        }

        @Override
        public void onReceivedError(WebView view, WebResourceRequest request, WebResourceError error) {
            hear("error(" + request.getUrl() + ",main=" + request.isForMainFrame() + "," + error.getErrorCode() + ","
                    + error.getDescription() + ")");
        }

        @Override
        public void onReceivedHttpError(WebView view, WebResourceRequest request, WebResourceResponse response) {
            hear("httpError(" + request.getUrl() + "," + response.getStatusCode() + "," + response.getReasonPhrase()
                    + ")");
        }
    }

    private static void reportsReachClient() throws Exception {
        Activity activity = new Activity();
        RecordingClient client = new RecordingClient();
        WebPage page = onUi(() -> {
            WebView view = new WebView(activity);
            Check.eq(WebViewClient.class, view.getWebViewClient().getClass(), "a view starts with a default client");
            view.setWebViewClient(client);
            return view.standInPage();
        });
        // From the host's own thread, as the desktop host reports.
        page.started("http://a/");
        page.committed("http://a/", false, false);
        page.httpError("http://a/", true, 404, "Not Found");
        page.finished("http://a/");
        page.navigation(7, "webpane://m?x=1", false, false, true);
        settle();
        client.override = true;
        page.navigation(8, "webpane://m?x=2", true, true, false);
        page.committed("http://a/#b", true, false);
        page.failed("http://b/", true, WebViewClient.ERROR_CONNECT, "refused");
        settle();
        Check.lines(new String[] {
            "started(http://a/)@android-ui",
            "history(http://a/,reload=false,url=http://a/,back=false)@android-ui",
            "httpError(http://a/,404,Not Found)@android-ui",
            "finished(http://a/)@android-ui",
            "override(webpane://m?x=1,main=false,redirect=false,gesture=true)@android-ui",
            "override(webpane://m?x=2,main=true,redirect=true,gesture=false)@android-ui",
            "history(http://a/#b,reload=false,url=http://a/#b,back=true)@android-ui",
            "error(http://b/,main=true,-6,refused)@android-ui",
        }, client.heard.toArray(new String[0]), "client");
        Check.lines(new String[] {
            "webView.navigationDecided(decision=7,overridden=false)",
            "webView.navigationDecided(decision=8,overridden=true)",
        }, webViewEvents(), "decisions");
        Check.throwsA(IllegalArgumentException.class,
                () -> new WebResourceResponse("text/html", "utf-8", 302, "Found", null, null), "a redirect status");
    }

    private static void evaluationAnswers() throws Exception {
        Activity activity = new Activity();
        List<String> answers = Collections.synchronizedList(new ArrayList<>());
        WebPage page = onUi(() -> {
            WebView view = new WebView(activity);
            view.evaluateJavascript("1+1", value -> answers.add(value + "@" + Thread.currentThread().getName()));
            view.evaluateJavascript("undefined", value -> answers.add(value));
            view.evaluateJavascript("late", value -> answers.add("late " + value));
            view.evaluateJavascript("no callback", null);
            return view.standInPage();
        });
        page.evaluated(2, null);
        page.evaluated(1, "2");
        page.evaluated(1, "again");  // answered once only
        settle();
        onUi(() -> {
            page.view().destroy();
            return null;
        });
        page.evaluated(3, "\"x\"");
        page.evaluated(4, "1");
        settle();
        Check.lines(new String[] {"null", "2@android-ui"}, answers.toArray(new String[0]), "answers");
        Check.eq("webView.evaluate(id=1,script=1+1)", webViewEvents()[0], "record");
    }

    private static void placement() throws Exception {
        Activity activity = new Activity();
        onUi(() -> {
            FrameLayout layout = new FrameLayout(activity);
            WebView view = new WebView(activity);
            FrameLayout.LayoutParams params = new FrameLayout.LayoutParams(300, 200);
            params.setMargins(10, 20, 0, 0);
            layout.addView(view, params);  // not attached yet: not shown
            activity.addContentView(layout, new ViewGroup.LayoutParams(ViewGroup.LayoutParams.MATCH_PARENT,
                    ViewGroup.LayoutParams.MATCH_PARENT));
            view.setVisibility(View.INVISIBLE);
            view.setVisibility(View.VISIBLE);
            layout.setVisibility(View.GONE);
            layout.setVisibility(View.VISIBLE);
            view.setLayoutParams(new FrameLayout.LayoutParams(ViewGroup.LayoutParams.MATCH_PARENT, 50));
            Check.throwsA(IllegalStateException.class, () -> activity.addContentView(view, params), "a second parent");
            layout.removeView(view);
            return null;
        });
        Check.lines(new String[] {
            "webView.place(left=10,top=20,width=300,height=200,shown=false)",
            "webView.place(left=10,top=20,width=300,height=200,shown=true)",
            "webView.place(left=10,top=20,width=300,height=200,shown=false)",
            "webView.place(left=10,top=20,width=300,height=200,shown=true)",
            "webView.place(left=10,top=20,width=300,height=200,shown=false)",
            "webView.place(left=10,top=20,width=300,height=200,shown=true)",
            "webView.place(left=0,top=0,width=-1,height=50,shown=true)",
            "webView.place(left=0,top=0,width=-1,height=50,shown=false)",
        }, dedupe(webViewEvents()), "places");
    }

    // A change may be reported by more than one hook; what matters is the sequence of places.
    private static String[] dedupe(String[] events) {
        List<String> out = new ArrayList<>();
        for (String e : events) {
            if (out.isEmpty() || !out.get(out.size() - 1).equals(e)) {
                out.add(e);
            }
        }
        return out.toArray(new String[0]);
    }

    private static void choreographerFrames() throws Exception {
        Check.throwsA(IllegalStateException.class, Choreographer::getInstance, "no looper off the UI thread");
        List<String> frames = Collections.synchronizedList(new ArrayList<>());
        CompletableFuture<long[]> times = new CompletableFuture<>();
        long[] seen = new long[3];
        onUi(() -> {
            Choreographer choreographer = Choreographer.getInstance();
            Choreographer.FrameCallback removed = t -> frames.add("removed");
            choreographer.postFrameCallback(removed);
            choreographer.removeFrameCallback(removed);
            choreographer.postFrameCallback(new Choreographer.FrameCallback() {
                int count;

                @Override
                public void doFrame(long frameTimeNanos) {
                    frames.add("frame@" + Thread.currentThread().getName());
                    seen[count++] = frameTimeNanos;
                    if (count < 3) {
                        Choreographer.getInstance().postFrameCallback(this);  // the next frame, not this one
                    } else {
                        times.complete(seen);
                    }
                }
            });
            return null;
        });
        long[] t = times.get(10, TimeUnit.SECONDS);
        settle();
        Check.lines(new String[] {"frame@android-ui", "frame@android-ui", "frame@android-ui"},
                frames.toArray(new String[0]), "frames");
        Check.isTrue(t[0] < t[1] && t[1] < t[2], "each frame is a later frame");
    }

    private static void uriParts() {
        String[][] cases = {
            // text, scheme, host, port, path
            {"http://127.0.0.1:8123/e2e/a.html?x=1#f", "http", "127.0.0.1", "8123", "/e2e/a.html"},
            {"webpane://qavo?method=qavoLogin", "webpane", "qavo", "-1", ""},
            {"mailto:someone@example.com", "mailto", null, "-1", "someone@example.com"},
            {"/relative/path", null, null, "-1", "/relative/path"},
            {"https://user@[::1]:443/", "https", "[::1]", "443", "/"},
        };
        for (String[] c : cases) {
            Uri uri = Uri.parse(c[0]);
            Check.eq(c[0], uri.toString(), "text");
            Check.eq(c[1], uri.getScheme(), c[0] + " scheme");
            Check.eq(c[2], uri.getHost(), c[0] + " host");
            Check.eq(Integer.parseInt(c[3]), uri.getPort(), c[0] + " port");
            Check.eq(c[4], uri.getPath(), c[0] + " path");
        }
    }
}
