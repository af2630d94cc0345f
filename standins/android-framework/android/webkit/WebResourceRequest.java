package android.webkit;

import android.net.Uri;
import java.util.Map;

/** Stand-in of Android's description of a request a web view makes. */
public interface WebResourceRequest {
    Uri getUrl();

    /** Whether the request is for the main frame (false for iframes and subresources). */
    boolean isForMainFrame();

    boolean isRedirect();

    boolean hasGesture();

    String getMethod();

    Map<String, String> getRequestHeaders();
}
