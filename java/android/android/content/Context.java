package android.content;

/** Stand-in of the Android context: only the type is needed by the classes that take one. */
public abstract class Context {
    protected Context() {
    }
}
