package android.content.res;

import android.util.DisplayMetrics;

/** Stand-in of Android's resources: only the display's metrics are used. */
public class Resources {
    private static final Resources STAND_IN = new Resources();

    Resources() {
    }

    /** Not Android API: the one resources object of the stand-ins. */
    public static Resources standIn() {
        return STAND_IN;
    }

    /**
     * The display: the size the system properties "qavo.screen.width" and "qavo.screen.height"
     * give (default 1280 x 720 pixels), density 1.
     */
    public DisplayMetrics getDisplayMetrics() {
        DisplayMetrics metrics = new DisplayMetrics();
        metrics.widthPixels = Integer.getInteger("qavo.screen.width", 1280);
        metrics.heightPixels = Integer.getInteger("qavo.screen.height", 720);
        metrics.density = 1.0f;
        metrics.densityDpi = DisplayMetrics.DENSITY_DEFAULT;
        return metrics;
    }
}
