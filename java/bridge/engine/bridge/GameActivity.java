package engine.bridge;

import android.app.Activity;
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
 */
public class GameActivity extends Activity implements Choreographer.FrameCallback {
    /** The native library: libqavo.so in the app's lib folder. */
    public static final String LIBRARY = "qavo";

    private boolean resumed;
    private boolean created;
    // UI thread only: when the one frame callback posted is due (System.nanoTime), if any.
    private boolean framePosted;
    private long frameDueNanos;

    static {
        System.loadLibrary(LIBRARY);
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        Player.currentActivity = this;
        nativeCreate(this);
        created = true;
    }

    @Override
    protected void onResume() {
        super.onResume();
        resumed = true;
        nativePause(false);
        scheduleFrame(0);
    }

    @Override
    protected void onPause() {
        super.onPause();
        resumed = false;
        Choreographer.getInstance().removeFrameCallback(this);
        framePosted = false;
        nativePause(true);
    }

    @Override
    public void onWindowFocusChanged(boolean hasFocus) {
        super.onWindowFocusChanged(hasFocus);
        if (created) {
            nativeFocus(hasFocus);
        }
    }

    /** The app shell decides: back in the page's history, an exit hint, or leaving the app. */
    @Override
    public void onBackPressed() {
        if (created) {
            nativeBackPressed();
        }
    }

    @Override
    protected void onDestroy() {
        Choreographer.getInstance().removeFrameCallback(this);
        if (created) {
            created = false;
            nativeDestroy();
        }
        if (Player.currentActivity == this) {
            Player.currentActivity = null;
        }
        super.onDestroy();
    }

    @Override
    public void doFrame(long frameTimeNanos) {
        framePosted = false;
        if (!resumed) {
            return;
        }
        long nextMs = nativeFrame(frameTimeNanos);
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

    private static native void nativeCreate(GameActivity activity);

    /** Runs one frame; the milliseconds until the next one is wanted, or -1 for none. */
    private static native long nativeFrame(long frameTimeNanos);

    private static native void nativePause(boolean paused);

    private static native void nativeFocus(boolean hasFocus);

    private static native void nativeBackPressed();

    private static native void nativeDestroy();
}
