package android.host;

/**
 * Draws the pages of the stand-in web views: the desktop host backs each one with a real
 * browser view. Every call comes on the UI thread and must not block on the host's own
 * thread; the host answers through the {@link WebPage} methods, from any thread.
 */
public interface WebViewHost {
    void created(WebPage page);

    /** Loads a URL the app asked for (no navigation question is asked for it), with the view's settings. */
    void load(WebPage page, String url, boolean javaScriptEnabled, boolean domStorageEnabled,
            boolean mediaNeedsGesture, int cacheMode, boolean zoom, boolean webContentsDebugging);

    /** Runs a script; the answer goes to {@link WebPage#evaluated(int, String)} with the same id. */
    void evaluate(WebPage page, int id, String script);

    /** The answer to {@link WebPage#navigation}: true, the app handled the URL and it is not loaded. */
    void navigationDecided(WebPage page, int decision, boolean overridden);

    void goBack(WebPage page);

    /**
     * Where the view is: left and top in pixels inside the window's content, the size (-1: as
     * wide or high as the window), and whether it is shown at all.
     */
    void place(WebPage page, int left, int top, int width, int height, boolean shown);

    void setBackgroundColor(WebPage page, int argb);

    void clearCache(WebPage page);

    void destroyed(WebPage page);
}
