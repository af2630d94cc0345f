package android.webkit;

/**
 * Stand-in of Android's web chrome client: what a web view tells its app about the page's own
 * doings, on the UI thread. Only the console is reported here.
 */
public class WebChromeClient {
    public WebChromeClient() {
    }

    /** The page wrote to its console; true when the app handled the message. */
    public boolean onConsoleMessage(ConsoleMessage consoleMessage) {
        return false;
    }
}
