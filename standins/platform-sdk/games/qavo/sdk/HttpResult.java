package games.qavo.sdk;

/**
 * Outcome of one platform request: the HTTP status (0 when no answer came), the body text
 * (null when there was none) and an error text, null when the request succeeded.
 */
public class HttpResult {
    public int statusCode;
    public String data;
    public String exception;

    public HttpResult() {
    }

    public HttpResult(int statusCode, String data, String exception) {
        this.statusCode = statusCode;
        this.data = data;
        this.exception = exception;
    }

    @Override
    public String toString() {
        return "HttpResult(statusCode=" + statusCode + ",data=" + data + ",exception=" + exception + ")";
    }
}
