package games.qavo.sdk;

import android.app.Activity;
import games.qavo.sdk.payment.PaymentData;
import games.qavo.sdk.sandbox.Dispatch;
import games.qavo.sdk.sandbox.Session;

/**
 * The platform SDK as the game calls it. This build talks to the local sandbox platform, or
 * answers as {@link games.qavo.sdk.sandbox.StandIn} scripts it; answers come on the SDK's
 * own threads unless a script says otherwise.
 */
public class QavoSDK {
    // Kept as the real SDK keeps it, for pages it shows over the game.
    private final Activity activity;
    private final Session session;

    public QavoSDK(Activity activity, QavoSDKParameterData parameterData) {
        Dispatch.construct("QavoSDK(" + Dispatch.describe(activity, parameterData) + ")", parameterData);
        if (parameterData == null) {
            throw new IllegalArgumentException("parameterData is null");
        }
        this.activity = activity;
        this.session = new Session(parameterData);
    }

    public void login(LoginCallback callback) {
        Dispatch.login(session, "login()", callback);
    }

    public void logout(LogoutCallback callback) {
        Dispatch.logout(session, "logout()", callback);
    }

    public void validate(String token, HttpCallback callback) {
        Dispatch.validate(session, "validate(token=" + token + ")", token, callback);
    }

    public void pay(PaymentData paymentData, String token, HttpCallback callback) {
        Dispatch.pay(session, "pay(" + Dispatch.describe(paymentData) + ",token=" + token + ")", paymentData, token,
                callback);
    }

    /** Hands the payment page to the host, which shows it outside the game. */
    public void openPaymentURL(String url, String paymentId) {
        Dispatch.openPaymentURL("openPaymentURL(url=" + url + ",paymentId=" + paymentId + ")", url, paymentId);
    }

    public DataAnalystManager getDataAnalystManager() {
        Dispatch.enter("getDataAnalystManager", "getDataAnalystManager()");
        return new DataAnalystManager(session);
    }
}
