package android.host;

import java.util.ArrayDeque;
import java.util.PriorityQueue;

/**
 * The process's Android UI thread: one thread running posted work in order, as a looper
 * does. A failure inside posted work is recorded and printed, and the thread goes on.
 */
public final class UiThread {
    public static final String NAME = "android-ui";

    private static final Object LOCK = new Object();
    private static final ArrayDeque<Runnable> QUEUE = new ArrayDeque<>();
    // Work due later, by due time; it counts as unfinished only once due.
    private static final PriorityQueue<Delayed> DELAYED = new PriorityQueue<>();
    private static long delayedSequence;
    private static int unfinished;
    private static Thread thread;

    private UiThread() {
    }

    public static boolean isCurrent() {
        synchronized (LOCK) {
            return Thread.currentThread() == thread;
        }
    }

    public static void post(Runnable work) {
        if (work == null) {
            throw new NullPointerException("work");
        }
        synchronized (LOCK) {
            startIfNeeded();
            QUEUE.addLast(work);
            unfinished++;
            LOCK.notifyAll();
        }
    }

    /** Posts work to run once `delayMs` have passed, after work posted before it falls due. */
    public static void postDelayed(Runnable work, long delayMs) {
        if (work == null) {
            throw new NullPointerException("work");
        }
        synchronized (LOCK) {
            startIfNeeded();
            DELAYED.add(new Delayed(System.nanoTime() + Math.max(0L, delayMs) * 1_000_000L, delayedSequence++, work));
            LOCK.notifyAll();
        }
    }

    /** Runs the work at once on the UI thread, else posts it. */
    public static void run(Runnable work) {
        if (isCurrent()) {
            work.run();
        } else {
            post(work);
        }
    }

    /**
     * Waits until all posted work, including work posted meanwhile, has run. Returns false on
     * timeout. Must not be called on the UI thread, which would wait for itself.
     */
    public static boolean awaitIdle(long timeoutMs) throws InterruptedException {
        if (isCurrent()) {
            throw new IllegalStateException("awaitIdle called on the UI thread");
        }
        long deadline = System.nanoTime() + timeoutMs * 1_000_000L;
        synchronized (LOCK) {
            while (unfinished > 0) {
                long leftMs = (deadline - System.nanoTime()) / 1_000_000L;
                if (leftMs <= 0) {
                    return false;
                }
                LOCK.wait(leftMs);
            }
            return true;
        }
    }

    private static void startIfNeeded() {
        if (thread != null) {
            return;
        }
        thread = new Thread(UiThread::loop, NAME);
        thread.setDaemon(true);
        thread.start();
    }

    private static void loop() {
        while (true) {
            Runnable work;
            synchronized (LOCK) {
                while (true) {
                    long now = System.nanoTime();
                    while (!DELAYED.isEmpty() && DELAYED.peek().dueNanos <= now) {
                        QUEUE.addLast(DELAYED.poll().work);
                        unfinished++;
                    }
                    if (!QUEUE.isEmpty()) {
                        break;
                    }
                    try {
                        if (DELAYED.isEmpty()) {
                            LOCK.wait();
                        } else {
                            long waitNanos = DELAYED.peek().dueNanos - now;
                            LOCK.wait(waitNanos / 1_000_000L, (int) (waitNanos % 1_000_000L));
                        }
                    } catch (InterruptedException e) {
                        // The UI thread lives as long as the process; ignore stray interrupts.
                    }
                }
                work = QUEUE.removeFirst();
            }
            try {
                work.run();
            } catch (Throwable failure) {
                AndroidStandIn.uncaught(failure);
            } finally {
                synchronized (LOCK) {
                    unfinished--;
                    LOCK.notifyAll();
                }
            }
        }
    }

    private static final class Delayed implements Comparable<Delayed> {
        final long dueNanos;
        final long sequence;
        final Runnable work;

        Delayed(long dueNanos, long sequence, Runnable work) {
            this.dueNanos = dueNanos;
            this.sequence = sequence;
            this.work = work;
        }

        @Override
        public int compareTo(Delayed other) {
            int byTime = Long.compare(dueNanos, other.dueNanos);
            return byTime != 0 ? byTime : Long.compare(sequence, other.sequence);
        }
    }
}
