package games.qavo.sdk.sandbox;

/** How one SDK method behaves in scripted mode; copied when a call starts. */
final class MethodScript {
    enum Kind { UNSCRIPTED, SUCCESS, FAILURE, RESULT, THROW, NO_ANSWER }

    Kind kind = Kind.UNSCRIPTED;
    String token;
    boolean newUser;
    String message;
    int statusCode;
    String data;
    String exception;
    boolean onCallerThread;
    int delayMs;

    MethodScript copy() {
        MethodScript c = new MethodScript();
        c.kind = kind;
        c.token = token;
        c.newUser = newUser;
        c.message = message;
        c.statusCode = statusCode;
        c.data = data;
        c.exception = exception;
        c.onCallerThread = onCallerThread;
        c.delayMs = delayMs;
        return c;
    }

    /** Sets what the call does, leaving its thread and delay as they were. */
    void answer(Kind newKind) {
        kind = newKind;
        token = null;
        newUser = false;
        message = null;
        statusCode = 0;
        data = null;
        exception = null;
    }
}
