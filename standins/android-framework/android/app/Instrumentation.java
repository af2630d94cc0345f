package android.app;

import android.os.Bundle;

/** Stand-in of Android's instrumentation: calls an activity's lifecycle methods as the system does. */
public class Instrumentation {
    public Instrumentation() {
    }

    public void callActivityOnCreate(Activity activity, Bundle icicle) {
        activity.onCreate(icicle);
    }

    public void callActivityOnResume(Activity activity) {
        activity.onResume();
    }

    public void callActivityOnPause(Activity activity) {
        activity.onPause();
    }

    public void callActivityOnDestroy(Activity activity) {
        activity.onDestroy();
    }
}
