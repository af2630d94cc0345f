package games.qavo.sdk;

/** Answer of {@link QavoSDK#logout}: exactly one of the two methods is called, once. */
public interface LogoutCallback {
    void onSuccess();

    void onFailure(String message);
}
