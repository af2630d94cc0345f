package android.webkit;

/** Stand-in of Android's error of a web resource load; the code is one of WebViewClient.ERROR_*. */
public abstract class WebResourceError {
    public WebResourceError() {
    }

    public abstract int getErrorCode();

    public abstract CharSequence getDescription();
}
