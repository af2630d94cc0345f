package games.qavo.sdk;

/** Answer of {@link QavoSDK#login}: exactly one of the two methods is called, once. */
public interface LoginCallback {
    void onSuccess(String token, boolean newUserInSerivce);

    void onFailure(String message);
}
