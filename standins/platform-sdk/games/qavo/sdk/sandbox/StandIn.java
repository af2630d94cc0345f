package games.qavo.sdk.sandbox;

import java.util.ArrayDeque;
import java.util.HashMap;
import java.util.LinkedHashMap;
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
 *
 * <p>Each call belongs to the page request the host names with {@link #setRequestId} when the
 * call is entered, or to none (0). A payment page opened outside any request belongs to the
 * {@code pay} whose answer carried its payment id. Requests to the sandbox for a call that
 * belongs to one carry the header {@value #REQUEST_ID_HEADER}, and the listener hears each call
 * and each answer with its request.
 */
public final class StandIn {
    static final Set<String> METHODS = Set.of("QavoSDK", "login", "logout", "validate", "pay", "openPaymentURL",
            "getDataAnalystManager", "completedRegistrationEvent", "loginEvent", "stepCompletionEvent",
            "tutorialCompletionEvent", "levelAchievedEvent");
    private static final Set<String> ANSWERING = Set.of("login", "logout", "validate", "pay");
    private static final Set<String> HTTP_ANSWERING = Set.of("validate", "pay");

    /** The header naming the page request a call to the sandbox belongs to, in decimal. */
    public static final String REQUEST_ID_HEADER = "X-Qavo-Request-Id";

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
    // Told by the host on the thread that calls the SDK, before and after its calls.
    private static volatile long requestId;
    private static volatile StandInListener listener;
    // Which request each recent payment was made for, by payment id: the newest RECORD_LIMIT.
    private static final Map<String, Long> PAYMENT_REQUESTS = new LinkedHashMap<>();

    private StandIn() {
    }

    /**
     * Back to HTTP mode with no scripts, no record, the recording payment page opener, no
     * listener and no current request.
     */
    public static void reset() {
        synchronized (LOCK) {
            scripted = false;
            SCRIPTS.clear();
            CALLS.clear();
            CALL_COUNTS.clear();
            OPENED.clear();
            PAYMENT_REQUESTS.clear();
        }
        opener = RECORDING_OPENER;
        listener = null;
        requestId = 0;
    }

    /** The page request the calls from now on belong to; 0 for none. */
    public static void setRequestId(long id) {
        if (id < 0) {
            throw new IllegalArgumentException("A request id is not negative: " + id);
        }
        requestId = id;
    }

    public static long requestId() {
        return requestId;
    }

    /** Who hears each call and answer; null for no one. */
    public static void setListener(StandInListener newListener) {
        listener = newListener;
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

    /** Tells the listener of a call or an answer; a failing listener is reported and changes nothing. */
    static void report(long id, String call, String phase, Map<String, Object> data) {
        StandInListener heard = listener;
        if (heard == null) {
            return;
        }
        try {
            heard.onRecord(id, call, phase, Json.write(data));
        } catch (Throwable failure) {
            Dispatch.report("The listener failed on " + call, failure);
        }
    }

    static void notePayment(String paymentId, long id) {
        if (paymentId == null || id == 0) {
            return;
        }
        synchronized (LOCK) {
            PAYMENT_REQUESTS.remove(paymentId);
            PAYMENT_REQUESTS.put(paymentId, id);
            if (PAYMENT_REQUESTS.size() > RECORD_LIMIT) {
                PAYMENT_REQUESTS.remove(PAYMENT_REQUESTS.keySet().iterator().next());
            }
        }
    }

    /** The request of the pay whose answer carried this payment id; 0 when none did. */
    static long requestOfPayment(String paymentId) {
        if (paymentId == null) {
            return 0;
        }
        synchronized (LOCK) {
            return PAYMENT_REQUESTS.getOrDefault(paymentId, 0L);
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
