package games.qavo.sdk.sandbox;

import android.app.Activity;
import games.qavo.sdk.HttpCallback;
import games.qavo.sdk.HttpResult;
import games.qavo.sdk.LoginCallback;
import games.qavo.sdk.LogoutCallback;
import games.qavo.sdk.QavoSDKParameterData;
import games.qavo.sdk.payment.PaymentData;
import games.qavo.sdk.payment.PaymentItem;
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
        enterScripted(method, call);
    }

    public static void login(Session session, String call, LoginCallback callback) {
        MethodScript script = enterScripted("login", call);
        Objects.requireNonNull(callback, "callback");
        if (script == null) {
            SandboxClient.login(session, callback);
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

    public static void logout(Session session, String call, LogoutCallback callback) {
        MethodScript script = enterScripted("logout", call);
        Objects.requireNonNull(callback, "callback");
        if (script == null) {
            SandboxClient.logout(session, callback);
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

    public static void validate(Session session, String call, String token, HttpCallback callback) {
        MethodScript script = enterScripted("validate", call);
        Objects.requireNonNull(callback, "callback");
        if (script == null) {
            SandboxClient.validate(session, token, callback);
        } else {
            answerHttp("validate", script, callback);
        }
    }

    public static void pay(Session session, String call, PaymentData paymentData, String token,
            HttpCallback callback) {
        MethodScript script = enterScripted("pay", call);
        Objects.requireNonNull(paymentData, "paymentData");
        Objects.requireNonNull(callback, "callback");
        if (script == null) {
            SandboxClient.pay(session, paymentData, token, callback);
        } else {
            answerHttp("pay", script, callback);
        }
    }

    /**
     * The page goes to the host's opener in both modes: showing it is the host's part. In HTTP
     * mode an address no browser can show fails the call, as a device finds no activity for it.
     */
    public static void openPaymentURL(String call, String url, String paymentId) {
        enterScripted("openPaymentURL", call);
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
        if (enterScripted(method, call) == null) {
            SandboxClient.event(session, event, params);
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

    private static MethodScript enterScripted(String method, String call) {
        MethodScript script = StandIn.record(method, call);
        if (script != null && script.kind == MethodScript.Kind.THROW) {
            throw new RuntimeException(script.message);
        }
        return script;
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
