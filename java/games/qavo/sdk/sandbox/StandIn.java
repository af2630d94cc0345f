package games.qavo.sdk.sandbox;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * Control of the platform SDK stand-in, outside the SDK's own API so that another build of
 * the SDK can take the stand-in's place. Static and JNI-friendly: texts, ints and booleans.
 *
 * <p>Two modes: HTTP (the default), where the SDK talks to the sandbox platform at the
 * address in the system property {@code qavo.sandbox.url}, and scripted, where each method
 * answers as scripted here. Every call is recorded in both modes. Method names used below:
 * "QavoSDK" (the constructor), "login", "logout", "validate", "pay", "openPaymentURL",
 * "getDataAnalystManager" and the five analytics event methods.
 */
public final class StandIn {
    static final Set<String> METHODS = Set.of("QavoSDK", "login", "logout", "validate", "pay", "openPaymentURL",
            "getDataAnalystManager", "completedRegistrationEvent", "loginEvent", "stepCompletionEvent",
            "tutorialCompletionEvent", "levelAchievedEvent");
    private static final Set<String> ANSWERING = Set.of("login", "logout", "validate", "pay");
    private static final Set<String> HTTP_ANSWERING = Set.of("validate", "pay");

    private static final Object LOCK = new Object();
    private static final Map<String, MethodScript> SCRIPTS = new HashMap<>();
    private static final List<String> CALLS = new ArrayList<>();
    private static final List<String> OPENED = new ArrayList<>();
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

    /** Every call since the last reset or clearCalls, in order, e.g. "validate(token=abc)". */
    public static String[] calls() {
        synchronized (LOCK) {
            return CALLS.toArray(new String[0]);
        }
    }

    public static void clearCalls() {
        synchronized (LOCK) {
            CALLS.clear();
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

    /** Pages the default opener was given, as "url=..,paymentId=..". */
    public static String[] openedPaymentPages() {
        synchronized (LOCK) {
            return OPENED.toArray(new String[0]);
        }
    }

    static PaymentPageOpener opener() {
        return opener;
    }

    /** Records the call; returns the method's script when in scripted mode, else null. */
    static MethodScript record(String method, String call) {
        synchronized (LOCK) {
            CALLS.add(call);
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
}
