package android.app;

import android.content.Context;
import android.content.DialogInterface;
import android.host.AndroidStandIn;

/** Stand-in of Android's dialog; the host draws it while it is showing. */
public class Dialog implements DialogInterface {
    private final Context context;
    private boolean cancelable = true;
    private boolean showing;

    public Dialog(Context context) {
        this.context = context;
    }

    public final Context getContext() {
        return context;
    }

    public void setCancelable(boolean flag) {
        synchronized (this) {
            cancelable = flag;
        }
    }

    public synchronized boolean isCancelable() {
        return cancelable;
    }

    public void show() {
        synchronized (this) {
            if (showing) {
                return;
            }
            showing = true;
        }
        AndroidStandIn.dialogShown(this);
    }

    @Override
    public void dismiss() {
        synchronized (this) {
            if (!showing) {
                return;
            }
            showing = false;
        }
        AndroidStandIn.dialogDismissed(this);
    }

    @Override
    public void cancel() {
        dismiss();
    }

    public synchronized boolean isShowing() {
        return showing;
    }

    /** The back key: only a cancelable dialog gives way to it. */
    public void onBackPressed() {
        if (isCancelable()) {
            cancel();
        }
    }

    /** How the dialog appears in the recorded events. */
    public String describe() {
        return "";
    }
}
