package android.webkit;

/** Stand-in of Android's value callback: receives one value asynchronously. */
public interface ValueCallback<T> {
    void onReceiveValue(T value);
}
