package engine.bridgetest;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.atomic.AtomicLong;

/** What the native bridge tests call: constructors, fields, strings, exceptions, threads. */
public class Fixture {
    public static final int ANSWER = 42;
    public static String greeting = "再按一次退出應用";
    public static Object held;

    public String name;
    public int count;
    public long big;
    public double ratio;
    public boolean flag;

    public Fixture() {
        this("default", 0);
    }

    public Fixture(String name, int count) {
        this.name = name;
        this.count = count;
    }

    /** A constructor that always throws, with the given message. */
    public Fixture(boolean unused, String message) {
        throw new IllegalArgumentException(message);
    }

    public int add(int a, int b) {
        return a + b;
    }

    public long scale(long v, double factor) {
        return (long) (v * factor);
    }

    public String describe() {
        return name + ":" + count;
    }

    public static String echo(String s) {
        return s;
    }

    public static boolean isNull(String s) {
        return s == null;
    }

    public static int utf16Length(String s) {
        return s.length();
    }

    public static String codeUnits(String s) {
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < s.length(); i++) {
            if (i > 0) {
                b.append(' ');
            }
            b.append(Integer.toHexString(s.charAt(i)));
        }
        return b.toString();
    }

    /** Builds a string from UTF-16 units, so tests can make lone surrogates. */
    public static String fromUnits(String hexUnits) {
        StringBuilder b = new StringBuilder();
        for (String unit : hexUnits.split(" ")) {
            if (!unit.isEmpty()) {
                b.append((char) Integer.parseInt(unit, 16));
            }
        }
        return b.toString();
    }

    public void fail(String message) {
        throw new IllegalStateException(message);
    }

    public static void failWithoutMessage() {
        throw new UnsupportedOperationException();
    }

    /** Calls calc.add(i, 1) from several threads at once; returns the sum of all answers. */
    public static long addFromThreads(Calculator calc, int threads, int callsEach) throws InterruptedException {
        AtomicLong sum = new AtomicLong();
        CountDownLatch start = new CountDownLatch(1);
        List<Thread> workers = new ArrayList<>();
        List<Throwable> failures = new ArrayList<>();
        for (int t = 0; t < threads; t++) {
            Thread worker = new Thread(() -> {
                try {
                    start.await();
                    for (int i = 0; i < callsEach; i++) {
                        sum.addAndGet(calc.add(i, 1));
                    }
                } catch (Throwable e) {
                    synchronized (failures) {
                        failures.add(e);
                    }
                }
            }, "calc-" + t);
            workers.add(worker);
            worker.start();
        }
        start.countDown();
        for (Thread worker : workers) {
            worker.join();
        }
        if (!failures.isEmpty()) {
            throw new IllegalStateException("worker failed: " + failures.get(0), failures.get(0));
        }
        return sum.get();
    }

    public static int callAdd(Calculator calc, int a, int b) {
        return calc.add(a, b);
    }

    public static String callEcho(Calculator calc, String s) {
        return calc.echo(s);
    }

    /** What the Object methods of a proxy answer, as one line. */
    public static String objectMethods(Object proxy, Object other) {
        return "equalsSelf=" + proxy.equals(proxy)
                + " equalsOther=" + proxy.equals(other)
                + " hashIsIdentity=" + (proxy.hashCode() == System.identityHashCode(proxy))
                + " toString=" + proxy.toString().startsWith("NativeProxy[engine.bridgetest.Calculator]@");
    }

    /** Exception text seen by Java when a native handler fails. */
    public static String touchAndCatch(Calculator calc) {
        try {
            calc.touch();
            return "no exception";
        } catch (RuntimeException e) {
            return e.getClass().getName() + ": " + e.getMessage();
        }
    }

    /** Runs r on a new Java thread and returns that thread's name. */
    public static String runOnNewThread(Runnable r) throws InterruptedException {
        Thread t = new Thread(r, "fixture-runner");
        t.start();
        t.join();
        return t.getName();
    }

    public static void hold(Object o) {
        held = o;
    }

    public static int addHeld(int a, int b) {
        return ((Calculator) held).add(a, b);
    }

    public static int countThreadsNamed(String prefix) {
        int count = 0;
        for (Thread t : Thread.getAllStackTraces().keySet()) {
            if (t.getName().startsWith(prefix)) {
                count++;
            }
        }
        return count;
    }

    public static void collect() {
        System.gc();
        System.runFinalization();
    }
}
