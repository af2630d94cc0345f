package standins;

import java.util.Arrays;
import java.util.Objects;

/** The few assertions the stand-in tests need; a failure throws AssertionError. */
final class Check {
    private Check() {
    }

    static void eq(Object expected, Object actual, String what) {
        if (!Objects.equals(expected, actual)) {
            throw new AssertionError(what + ": expected <" + expected + "> but was <" + actual + ">");
        }
    }

    static void lines(String[] expected, String[] actual, String what) {
        if (!Arrays.equals(expected, actual)) {
            throw new AssertionError(what + ":\n  expected " + String.join("\n           ", expected)
                    + "\n  but was  " + String.join("\n           ", actual));
        }
    }

    static void isTrue(boolean condition, String what) {
        if (!condition) {
            throw new AssertionError(what);
        }
    }

    /** Runs the action and returns what it threw; fails when it throws nothing or the wrong type. */
    static <T extends Throwable> T throwsA(Class<T> type, Runnable action, String what) {
        try {
            action.run();
        } catch (Throwable thrown) {
            if (type.isInstance(thrown)) {
                return type.cast(thrown);
            }
            throw new AssertionError(what + ": expected " + type.getName() + " but got " + thrown, thrown);
        }
        throw new AssertionError(what + ": expected " + type.getName() + " but nothing was thrown");
    }
}
