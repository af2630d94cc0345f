package games.qavo.sdk;

/** Answer of a platform request: called once with the request's outcome. */
public interface HttpCallback {
    void onCallback(HttpResult result);
}
