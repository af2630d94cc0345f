package android.content.res;

/** Stand-in of Android's configuration: what a configuration change reports. */
public class Configuration {
    public static final int ORIENTATION_UNDEFINED = 0;
    public static final int ORIENTATION_PORTRAIT = 1;
    public static final int ORIENTATION_LANDSCAPE = 2;

    public int orientation = ORIENTATION_UNDEFINED;
    public int screenWidthDp;
    public int screenHeightDp;

    public Configuration() {
    }
}
