package engine.bridge;

import android.app.Activity;
import android.content.res.Configuration;
import android.os.Bundle;
import android.view.Choreographer;
import engine.Player;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;

/**
 * The app's one activity: loads the native library, becomes the engine's current activity,
 * runs the engine's frames from the choreographer while it is resumed, and forwards pause and
 * resume, window focus and the back key to the app shell. All of it on the UI thread, which is
 * the engine's main thread on a device. Frames run only while the engine has work for them:
 * each frame says when the next is due, and other threads ask for one with {@link #requestFrame()}.
 *
 * <p>Each instance talks to its own engine through the handle it was given. The process has one
 * engine at a time: an instance created while another one runs it neither tears down nor takes
 * over the other's; it waits, and gets its own engine when the other instance is destroyed.
 */
public class GameActivity extends Activity implements Choreographer.FrameCallback {
    /** The native library: libqavo.so in the app's lib folder. */
    public static final String LIBRARY = "qavo";

    private boolean resumed;
    private boolean created;
    // This instance's engine; 0 when it has none. UI thread only.
    private long nativeHost;
    // Between onCreate and onDestroy.
    private boolean alive;
    // UI thread only: when the one frame callback posted is due (System.nanoTime), if any.
    private boolean framePosted;
    private long frameDueNanos;

    static {
        System.loadLibrary(LIBRARY);
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        Activity previous = Player.currentActivity;
        Player.currentActivity = this;
        nativeHost = nativeCreate(this);
        if (nativeHost == 0 && previous != null) {
            Player.currentActivity = previous;  // the engine stays with the instance it runs in
        }
        created = nativeHost != 0;
        alive = true;
    }

    @Override
    protected void onResume() {
        super.onResume();
        resumed = true;
        if (created) {
            nativePause(nativeHost, false);
        }
        scheduleFrame(0);
    }

    @Override
    protected void onPause() {
        super.onPause();
        resumed = false;
        Choreographer.getInstance().removeFrameCallback(this);
        framePosted = false;
        if (created) {
            nativePause(nativeHost, true);
        }
    }

    @Override
    public void onWindowFocusChanged(boolean hasFocus) {
        super.onWindowFocusChanged(hasFocus);
        if (created) {
            nativeFocus(nativeHost, hasFocus);
        }
    }

    /** A rotation or a new window size: the engine reads the new screen size. */
    @Override
    public void onConfigurationChanged(Configuration newConfig) {
        super.onConfigurationChanged(newConfig);
        if (created) {
            nativeScreenChanged(nativeHost);
        }
    }

    /** The app shell decides: back in the page's history, an exit hint, or leaving the app. */
    @Override
    public void onBackPressed() {
        if (created) {
            nativeBackPressed(nativeHost);
        } else {
            super.onBackPressed();  // without an engine there is nothing to go back in
        }
    }

    @Override
    protected void onDestroy() {
        Choreographer.getInstance().removeFrameCallback(this);
        if (alive) {
            alive = false;
            created = false;
            long host = nativeHost;
            nativeHost = 0;
            nativeDestroy(host, this);
        }
        if (Player.currentActivity == this) {
            Player.currentActivity = null;
        }
        super.onDestroy();
    }

    @Override
    public void doFrame(long frameTimeNanos) {
        framePosted = false;
        if (!resumed || !created) {
            return;
        }
        long nextMs = nativeFrame(nativeHost, frameTimeNanos);
        if (nextMs >= 0) {
            scheduleFrame(nextMs);
        }
    }

    /** Asks for a frame soon; any thread (work queued for the engine's main thread). */
    public void requestFrame() {
        runOnUiThread(() -> scheduleFrame(0));
    }

    private void scheduleFrame(long delayMs) {
        if (!resumed) {
            return;
        }
        long due = System.nanoTime() + delayMs * 1_000_000L;
        if (framePosted && due - frameDueNanos >= 0) {
            return;  // an earlier frame is coming
        }
        Choreographer choreographer = Choreographer.getInstance();
        choreographer.removeFrameCallback(this);
        if (delayMs <= 0) {
            choreographer.postFrameCallback(this);
        } else {
            choreographer.postFrameCallbackDelayed(this, delayMs);
        }
        framePosted = true;
        frameDueNanos = due;
    }

    /** The engine this instance waited for, once the instance that ran it is gone; called by native code. */
    void engineStarted(long host) {
        Player.currentActivity = this;
        nativeHost = host;
        created = true;
        if (!resumed) {
            nativePause(nativeHost, true);
        }
        scheduleFrame(0);
    }

    /** A text asset of the app (UTF-8), or null when there is none; called by native code. */
    public String readAssetText(String fileName) {
        try (InputStream in = getAssets().open(fileName)) {
            ByteArrayOutputStream bytes = new ByteArrayOutputStream();
            byte[] buffer = new byte[8192];
            for (int n; (n = in.read(buffer)) > 0;) {
                bytes.write(buffer, 0, n);
            }
            return new String(bytes.toByteArray(), StandardCharsets.UTF_8);
        } catch (IOException e) {
            return null;
        }
    }

    /** Makes this instance's engine; its handle, or 0 while another instance runs the engine. */
    private static native long nativeCreate(GameActivity activity);

    /** Runs one frame; the milliseconds until the next one is wanted, or -1 for none. */
    private static native long nativeFrame(long host, long frameTimeNanos);

    private static native void nativePause(long host, boolean paused);

    private static native void nativeFocus(long host, boolean hasFocus);

    private static native void nativeScreenChanged(long host);

    private static native void nativeBackPressed(long host);

    private static native void nativeDestroy(long host, GameActivity activity);
}
