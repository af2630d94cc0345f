package android.webkit;

/**
 * Stand-in of Android's web view settings, with Android's defaults: JavaScript off, DOM
 * storage off, media needs a user gesture, cache mode LOAD_DEFAULT, zoom supported without
 * built-in controls. A change takes effect for the next page the view loads.
 */
public abstract class WebSettings {
    public static final int LOAD_DEFAULT = -1;
    @Deprecated
    public static final int LOAD_NORMAL = 0;
    public static final int LOAD_CACHE_ELSE_NETWORK = 1;
    public static final int LOAD_NO_CACHE = 2;
    public static final int LOAD_CACHE_ONLY = 3;

    public WebSettings() {
    }

    public abstract void setJavaScriptEnabled(boolean flag);

    public abstract boolean getJavaScriptEnabled();

    public abstract void setDomStorageEnabled(boolean flag);

    public abstract boolean getDomStorageEnabled();

    public abstract void setMediaPlaybackRequiresUserGesture(boolean require);

    public abstract boolean getMediaPlaybackRequiresUserGesture();

    public abstract void setCacheMode(int mode);

    public abstract int getCacheMode();

    public abstract void setSupportZoom(boolean support);

    public abstract boolean supportZoom();

    public abstract void setBuiltInZoomControls(boolean enabled);

    public abstract boolean getBuiltInZoomControls();

    public abstract void setDisplayZoomControls(boolean enabled);

    public abstract boolean getDisplayZoomControls();
}
