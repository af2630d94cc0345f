package android.widget;

import android.content.Context;
import android.host.AndroidStandIn;

/** Stand-in of Android's toast; the host draws it. */
public class Toast {
    public static final int LENGTH_SHORT = 0;
    public static final int LENGTH_LONG = 1;

    private CharSequence text;
    private int duration;

    public Toast(Context context) {
    }

    public static Toast makeText(Context context, CharSequence text, int duration) {
        Toast toast = new Toast(context);
        toast.text = text;
        toast.duration = duration;
        return toast;
    }

    public void show() {
        AndroidStandIn.toastShown(text == null ? null : text.toString(), duration);
    }

    public void setText(CharSequence text) {
        this.text = text;
    }

    public void setDuration(int duration) {
        this.duration = duration;
    }

    public int getDuration() {
        return duration;
    }
}
