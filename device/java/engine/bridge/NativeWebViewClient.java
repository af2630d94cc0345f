package engine.bridge;

import android.graphics.Bitmap;
import android.webkit.WebResourceError;
import android.webkit.WebResourceRequest;
import android.webkit.WebResourceResponse;
import android.webkit.WebView;
import android.webkit.WebViewClient;

/**
 * The web view client of the app's web views: hands navigations and load events to the native
 * web view backend that owns {@code handle}. It has to be a class (WebViewClient is one, so a
 * proxy cannot stand in for it). Every call comes on the UI thread; after {@link #release()}
 * nothing reaches native code and every navigation loads as without a client.
 */
public final class NativeWebViewClient extends WebViewClient {
    private long handle;

    public NativeWebViewClient(long handle) {
        this.handle = handle;
    }

    /** Lets go of the native backend; called on the UI thread once, when the view is destroyed. */
    public void release() {
        long released = handle;
        handle = 0;
        if (released != 0) {
            nativeRelease(released);
        }
    }

    @Override
    public boolean shouldOverrideUrlLoading(WebView view, WebResourceRequest request) {
        return handle != 0
                && nativeShouldOverrideUrlLoading(handle, request.getUrl().toString(), request.isForMainFrame(),
                        request.hasGesture(), view.getUrl());
    }

    @Override
    public void onPageStarted(WebView view, String url, Bitmap favicon) {
        if (handle != 0) {
            nativePageStarted(handle, url);
        }
    }

    @Override
    public void doUpdateVisitedHistory(WebView view, String url, boolean isReload) {
        if (handle != 0) {
            nativeHistoryChanged(handle, view.getUrl(), view.canGoBack());
        }
    }

    @Override
    public void onPageFinished(WebView view, String url) {
        if (handle != 0) {
            nativePageFinished(handle, url, view.canGoBack());
        }
    }

    // Only the page itself is a load error; a subresource or a frame's document that fails is
    // reported as that resource's failure, and the page goes on.
    @Override
    public void onReceivedError(WebView view, WebResourceRequest request, WebResourceError error) {
        if (handle == 0) {
            return;
        }
        CharSequence description = error.getDescription();
        String text = description == null ? "" : description.toString();
        if (request.isForMainFrame()) {
            nativeReceivedError(handle, error.getErrorCode(), text, request.getUrl().toString());
        } else {
            nativeResourceFailed(handle, 0, text, request.getUrl().toString());
        }
    }

    @Override
    public void onReceivedHttpError(WebView view, WebResourceRequest request, WebResourceResponse errorResponse) {
        if (handle == 0) {
            return;
        }
        if (request.isForMainFrame()) {
            nativeReceivedHttpError(handle, errorResponse.getStatusCode(), request.getUrl().toString());
        } else {
            nativeResourceFailed(handle, errorResponse.getStatusCode(), "", request.getUrl().toString());
        }
    }

    private static native boolean nativeShouldOverrideUrlLoading(long handle, String url, boolean mainFrame,
            boolean gesture, String pageUrl);

    private static native void nativePageStarted(long handle, String url);

    private static native void nativeHistoryChanged(long handle, String url, boolean canGoBack);

    private static native void nativePageFinished(long handle, String url, boolean canGoBack);

    private static native void nativeReceivedError(long handle, int errorCode, String description, String url);

    private static native void nativeReceivedHttpError(long handle, int statusCode, String url);

    /** A resource that is not the page failed: its HTTP status, or 0 and why when there was no answer. */
    private static native void nativeResourceFailed(long handle, int statusCode, String description, String url);

    private static native void nativeRelease(long handle);
}
