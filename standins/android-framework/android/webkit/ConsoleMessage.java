package android.webkit;

/** Stand-in of Android's console message: what a page wrote to its console, with where and how loud. */
public class ConsoleMessage {
    /** How loud a console message is. */
    public enum MessageLevel {
        TIP, LOG, WARNING, ERROR, DEBUG
    }

    private final String message;
    private final String sourceId;
    private final int lineNumber;
    private final MessageLevel level;

    public ConsoleMessage(String message, String sourceId, int lineNumber, MessageLevel msgLevel) {
        this.message = message;
        this.sourceId = sourceId;
        this.lineNumber = lineNumber;
        this.level = msgLevel;
    }

    public MessageLevel messageLevel() {
        return level;
    }

    public String message() {
        return message;
    }

    public String sourceId() {
        return sourceId;
    }

    public int lineNumber() {
        return lineNumber;
    }
}
