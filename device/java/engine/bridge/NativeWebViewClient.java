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

    @Override
    public void onReceivedError(WebView view, WebResourceRequest request, WebResourceError error) {
        // Subresources and iframes fail on their own; only the page itself is a load error.
        if (handle != 0 && request.isForMainFrame()) {
            CharSequence description = error.getDescription();
            nativeReceivedError(handle, error.getErrorCode(), description == null ? "" : description.toString(),
                    request.getUrl().toString());
        }
    }

    @Override
    public void onReceivedHttpError(WebView view, WebResourceRequest request, WebResourceResponse errorResponse) {
        if (handle != 0 && request.isForMainFrame()) {
            nativeReceivedHttpError(handle, errorResponse.getStatusCode(), request.getUrl().toString());
        }
    }

    private static native boolean nativeShouldOverrideUrlLoading(long handle, String url, boolean mainFrame,
            boolean gesture, String pageUrl);

    private static native void nativePageStarted(long handle, String url);

    private static native void nativeHistoryChanged(long handle, String url, boolean canGoBack);

    private static native void nativePageFinished(long handle, String url, boolean canGoBack);

    private static native void nativeReceivedError(long handle, int errorCode, String description, String url);

    private static native void nativeReceivedHttpError(long handle, int statusCode, String url);

    private static native void nativeRelease(long handle);
}
