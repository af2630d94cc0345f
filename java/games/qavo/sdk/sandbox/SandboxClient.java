package games.qavo.sdk.sandbox;

import games.qavo.sdk.HttpCallback;
import games.qavo.sdk.HttpResult;
import games.qavo.sdk.LoginCallback;
import games.qavo.sdk.LogoutCallback;
import games.qavo.sdk.payment.PaymentData;
import games.qavo.sdk.payment.PaymentItem;
import java.io.IOException;
import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.charset.StandardCharsets;
import java.time.Duration;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.LinkedBlockingQueue;
import java.util.concurrent.ThreadFactory;
import java.util.concurrent.ThreadPoolExecutor;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.function.Consumer;

/**
 * HTTP mode: each call is one request to the sandbox platform, made and answered on the
 * SDK's own threads ("qavo-sdk-http-N"), never on the caller's. A few threads make the
 * requests, however many calls come in; the answers are handed on one at a time, in the order
 * of the calls.
 */
final class SandboxClient {
    static final String URL_PROPERTY = "qavo.sandbox.url";
    static final String USER_PROPERTY = "qavo.sandbox.user";
    static final String THREAD_PREFIX = "qavo-sdk-http-";

    private static final Duration CONNECT_TIMEOUT = Duration.ofSeconds(10);
    // Bounds a request the server never answers, so no SDK thread waits forever.
    private static final Duration REQUEST_TIMEOUT = Duration.ofSeconds(30);

    static final int REQUEST_THREADS = 4;
    // Idle threads end after this, so a burst of calls leaves no threads behind.
    private static final long IDLE_SECONDS = 5;

    private static final AtomicInteger THREADS = new AtomicInteger();
    private static final ThreadFactory FACTORY = work -> {
        Thread thread = new Thread(work, THREAD_PREFIX + THREADS.incrementAndGet());
        thread.setDaemon(true);
        return thread;
    };
    private static final ExecutorService REQUESTS = boundedPool(REQUEST_THREADS, FACTORY);
    private static final ExecutorService ANSWERS = boundedPool(1, FACTORY);
    private static final AtomicInteger CLIENT_THREADS = new AtomicInteger();
    private static final ThreadFactory CLIENT_FACTORY = work -> {
        Thread thread = new Thread(work, "qavo-sdk-net-" + CLIENT_THREADS.incrementAndGet());
        thread.setDaemon(true);
        return thread;
    };
    // The answer of the latest call; the next answer waits for it.
    private static CompletableFuture<Void> lastAnswer = CompletableFuture.completedFuture(null);
    // The client's own work (reading answers) on bounded threads too: its default executor is a
    // cached pool whose threads a burst multiplies and that linger for a minute.
    private static final HttpClient CLIENT = HttpClient.newBuilder()
            .version(HttpClient.Version.HTTP_1_1)
            .connectTimeout(CONNECT_TIMEOUT)
            .executor(boundedPool(REQUEST_THREADS, CLIENT_FACTORY))
            .build();

    private SandboxClient() {
    }

    static void login(Session session, LoginCallback callback) {
        Map<String, Object> body = session.body();
        body.put("user", System.getProperty(USER_PROPERTY, "player1"));
        post("/api/sandbox/login", body, result -> {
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

    static void logout(Session session, LogoutCallback callback) {
        String token = session.token();
        if (token == null) {
            inOrder(CompletableFuture.completedFuture(null), ignored -> callback.onFailure("Not logged in"));
            return;
        }
        Map<String, Object> body = session.body();
        body.put("token", token);
        post("/api/sandbox/logout", body, result -> {
            if (successBody(result, "logout", callback::onFailure) != null) {
                session.clearToken(token);
                callback.onSuccess();
            }
        });
    }

    static void validate(Session session, String token, HttpCallback callback) {
        Map<String, Object> body = session.body();
        body.put("token", token);
        post("/api/auth/validate", body, callback::onCallback);
    }

    static void pay(Session session, PaymentData data, String token, HttpCallback callback) {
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
        post("/api/payment/create", body, callback::onCallback);
    }

    /** Analytics expect no answer; a failure is only reported on standard error. */
    static void event(Session session, String event, Map<String, Object> params) {
        Map<String, Object> body = session.body();
        String token = session.token();
        if (token != null) {
            body.put("token", token);
        }
        body.put("event", event);
        body.put("params", params);
        post("/api/analytics/event", body, result -> successBody(result, "event",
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

    private static void post(String path, Map<String, Object> body, Consumer<HttpResult> then) {
        String json = Json.write(body);
        inOrder(CompletableFuture.supplyAsync(() -> exchange(path, json), REQUESTS)
                .exceptionally(failure -> new HttpResult(0, null, describe(failure))), then);
    }

    /** Hands `result` to `then` on the answer thread once every earlier call has been answered. */
    private static <T> void inOrder(CompletableFuture<T> result, Consumer<T> then) {
        StandIn.answerStarted();
        synchronized (SandboxClient.class) {
            lastAnswer = lastAnswer.thenCombineAsync(result, (ignored, value) -> {
                try {
                    then.accept(value);
                } catch (Throwable failure) {
                    Dispatch.report("A callback failed on " + Thread.currentThread().getName(), failure);
                } finally {
                    StandIn.answerDone();
                }
                return null;
            }, ANSWERS);
        }
    }

    private static HttpResult exchange(String path, String json) {
        String base = System.getProperty(URL_PROPERTY);
        if (base == null || base.isBlank()) {
            return new HttpResult(0, null, "The system property " + URL_PROPERTY + " is not set");
        }
        HttpRequest request;
        try {
            request = HttpRequest.newBuilder(URI.create(base.replaceAll("/+$", "") + path))
                    .timeout(REQUEST_TIMEOUT)
                    .header("Content-Type", "application/json; charset=utf-8")
                    .POST(HttpRequest.BodyPublishers.ofString(json, StandardCharsets.UTF_8))
                    .build();
        } catch (IllegalArgumentException badAddress) {
            return new HttpResult(0, null, "Invalid sandbox address " + base + ": " + badAddress.getMessage());
        }
        try {
            HttpResponse<String> response = CLIENT.send(request, HttpResponse.BodyHandlers.ofString(StandardCharsets.UTF_8));
            int status = response.statusCode();
            String error = status >= 200 && status < 300 ? null : "HTTP " + status;
            return new HttpResult(status, response.body(), error);
        } catch (IOException failure) {
            return new HttpResult(0, null, describe(failure));
        } catch (InterruptedException interrupted) {
            Thread.currentThread().interrupt();
            return new HttpResult(0, null, describe(interrupted));
        }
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
