package android.widget;

import android.content.Context;
import android.view.ViewGroup;

/** Stand-in of Android's absolute layout (deprecated on Android), the base class of the web view. */
public class AbsoluteLayout extends ViewGroup {
    public AbsoluteLayout(Context context) {
        super(context);
    }
}
