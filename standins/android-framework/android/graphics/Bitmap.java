package android.graphics;

/** Stand-in of Android's bitmap: only the type is needed (the favicon of onPageStarted). */
public final class Bitmap {
    private Bitmap() {
    }
}
