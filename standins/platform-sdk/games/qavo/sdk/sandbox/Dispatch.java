package games.qavo.sdk.sandbox;

import android.app.Activity;
import games.qavo.sdk.HttpCallback;
import games.qavo.sdk.HttpResult;
import games.qavo.sdk.LoginCallback;
import games.qavo.sdk.LogoutCallback;
import games.qavo.sdk.QavoSDKParameterData;
import games.qavo.sdk.payment.PaymentData;
import games.qavo.sdk.payment.PaymentItem;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.Objects;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.TimeUnit;

/**
 * Where the SDK's classes hand each call: it is recorded, then answered by the script or by
 * the sandbox platform. Internal to the stand-in; tests use {@link StandIn}.
 */
public final class Dispatch {
    static final String CALLBACK_THREAD = "qavo-sdk-callback";

    // One thread keeps scripted answers in the order of their due times.
    private static final ScheduledExecutorService CALLBACKS = Executors.newSingleThreadScheduledExecutor(work -> {
        Thread thread = new Thread(work, CALLBACK_THREAD);
        thread.setDaemon(true);
        return thread;
    });

    private Dispatch() {
    }

    /** Records a call that gives no answer; throws when the script says so. */
    public static void enter(String method, String call) {
        enterScripted(method, call, StandIn.requestId(), null);
    }

    /** The constructor's call, with the parameter data it was given. */
    public static void construct(String call, QavoSDKParameterData data) {
        Map<String, Object> args = new LinkedHashMap<>();
        if (data != null) {
            args.put("merchantId", data.getMerchantId());
            args.put("serviceId", data.getServiceId());
            args.put("environment", data.getEnvironment());
            args.put("languageCode", data.getLanguageCode());
            args.put("hideLogo", data.isHideLogo());
        }
        enterScripted("QavoSDK", call, StandIn.requestId(), args);
    }

    public static void login(Session session, String call, LoginCallback given) {
        long id = StandIn.requestId();
        MethodScript script = enterScripted("login", call, id, new LinkedHashMap<>());
        LoginCallback callback = reported(id, "login", Objects.requireNonNull(given, "callback"));
        if (script == null) {
            SandboxClient.login(session, id, callback);
            return;
        }
        switch (script.kind) {
            case SUCCESS:
                answer(script, () -> callback.onSuccess(script.token, script.newUser));
                break;
            case FAILURE:
                answer(script, () -> callback.onFailure(script.message));
                break;
            case NO_ANSWER:
                break;
            default:
                answer(script, () -> callback.onFailure("No scripted answer for login"));
        }
    }

    public static void logout(Session session, String call, LogoutCallback given) {
        long id = StandIn.requestId();
        MethodScript script = enterScripted("logout", call, id, new LinkedHashMap<>());
        LogoutCallback callback = reported(id, Objects.requireNonNull(given, "callback"));
        if (script == null) {
            SandboxClient.logout(session, id, callback);
            return;
        }
        switch (script.kind) {
            case SUCCESS:
                answer(script, callback::onSuccess);
                break;
            case FAILURE:
                answer(script, () -> callback.onFailure(script.message));
                break;
            case NO_ANSWER:
                break;
            default:
                answer(script, () -> callback.onFailure("No scripted answer for logout"));
        }
    }

    public static void validate(Session session, String call, String token, HttpCallback given) {
        long id = StandIn.requestId();
        Map<String, Object> args = new LinkedHashMap<>();
        args.put("token", token);
        MethodScript script = enterScripted("validate", call, id, args);
        HttpCallback callback = reported(id, "validate", Objects.requireNonNull(given, "callback"));
        if (script == null) {
            SandboxClient.validate(session, id, token, callback);
        } else {
            answerHttp("validate", script, callback);
        }
    }

    public static void pay(Session session, String call, PaymentData paymentData, String token,
            HttpCallback given) {
        long id = StandIn.requestId();
        Map<String, Object> args = new LinkedHashMap<>();
        args.put("paymentData", paymentData == null ? null : SandboxClient.order(paymentData));
        args.put("token", token);
        MethodScript script = enterScripted("pay", call, id, args);
        Objects.requireNonNull(paymentData, "paymentData");
        HttpCallback callback = reported(id, "pay", Objects.requireNonNull(given, "callback"));
        if (script == null) {
            SandboxClient.pay(session, id, paymentData, token, callback);
        } else {
            answerHttp("pay", script, callback);
        }
    }

    /**
     * The page goes to the host's opener in both modes: showing it is the host's part. In HTTP
     * mode an address no browser can show fails the call, as a device finds no activity for it.
     * Opened from the pay answer, outside any page request, it belongs to that payment's request.
     */
    public static void openPaymentURL(String call, String url, String paymentId) {
        long id = StandIn.requestId();
        if (id == 0) {
            id = StandIn.requestOfPayment(paymentId);
        }
        Map<String, Object> args = new LinkedHashMap<>();
        args.put("url", url);
        args.put("paymentId", paymentId);
        enterScripted("openPaymentURL", call, id, args);
        if (!StandIn.isScripted() && !isWebAddress(url)) {
            throw new IllegalArgumentException("No browser can open the payment page " + url);
        }
        StandIn.opener().open(url, paymentId);
    }

    private static boolean isWebAddress(String url) {
        try {
            java.net.URI uri = new java.net.URI(url);
            String scheme = uri.getScheme();
            return scheme != null && (scheme.equalsIgnoreCase("http") || scheme.equalsIgnoreCase("https"))
                    && uri.getHost() != null;
        } catch (java.net.URISyntaxException | NullPointerException notAnAddress) {
            return false;
        }
    }

    /** Analytics events reach the sandbox in HTTP mode; scripted mode only records them. */
    public static void event(Session session, String method, String call, String event, Map<String, Object> params) {
        long id = StandIn.requestId();
        if (enterScripted(method, call, id, params) == null) {
            SandboxClient.event(session, id, event, params);
        }
    }

    public static String describe(Activity activity, QavoSDKParameterData data) {
        String who = activity == null ? "null" : activity.getClass().getName();
        if (data == null) {
            return "activity=" + who + ",parameterData=null";
        }
        return "activity=" + who + ",merchantId=" + data.getMerchantId() + ",serviceId=" + data.getServiceId()
                + ",environment=" + data.getEnvironment() + ",languageCode=" + data.getLanguageCode()
                + ",hideLogo=" + data.isHideLogo();
    }

    public static String describe(PaymentData data) {
        if (data == null) {
            return "paymentData=null";
        }
        return "orderId=" + data.getOrderId() + ",callbackUrl=" + data.getCallbackUrl() + ",message="
                + data.getMessage() + ",currency=" + data.getCurrency() + ",item=" + describe(data.getItem());
    }

    private static String describe(PaymentItem item) {
        if (item == null) {
            return "null";
        }
        return "(itemId=" + item.getItemId() + ",itemName=" + item.getItemName() + ",unitPrice="
                + item.getUnitPrice() + ",quantity=" + item.getQuantity() + ",imageUrl=" + item.getImageUrl()
                + ",description=" + item.getDescription() + ")";
    }

    /** Records the call and tells the listener of it, unless `args` is null; throws when the script says so. */
    private static MethodScript enterScripted(String method, String call, long id, Map<String, Object> args) {
        MethodScript script = StandIn.record(method, call);
        if (args != null) {
            StandIn.report(id, method, "call", args);
        }
        if (script != null && script.kind == MethodScript.Kind.THROW) {
            throw new RuntimeException(script.message);
        }
        return script;
    }

    // The listener hears each answer before the caller gets it, so that what the caller does
    // with it comes after.
    private static LoginCallback reported(long id, String method, LoginCallback callback) {
        return new LoginCallback() {
            @Override
            public void onSuccess(String token, boolean newUserInSerivce) {
                Map<String, Object> data = answerOf("onSuccess");
                data.put("token", token);
                data.put("newUserInSerivce", newUserInSerivce);
                StandIn.report(id, method, "answer", data);
                callback.onSuccess(token, newUserInSerivce);
            }

            @Override
            public void onFailure(String message) {
                StandIn.report(id, method, "answer", failureOf(message));
                callback.onFailure(message);
            }
        };
    }

    private static LogoutCallback reported(long id, LogoutCallback callback) {
        return new LogoutCallback() {
            @Override
            public void onSuccess() {
                StandIn.report(id, "logout", "answer", answerOf("onSuccess"));
                callback.onSuccess();
            }

            @Override
            public void onFailure(String message) {
                StandIn.report(id, "logout", "answer", failureOf(message));
                callback.onFailure(message);
            }
        };
    }

    // A pay answer also tells which request its payment id belongs to, for the payment page.
    private static HttpCallback reported(long id, String method, HttpCallback callback) {
        return result -> {
            if (result != null && method.equals("pay")) {
                StandIn.notePayment(paymentIdIn(result.data), id);
            }
            Map<String, Object> data = answerOf("onCallback");
            Map<String, Object> values = null;
            if (result != null) {
                values = new LinkedHashMap<>();
                values.put("statusCode", result.statusCode);
                values.put("data", result.data);
                values.put("exception", result.exception);
            }
            data.put("result", values);
            StandIn.report(id, method, "answer", data);
            callback.onCallback(result);
        };
    }

    private static Map<String, Object> answerOf(String callback) {
        Map<String, Object> data = new LinkedHashMap<>();
        data.put("callback", callback);
        return data;
    }

    private static Map<String, Object> failureOf(String message) {
        Map<String, Object> data = answerOf("onFailure");
        data.put("message", message);
        return data;
    }

    private static String paymentIdIn(String body) {
        try {
            Object data = Json.parseObject(body).get("data");
            Object paymentId = data instanceof Map ? ((Map<?, ?>) data).get("paymentId") : null;
            return paymentId instanceof String ? (String) paymentId : null;
        } catch (IllegalArgumentException | NullPointerException unreadable) {
            return null;
        }
    }

    private static void answerHttp(String method, MethodScript script, HttpCallback callback) {
        switch (script.kind) {
            case RESULT:
                answer(script, () -> callback.onCallback(
                        new HttpResult(script.statusCode, script.data, script.exception)));
                break;
            case NO_ANSWER:
                break;
            default:
                answer(script, () -> callback.onCallback(
                        new HttpResult(0, null, "No scripted answer for " + method)));
        }
    }

    private static void answer(MethodScript script, Runnable deliver) {
        if (script.onCallerThread) {
            pause(script.delayMs);
            deliver.run();
            return;
        }
        StandIn.answerStarted();
        CALLBACKS.schedule(() -> {
            try {
                deliver.run();
            } catch (Throwable failure) {
                report("A callback failed on " + CALLBACK_THREAD, failure);
            } finally {
                StandIn.answerDone();
            }
        }, script.delayMs, TimeUnit.MILLISECONDS);
    }

    private static void pause(int delayMs) {
        if (delayMs <= 0) {
            return;
        }
        try {
            Thread.sleep(delayMs);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    static void report(String what, Throwable failure) {
        System.err.println("QavoSDK stand-in: " + what + ": " + failure);
        failure.printStackTrace();
    }
}
