package games.qavo.sdk.sandbox;

import java.util.ArrayDeque;
import java.util.HashMap;
import java.util.Map;
import java.util.Set;

/**
 * Control of the platform SDK stand-in, outside the SDK's own API so that another build of
 * the SDK can take the stand-in's place. Static and JNI-friendly: texts, ints and booleans.
 *
 * <p>Two modes: HTTP (the default), where the SDK talks to the sandbox platform at the
 * address in the system property {@code qavo.sandbox.url}, and scripted, where each method
 * answers as scripted here. Every call is recorded in both modes: the newest
 * {@link #RECORD_LIMIT} of them, each cut to {@link #RECORDED_TEXT_LIMIT} characters, and a
 * count of every call by method, so that a host that runs for days keeps a bounded record. Method
 * names used below:
 * "QavoSDK" (the constructor), "login", "logout", "validate", "pay", "openPaymentURL",
 * "getDataAnalystManager" and the five analytics event methods.
 */
public final class StandIn {
    static final Set<String> METHODS = Set.of("QavoSDK", "login", "logout", "validate", "pay", "openPaymentURL",
            "getDataAnalystManager", "completedRegistrationEvent", "loginEvent", "stepCompletionEvent",
            "tutorialCompletionEvent", "levelAchievedEvent");
    private static final Set<String> ANSWERING = Set.of("login", "logout", "validate", "pay");
    private static final Set<String> HTTP_ANSWERING = Set.of("validate", "pay");

    /** How many calls (and payment pages of the default opener) the record keeps, the newest. */
    public static final int RECORD_LIMIT = 1000;
    /** A longer recorded text keeps this many characters and says how many more there were. */
    public static final int RECORDED_TEXT_LIMIT = 2000;

    private static final Object LOCK = new Object();
    private static final Map<String, MethodScript> SCRIPTS = new HashMap<>();
    private static final Recent CALLS = new Recent();
    private static final Map<String, Long> CALL_COUNTS = new HashMap<>();
    private static final Recent OPENED = new Recent();
    private static final PaymentPageOpener RECORDING_OPENER = (url, paymentId) -> {
        synchronized (LOCK) {
            OPENED.add("url=" + url + ",paymentId=" + paymentId);
        }
    };
    private static volatile PaymentPageOpener opener = RECORDING_OPENER;
    private static boolean scripted;
    private static int pendingAnswers;

    private StandIn() {
    }

    /** Back to HTTP mode with no scripts, no record and the recording payment page opener. */
    public static void reset() {
        synchronized (LOCK) {
            scripted = false;
            SCRIPTS.clear();
            CALLS.clear();
            CALL_COUNTS.clear();
            OPENED.clear();
        }
        opener = RECORDING_OPENER;
    }

    public static void useScripted() {
        synchronized (LOCK) {
            scripted = true;
        }
    }

    public static void useHttp() {
        synchronized (LOCK) {
            scripted = false;
        }
    }

    public static boolean isScripted() {
        synchronized (LOCK) {
            return scripted;
        }
    }

    /** login answers onSuccess(token, newUserInSerivce). */
    public static void scriptLoginSuccess(String token, boolean newUserInSerivce) {
        synchronized (LOCK) {
            MethodScript script = scriptOf("login", ANSWERING);
            script.answer(MethodScript.Kind.SUCCESS);
            script.token = token;
            script.newUser = newUserInSerivce;
        }
    }

    /** login answers onFailure(message). */
    public static void scriptLoginFailure(String message) {
        scriptFailure("login", message);
    }

    public static void scriptLogoutSuccess() {
        synchronized (LOCK) {
            scriptOf("logout", ANSWERING).answer(MethodScript.Kind.SUCCESS);
        }
    }

    public static void scriptLogoutFailure(String message) {
        scriptFailure("logout", message);
    }

    /** "validate" or "pay" answers onCallback with an HttpResult of these values. */
    public static void scriptHttpResult(String method, int statusCode, String data, String exception) {
        synchronized (LOCK) {
            MethodScript script = scriptOf(method, HTTP_ANSWERING);
            script.answer(MethodScript.Kind.RESULT);
            script.statusCode = statusCode;
            script.data = data;
            script.exception = exception;
        }
    }

    /** The method's callback is never called. */
    public static void scriptNoAnswer(String method) {
        synchronized (LOCK) {
            scriptOf(method, ANSWERING).answer(MethodScript.Kind.NO_ANSWER);
        }
    }

    /** The call (any method, the constructor too) throws a RuntimeException with this message. */
    public static void scriptThrow(String method, String message) {
        synchronized (LOCK) {
            MethodScript script = scriptOf(method, METHODS);
            script.answer(MethodScript.Kind.THROW);
            script.message = message;
        }
    }

    /**
     * Where the answer comes: on the caller's thread before the call returns, or (the default)
     * on the SDK's callback thread "qavo-sdk-callback".
     */
    public static void scriptAnswerOnCallerThread(String method, boolean onCallerThread) {
        synchronized (LOCK) {
            scriptOf(method, ANSWERING).onCallerThread = onCallerThread;
        }
    }

    /** How long the answer waits, in milliseconds; on the caller's thread the call blocks that long. */
    public static void scriptAnswerDelay(String method, int delayMs) {
        if (delayMs < 0) {
            throw new IllegalArgumentException("delayMs must not be negative: " + delayMs);
        }
        synchronized (LOCK) {
            scriptOf(method, ANSWERING).delayMs = delayMs;
        }
    }

    /**
     * The calls since the last reset or clearCalls, in order, e.g. "validate(token=abc)": the
     * newest {@link #RECORD_LIMIT} of them.
     */
    public static String[] calls() {
        synchronized (LOCK) {
            return CALLS.toArray();
        }
    }

    /** How many calls of the method ("login", "QavoSDK", ...) came since the last reset or clearCalls. */
    public static long callCount(String method) {
        synchronized (LOCK) {
            return CALL_COUNTS.getOrDefault(method, 0L);
        }
    }

    public static void clearCalls() {
        synchronized (LOCK) {
            CALLS.clear();
            CALL_COUNTS.clear();
        }
    }

    /**
     * Waits until every answer started so far (scripted, HTTP, analytics posts) has been
     * delivered; false on timeout.
     */
    public static boolean awaitAnswers(int timeoutMs) throws InterruptedException {
        long deadline = System.nanoTime() + timeoutMs * 1_000_000L;
        synchronized (LOCK) {
            while (pendingAnswers > 0) {
                long leftMs = (deadline - System.nanoTime()) / 1_000_000L;
                if (leftMs <= 0) {
                    return false;
                }
                LOCK.wait(leftMs);
            }
            return true;
        }
    }

    /** Sets who shows payment pages; null restores the default, which only records them. */
    public static void setPaymentPageOpener(PaymentPageOpener newOpener) {
        opener = newOpener == null ? RECORDING_OPENER : newOpener;
    }

    /** Pages the default opener was given, as "url=..,paymentId=..": the newest {@link #RECORD_LIMIT}. */
    public static String[] openedPaymentPages() {
        synchronized (LOCK) {
            return OPENED.toArray();
        }
    }

    static PaymentPageOpener opener() {
        return opener;
    }

    /** Records the call; returns the method's script when in scripted mode, else null. */
    static MethodScript record(String method, String call) {
        synchronized (LOCK) {
            CALLS.add(call);
            CALL_COUNTS.merge(method, 1L, Long::sum);
            if (!scripted) {
                return null;
            }
            MethodScript script = SCRIPTS.get(method);
            return script == null ? new MethodScript() : script.copy();
        }
    }

    static void answerStarted() {
        synchronized (LOCK) {
            pendingAnswers++;
        }
    }

    static void answerDone() {
        synchronized (LOCK) {
            pendingAnswers--;
            LOCK.notifyAll();
        }
    }

    private static void scriptFailure(String method, String message) {
        synchronized (LOCK) {
            MethodScript script = scriptOf(method, Set.of("login", "logout"));
            script.answer(MethodScript.Kind.FAILURE);
            script.message = message;
        }
    }

    private static MethodScript scriptOf(String method, Set<String> allowed) {
        if (method == null || !allowed.contains(method)) {
            throw new IllegalArgumentException("Cannot script this for method: " + method);
        }
        return SCRIPTS.computeIfAbsent(method, name -> new MethodScript());
    }

    /** The newest texts, at most {@link #RECORD_LIMIT}, each cut to {@link #RECORDED_TEXT_LIMIT}. Under LOCK. */
    private static final class Recent {
        private final ArrayDeque<String> texts = new ArrayDeque<>();

        void add(String text) {
            if (texts.size() == RECORD_LIMIT) {
                texts.removeFirst();
            }
            texts.addLast(shortened(text));
        }

        void clear() {
            texts.clear();
        }

        String[] toArray() {
            return texts.toArray(new String[0]);
        }

        private static String shortened(String text) {
            if (text == null || text.length() <= RECORDED_TEXT_LIMIT) {
                return text;
            }
            int end = RECORDED_TEXT_LIMIT;
            if (Character.isHighSurrogate(text.charAt(end - 1))) {
                end--;  // never half a character
            }
            return text.substring(0, end) + "...(" + (text.length() - end) + " more characters)";
        }
    }
}
