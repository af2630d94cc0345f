package android.os;

/** Stand-in of Android's bundle of saved state; the app keeps none, so it holds nothing. */
public final class Bundle {
    public Bundle() {
    }
}
