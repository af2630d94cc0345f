package games.qavo.sdk.sandbox;

import games.qavo.sdk.HttpCallback;
import games.qavo.sdk.HttpResult;
import games.qavo.sdk.LoginCallback;
import games.qavo.sdk.LogoutCallback;
import games.qavo.sdk.payment.PaymentData;
import games.qavo.sdk.payment.PaymentItem;
import java.io.IOException;
import java.net.URI;
import java.net.URISyntaxException;
import java.nio.charset.StandardCharsets;
import java.util.ArrayDeque;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.LinkedBlockingQueue;
import java.util.concurrent.ThreadFactory;
import java.util.concurrent.ThreadPoolExecutor;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.function.Consumer;
import java.util.function.Supplier;

/**
 * HTTP mode: each call is one request to the sandbox platform, made and answered on the
 * SDK's own threads ("qavo-sdk-http-N"), never on the caller's. A few threads make the
 * requests, however many calls come in, each on a kept-alive connection of its own; the
 * answers are handed on one at a time, in the order of the calls, by the thread whose answer
 * is next, so that a lone call's answer comes on the thread that read it.
 */
final class SandboxClient {
    static final String URL_PROPERTY = "qavo.sandbox.url";
    static final String USER_PROPERTY = "qavo.sandbox.user";
    static final String THREAD_PREFIX = "qavo-sdk-http-";

    private static final int CONNECT_TIMEOUT_MS = 10_000;
    // Bounds a request the server never answers, so no SDK thread waits forever.
    private static final int READ_TIMEOUT_MS = 30_000;

    static final int REQUEST_THREADS = 4;
    // Idle threads end after this, so a burst of calls leaves no threads behind.
    private static final long IDLE_SECONDS = 5;

    private static final AtomicInteger THREADS = new AtomicInteger();
    private static final ExecutorService REQUESTS = boundedPool(REQUEST_THREADS, work -> {
        Thread thread = new Thread(work, THREAD_PREFIX + THREADS.incrementAndGet());
        thread.setDaemon(true);
        return thread;
    });

    // Connections between requests, at most one per request thread.
    private static final ArrayDeque<SandboxConnection> IDLE = new ArrayDeque<>();

    // Answers in the order of the calls: each call takes the next ticket; an answer waits in
    // READY until every earlier one has been handed on.
    private static final Object ORDER = new Object();
    private static long nextTicket;
    private static long nextDue;
    private static boolean delivering;
    private static final Map<Long, Runnable> READY = new HashMap<>();

    private SandboxClient() {
    }

    static void login(Session session, long requestId, LoginCallback callback) {
        Map<String, Object> body = session.body();
        body.put("user", System.getProperty(USER_PROPERTY, "player1"));
        post("/api/sandbox/login", body, requestId, result -> {
            Map<String, Object> answer = successBody(result, "login", callback::onFailure);
            if (answer == null) {
                return;
            }
            Object data = answer.get("data");
            Object token = data instanceof Map ? ((Map<?, ?>) data).get("token") : null;
            if (!(token instanceof String) || ((String) token).isEmpty()) {
                callback.onFailure("Malformed login answer: no token");
                return;
            }
            boolean newUser = Boolean.TRUE.equals(((Map<?, ?>) data).get("newUser"));
            session.setToken((String) token);
            callback.onSuccess((String) token, newUser);
        });
    }

    static void logout(Session session, long requestId, LogoutCallback callback) {
        String token = session.token();
        if (token == null) {
            inOrder(() -> null, ignored -> callback.onFailure("Not logged in"));
            return;
        }
        Map<String, Object> body = session.body();
        body.put("token", token);
        post("/api/sandbox/logout", body, requestId, result -> {
            if (successBody(result, "logout", callback::onFailure) != null) {
                session.clearToken(token);
                callback.onSuccess();
            }
        });
    }

    static void validate(Session session, long requestId, String token, HttpCallback callback) {
        Map<String, Object> body = session.body();
        body.put("token", token);
        post("/api/auth/validate", body, requestId, callback::onCallback);
    }

    static void pay(Session session, long requestId, PaymentData data, String token, HttpCallback callback) {
        Map<String, Object> body = new LinkedHashMap<>();
        body.put("merchantId", session.parameterData().getMerchantId());
        body.put("serviceId", session.parameterData().getServiceId());
        body.put("token", token);
        body.put("orderId", data.getOrderId());
        body.put("callbackUrl", data.getCallbackUrl());
        body.put("message", data.getMessage());
        body.put("currency", data.getCurrency());
        body.put("languageCode", session.parameterData().getLanguageCode());
        body.put("hideLogo", session.parameterData().isHideLogo());
        body.put("item", item(data.getItem()));
        post("/api/payment/create", body, requestId, callback::onCallback);
    }

    /** The order as the game gave it, with the members the platform reads. */
    static Map<String, Object> order(PaymentData data) {
        Map<String, Object> order = new LinkedHashMap<>();
        order.put("orderId", data.getOrderId());
        order.put("callbackUrl", data.getCallbackUrl());
        order.put("message", data.getMessage());
        order.put("currency", data.getCurrency());
        order.put("item", item(data.getItem()));
        return order;
    }

    /** Analytics expect no answer; a failure is only reported on standard error. */
    static void event(Session session, long requestId, String event, Map<String, Object> params) {
        Map<String, Object> body = session.body();
        String token = session.token();
        if (token != null) {
            body.put("token", token);
        }
        body.put("event", event);
        body.put("params", params);
        post("/api/analytics/event", body, requestId, result -> successBody(result, "event",
                message -> System.err.println("QavoSDK stand-in: analytics event " + event + " failed: " + message)));
    }

    private static Map<String, Object> item(PaymentItem item) {
        if (item == null) {
            return null;
        }
        Map<String, Object> out = new LinkedHashMap<>();
        out.put("itemId", item.getItemId());
        out.put("itemName", item.getItemName());
        out.put("unitPrice", item.getUnitPrice());
        out.put("quantity", item.getQuantity());
        out.put("imageUrl", item.getImageUrl());
        out.put("description", item.getDescription());
        return out;
    }

    /**
     * The answer's JSON when the exchange succeeded with code 0; otherwise reports why to
     * onFailure (the transport or HTTP error, a body that is not JSON, or the platform's
     * message) and returns null.
     */
    private static Map<String, Object> successBody(HttpResult result, String what, Consumer<String> onFailure) {
        if (result.exception != null && !result.exception.isEmpty()) {
            onFailure.accept(result.exception);
            return null;
        }
        Map<String, Object> answer;
        try {
            answer = Json.parseObject(result.data);
        } catch (IllegalArgumentException malformed) {
            onFailure.accept("Malformed " + what + " answer: " + malformed.getMessage());
            return null;
        }
        Object code = answer.get("code");
        if (code instanceof Double && (Double) code == 0) {
            return answer;
        }
        Object message = answer.get("message");
        onFailure.accept(message instanceof String && !((String) message).isEmpty()
                ? (String) message : what + " failed with code " + code);
        return null;
    }

    private static ExecutorService boundedPool(int threads, ThreadFactory factory) {
        ThreadPoolExecutor pool = new ThreadPoolExecutor(threads, threads, IDLE_SECONDS, TimeUnit.SECONDS,
                new LinkedBlockingQueue<>(), factory);
        pool.allowCoreThreadTimeOut(true);
        return pool;
    }

    private static void post(String path, Map<String, Object> body, long requestId, Consumer<HttpResult> then) {
        String json = Json.write(body);
        inOrder(() -> exchange(path, json, requestId), then);
    }

    /** Runs `work` on a request thread and hands its result to `then` once every earlier call has been answered. */
    private static void inOrder(Supplier<HttpResult> work, Consumer<HttpResult> then) {
        StandIn.answerStarted();
        long ticket;
        synchronized (ORDER) {
            ticket = nextTicket++;
        }
        REQUESTS.execute(() -> {
            HttpResult result;
            try {
                result = work.get();
            } catch (RuntimeException failure) {
                result = new HttpResult(0, null, describe(failure));
            }
            HttpResult value = result;
            deliver(ticket, () -> then.accept(value));
        });
    }

    /**
     * Queues the answer of `ticket`; unless another thread is handing answers on already, this
     * one hands on every answer that is due, in ticket order.
     */
    private static void deliver(long ticket, Runnable answer) {
        synchronized (ORDER) {
            READY.put(ticket, answer);
            if (delivering) {
                return;
            }
            delivering = true;
        }
        while (true) {
            Runnable next;
            synchronized (ORDER) {
                next = READY.remove(nextDue);
                if (next == null) {
                    delivering = false;
                    return;
                }
                nextDue++;
            }
            try {
                next.run();
            } catch (Throwable failure) {
                Dispatch.report("A callback failed on " + Thread.currentThread().getName(), failure);
            } finally {
                StandIn.answerDone();
            }
        }
    }

    /** The sandbox's address as read from URL_PROPERTY, or why it cannot be used. */
    private static final class Platform {
        final String base;
        final URI address;
        final String error;

        Platform(String base, URI address, String error) {
            this.base = base;
            this.address = address;
            this.error = error;
        }
    }

    // The last address read: the property rarely changes, and parsing it is most of a
    // request's own work in an interpreted VM.
    private static volatile Platform platform;

    private static Platform platform(String base) {
        Platform known = platform;
        if (known != null && known.base.equals(base)) {
            return known;
        }
        URI address = null;
        String error = null;
        try {
            address = new URI(base.replaceAll("/+$", ""));
            if (!"http".equalsIgnoreCase(address.getScheme()) || address.getHost() == null) {
                error = "Invalid sandbox address " + base + ": not http://host[:port]";
            }
        } catch (URISyntaxException badAddress) {
            error = "Invalid sandbox address " + base + ": " + badAddress.getMessage();
        }
        known = new Platform(base, address, error);
        platform = known;
        return known;
    }

    private static HttpResult exchange(String path, String json, long requestId) {
        String base = System.getProperty(URL_PROPERTY);
        if (base == null || base.isBlank()) {
            return new HttpResult(0, null, "The system property " + URL_PROPERTY + " is not set");
        }
        Platform known = platform(base);
        if (known.error != null) {
            return new HttpResult(0, null, known.error);
        }
        URI address = known.address;
        String target;
        if (address.getRawQuery() == null && address.getRawFragment() == null) {
            target = (address.getRawPath() == null ? "" : address.getRawPath()) + path;
        } else {
            // The endpoint's path lands in the base's query or fragment, as it always has.
            try {
                address = new URI(base.replaceAll("/+$", "") + path);
            } catch (URISyntaxException badAddress) {
                return new HttpResult(0, null, "Invalid sandbox address " + base + ": " + badAddress.getMessage());
            }
            target = address.getRawPath() + (address.getRawQuery() == null ? "" : "?" + address.getRawQuery());
        }
        SandboxConnection connection = null;
        SandboxConnection.Answer answer;
        try {
            connection = connectionTo(address);
            answer = connection.post(target, json.getBytes(StandardCharsets.UTF_8), requestId);
        } catch (IOException | RuntimeException failure) {
            if (connection != null) {
                connection.close();
            }
            return new HttpResult(0, null, describe(failure));
        }
        release(connection);
        String error = answer.status >= 200 && answer.status < 300 ? null : "HTTP " + answer.status;
        return new HttpResult(answer.status, answer.body, error);
    }

    /** The latest idle connection to this address that is still open, else a new one. */
    private static SandboxConnection connectionTo(URI address) throws IOException {
        String authority = address.getRawAuthority();
        while (true) {
            SandboxConnection idle;
            synchronized (IDLE) {
                idle = IDLE.pollFirst();
            }
            if (idle == null) {
                return SandboxConnection.open(address, CONNECT_TIMEOUT_MS, READ_TIMEOUT_MS);
            }
            if (idle.authority.equals(authority) && idle.isReusable()) {
                return idle;
            }
            idle.close();
        }
    }

    private static void release(SandboxConnection connection) {
        synchronized (IDLE) {
            if (IDLE.size() < REQUEST_THREADS) {
                IDLE.push(connection);
                return;
            }
        }
        connection.close();
    }

    /** The first text in the cause chain that says something; the class name otherwise. */
    private static String describe(Throwable failure) {
        for (Throwable t = failure; t != null; t = t.getCause()) {
            if (t.getMessage() != null && !t.getMessage().isEmpty()) {
                return t.toString();
            }
        }
        return failure.toString();
    }
}
