package android.view;

import android.host.UiThread;
import java.util.ArrayList;
import java.util.IdentityHashMap;
import java.util.List;
import java.util.Map;

/**
 * Stand-in of Android's choreographer: frame callbacks run once each, on the UI thread, at the
 * next display frame (60 per second), with the frame's start time on the System.nanoTime()
 * clock. Only the UI thread has a looper, so only it has a choreographer.
 */
public final class Choreographer {
    private static final long FRAME_NANOS = 16_666_667L;
    private static final Choreographer INSTANCE = new Choreographer();

    private final List<FrameCallback> pending = new ArrayList<>();
    // Bumped by removeFrameCallback, so that a delayed post of the callback made before is dropped.
    private final Map<FrameCallback, Integer> generations = new IdentityHashMap<>();
    private boolean scheduled;
    private long lastFrameNanos;

    private Choreographer() {
    }

    public static Choreographer getInstance() {
        if (!UiThread.isCurrent()) {
            throw new IllegalStateException("The current thread must have a looper!");
        }
        return INSTANCE;
    }

    public void postFrameCallback(FrameCallback callback) {
        postFrameCallbackDelayed(callback, 0);
    }

    public void postFrameCallbackDelayed(FrameCallback callback, long delayMillis) {
        if (callback == null) {
            throw new IllegalArgumentException("callback must not be null");
        }
        if (delayMillis > 0) {
            int generation;
            synchronized (pending) {
                generation = generations.getOrDefault(callback, 0);
            }
            UiThread.postDelayed(() -> {
                synchronized (pending) {
                    if (generations.getOrDefault(callback, 0) != generation) {
                        return;
                    }
                }
                postFrameCallback(callback);
            }, delayMillis);
            return;
        }
        synchronized (pending) {
            pending.add(callback);
            if (!scheduled) {
                scheduled = true;
                long now = System.nanoTime();
                long vsync = now - Math.floorMod(now, FRAME_NANOS) + FRAME_NANOS;
                if (vsync <= lastFrameNanos) {
                    vsync = lastFrameNanos + FRAME_NANOS;
                }
                long frameTime = vsync;
                long untilVsyncMillis = (vsync - now + 999_999L) / 1_000_000L;
                UiThread.postDelayed(() -> doFrame(frameTime), untilVsyncMillis);
            }
        }
    }

    /** Removes every pending post of the callback, delayed ones included. */
    public void removeFrameCallback(FrameCallback callback) {
        synchronized (pending) {
            pending.removeIf(c -> c == callback);
            generations.merge(callback, 1, Integer::sum);
        }
    }

    private void doFrame(long frameTime) {
        List<FrameCallback> due;
        synchronized (pending) {
            lastFrameNanos = frameTime;
            // Callbacks posted while these run belong to the next frame.
            due = new ArrayList<>(pending);
            pending.clear();
            scheduled = false;
        }
        for (FrameCallback callback : due) {
            callback.doFrame(frameTime);
        }
    }

    /** Called at the start of a display frame. */
    public interface FrameCallback {
        void doFrame(long frameTimeNanos);
    }
}
