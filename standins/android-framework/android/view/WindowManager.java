package android.view;

/** Stand-in of Android's window manager; only its layout parameters are used. */
public interface WindowManager {

    /** A window's layout parameters; a window applies them through setAttributes. */
    class LayoutParams {
        public static final int FLAG_FULLSCREEN = 1024;
        public static final int FLAG_FORCE_NOT_FULLSCREEN = 2048;

        public static final int LAYOUT_IN_DISPLAY_CUTOUT_MODE_DEFAULT = 0;
        public static final int LAYOUT_IN_DISPLAY_CUTOUT_MODE_SHORT_EDGES = 1;
        public static final int LAYOUT_IN_DISPLAY_CUTOUT_MODE_NEVER = 2;
        public static final int LAYOUT_IN_DISPLAY_CUTOUT_MODE_ALWAYS = 3;

        // Written from the UI thread and read by tests after the UI thread went idle.
        public volatile int flags;
        public volatile int layoutInDisplayCutoutMode = LAYOUT_IN_DISPLAY_CUTOUT_MODE_DEFAULT;

        public LayoutParams() {
        }
    }
}
