package games.qavo.sdk.sandbox;

import games.qavo.sdk.QavoSDKParameterData;
import java.util.LinkedHashMap;
import java.util.Map;

/** What one SDK instance keeps: its parameter data and the token of the signed-in user. */
public final class Session {
    private final QavoSDKParameterData parameterData;
    private volatile String token;

    public Session(QavoSDKParameterData parameterData) {
        this.parameterData = parameterData;
    }

    public QavoSDKParameterData parameterData() {
        return parameterData;
    }

    String token() {
        return token;
    }

    synchronized void setToken(String token) {
        this.token = token;
    }

    /** Forgets the token only if no newer sign-in replaced it meanwhile. */
    synchronized void clearToken(String expected) {
        if (token != null && token.equals(expected)) {
            token = null;
        }
    }

    /** The parameter values that travel with every request, in a fresh body. */
    Map<String, Object> body() {
        Map<String, Object> body = new LinkedHashMap<>();
        body.put("merchantId", parameterData.getMerchantId());
        body.put("serviceId", parameterData.getServiceId());
        body.put("languageCode", parameterData.getLanguageCode());
        body.put("hideLogo", parameterData.isHideLogo());
        return body;
    }
}
