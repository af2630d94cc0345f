package android.util;

/** Stand-in of Android's display metrics: size in pixels and density. */
public class DisplayMetrics {
    public static final int DENSITY_DEFAULT = 160;

    public int widthPixels;
    public int heightPixels;
    public float density;
    public int densityDpi;

    public DisplayMetrics() {
    }
}
