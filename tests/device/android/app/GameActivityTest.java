package app;

import android.app.AlertDialog;
import android.app.Instrumentation;
import android.content.res.Configuration;
import android.host.AndroidStandIn;
import android.host.UiThread;
import android.host.WebPage;
import android.webkit.WebViewClient;
import engine.Player;
import engine.bridge.GameActivity;
import games.qavo.sdk.sandbox.StandIn;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.Callable;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.TimeUnit;
import java.util.function.BooleanSupplier;
import java.util.function.Predicate;

/**
 * The Android app as the system runs it, on the desktop JVM: the system loads libqavo.so (its
 * JNI_OnLoad attaches the JVM layer), creates and resumes GameActivity on the UI thread, and
 * the choreographer's frames run the app shell, whose web view is android.webkit.WebView with
 * our NativeWebViewClient. The test plays the page's side through the stand-in's WebPage.
 * A plain program: exits non-zero on the first failure.
 */
public final class GameActivityTest {
    private static final String PORTAL = "https://game.test/index.html";
    private static final Instrumentation SYSTEM = new Instrumentation();

    public static void main(String[] args) throws Exception {
        StandIn.useScripted();
        StandIn.scriptLoginSuccess("tok-1", true);
        GameActivity activity = onUi(() -> {
            GameActivity created = new GameActivity();
            SYSTEM.callActivityOnCreate(created, null);
            SYSTEM.callActivityOnResume(created);
            created.onWindowFocusChanged(true);
            return created;
        });
        check(Player.currentActivity == activity, "the activity is the engine's current activity");

        // The scene starts on a choreographer frame: window set-up, then the hidden web view loading the portal.
        await(e -> e.startsWith("webView.load("), "the portal loads");
        String[] start = events("webView.load(", "clearFlags(", "addFlags(");
        check(Arrays.asList(start).containsAll(List.of("clearFlags(1024)", "addFlags(2048)")), "window set-up");
        check(Arrays.asList(start).contains("webView.load(url=" + PORTAL
                + ",javaScript=true,domStorage=true,mediaNeedsGesture=false,cacheMode=2,zoom=false,debugging=false)"),
                "load with the app's settings: " + Arrays.toString(start));
        check(last("webView.place(").equals("webView.place(left=0,top=0,width=1280,height=720,shown=false)"),
                "the view fills the screen, hidden: " + last("webView.place("));

        WebPage page = AndroidStandIn.latestWebPage();
        page.started(PORTAL);
        page.committed(PORTAL, false, false);
        page.finished(PORTAL);
        await(e -> e.equals("webView.place(left=0,top=0,width=1280,height=720,shown=true)"), "shown once loaded");

        // A page message from the trusted page is not loaded, and its reply runs in the page.
        page.navigation(1, "webpane://qavo?method=qavoLogin&params=%7B%22callback%22%3A%22rec%22%7D", true, false, true);
        await(e -> e.equals("webView.navigationDecided(decision=1,overridden=true)"), "the message is not loaded");
        // It is addressed to the document that asked, by the key the page was handed.
        await(e -> e.startsWith("webView.evaluate(") && e.contains("var path = ['rec'];"), "the reply runs in the page");
        String handed = events("webView.evaluate(")[0];
        String key = handed.substring(handed.indexOf("frameKey = '") + 12, handed.indexOf("'; })();"));
        String reply = last("webView.evaluate(");
        check(key.length() == 32 && reply.contains("host.frameKey !== '" + key + "'"), "to the page's key: " + reply);
        check(reply.contains("apply.call(value, holder, ['{\"success\":true,\"token\":\"tok-1\"}']);"),
                "reply: " + reply);
        // An ordinary link loads.
        page.navigation(2, "https://game.test/level2.html", true, false, true);
        await(e -> e.equals("webView.navigationDecided(decision=2,overridden=false)"), "a web link loads");

        // A second instance while the first runs the engine: it gets none, and neither tears
        // down nor takes over the first one's.
        int loads = events("webView.load(").length;
        GameActivity second = onUi(() -> {
            GameActivity created = new GameActivity();
            SYSTEM.callActivityOnCreate(created, null);
            SYSTEM.callActivityOnResume(created);
            created.onWindowFocusChanged(true);
            return created;
        });
        settle();
        check(Player.currentActivity == activity, "the engine's activity stays the first");
        onUi(() -> {
            SYSTEM.callActivityOnPause(second);
            SYSTEM.callActivityOnDestroy(second);
            return null;
        });
        settle();
        check(events("webView.destroy()").length == 0, "the first one's view lives on");
        check(events("webView.load(").length == loads, "no second engine loaded a page");
        check(Player.currentActivity == activity, "still the first after the second is gone");
        check(AndroidStandIn.latestWebPage() == page, "the first one's page is the page");

        // A rotation (a configuration change the manifest keeps the activity across) refits
        // the view to the new screen.
        System.setProperty("qavo.screen.width", "720");
        System.setProperty("qavo.screen.height", "1280");
        onUi(() -> {
            activity.onConfigurationChanged(new Configuration());
            return null;
        });
        await(e -> e.equals("webView.place(left=0,top=0,width=720,height=1280,shown=true)"),
                "the view fills the rotated screen");
        System.clearProperty("qavo.screen.width");
        System.clearProperty("qavo.screen.height");
        onUi(() -> {
            activity.onConfigurationChanged(new Configuration());
            return null;
        });
        await(e -> last("webView.place(").equals("webView.place(left=0,top=0,width=1280,height=720,shown=true)"),
                "and back");

        // Regaining focus re-applies the frame.
        int places = events("webView.place(").length;
        onUi(() -> {
            activity.onWindowFocusChanged(false);
            activity.onWindowFocusChanged(true);
            return null;
        });
        await(e -> events("webView.place(").length > places, "focus re-applies the frame");

        // The back key with history goes back in the page.
        // The engine has the new page's history once it hands that page its frame key.
        int evaluations = events("webView.evaluate(").length;
        page.committed("https://game.test/level2.html", true, false);
        awaitThat(() -> events("webView.evaluate(").length > evaluations, "the engine has the history");
        onUi(() -> {
            activity.onBackPressed();
            return null;
        });
        await(e -> e.equals("webView.goBack()"), "back goes back in the page");

        // A failed main-frame load shows the dialog whose button closes the app.
        page.failed(PORTAL, true, WebViewClient.ERROR_CONNECT, "net::ERR_CONNECTION_REFUSED");
        page.finished(PORTAL);
        await(e -> e.startsWith("showDialog("), "the load error dialog");
        AlertDialog dialog = AndroidStandIn.topDialog();
        check(dialog.getTitleText().equals("提示") && !dialog.isCancelable(), "dialog " + dialog.getTitleText());
        check(AndroidStandIn.performPositiveClick(), "the button");
        await(e -> e.equals("finish()"), "the app finishes");

        // An instance waiting while the first runs the engine gets its own once the first is gone.
        GameActivity waiting = onUi(() -> {
            GameActivity created = new GameActivity();
            SYSTEM.callActivityOnCreate(created, null);
            SYSTEM.callActivityOnResume(created);
            return created;
        });
        settle();
        check(Player.currentActivity == activity, "the first keeps the engine while it lives");
        int loadsBefore = events("webView.load(").length;

        // Paused, no frames; destroyed, the view goes with the engine.
        onUi(() -> {
            SYSTEM.callActivityOnPause(activity);
            SYSTEM.callActivityOnDestroy(activity);
            return null;
        });
        await(e -> e.equals("webView.destroy()"), "the web view is destroyed with the app");
        awaitThat(() -> events("webView.load(").length == loadsBefore + 1, "the waiting instance's engine loads the portal");
        check(Player.currentActivity == waiting, "the waiting instance is the engine's activity now");
        onUi(() -> {
            SYSTEM.callActivityOnPause(waiting);
            SYSTEM.callActivityOnDestroy(waiting);
            return null;
        });
        awaitThat(() -> events("webView.destroy()").length == 2, "its view goes with it");
        awaitThat(() -> AndroidStandIn.latestWebPage() == null, "no page is left");
        awaitThat(() -> Player.currentActivity == null, "no current activity after destruction");
        for (String event : AndroidStandIn.events()) {
            check(!event.startsWith("uncaught("), "nothing failed on the UI thread: " + event);
            check(!event.startsWith("warning("), "nothing was used against Android's rules: " + event);
        }
        System.out.println("GameActivityTest passed.");
        System.exit(0);
    }

    static void check(boolean condition, String what) {
        if (!condition) {
            System.out.println("FAILED: " + what);
            for (String event : AndroidStandIn.events()) {
                System.out.println("  " + event);
            }
            System.exit(1);
        }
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
        return result.get(20, TimeUnit.SECONDS);
    }

    static String[] events(String... prefixes) {
        List<String> out = new ArrayList<>();
        for (String event : AndroidStandIn.events()) {
            for (String prefix : prefixes) {
                if (event.startsWith(prefix)) {
                    out.add(event);
                }
            }
        }
        return out.toArray(new String[0]);
    }

    static String last(String prefix) {
        String[] matching = events(prefix);
        return matching.length == 0 ? "" : matching[matching.length - 1];
    }

    /** Waits for an event, at most 20 s: the frames run in real time. */
    static void await(Predicate<String> wanted, String what) throws Exception {
        awaitThat(() -> Arrays.stream(AndroidStandIn.events()).anyMatch(wanted), what);
    }

    /**
     * Lets what was posted so far run: the UI thread's queue, on which the engine's frames and the
     * reports reach it, is run through twice. For checks that something did not happen.
     */
    static void settle() throws Exception {
        onUi(() -> null);
        onUi(() -> null);
    }

    /** Waits until the condition holds, at most 20 s. */
    static void awaitThat(BooleanSupplier condition, String what) throws Exception {
        long deadline = System.nanoTime() + 20_000_000_000L;
        while (System.nanoTime() < deadline) {
            if (condition.getAsBoolean()) {
                return;
            }
            Thread.sleep(10);
        }
        check(false, what);
    }
}
