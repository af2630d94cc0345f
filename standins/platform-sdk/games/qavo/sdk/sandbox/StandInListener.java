package games.qavo.sdk.sandbox;

/**
 * Hears what the SDK is asked and what it answers, in both modes; the desktop host sets one with
 * {@link StandIn#setListener}. Called on the caller's thread for a call and on the SDK's threads
 * for an answer, so it must be thread-safe.
 */
public interface StandInListener {
    /**
     * One call as it is entered ({@code phase} "call", {@code data} its arguments) or one answer
     * as it is delivered ({@code phase} "answer", {@code data} the callback and its values).
     * {@code data} is the text of a JSON object; {@code requestId} the page request the call
     * belongs to, 0 for none.
     */
    void onRecord(long requestId, String call, String phase, String data);
}
