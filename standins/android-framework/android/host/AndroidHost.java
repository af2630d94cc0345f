package android.host;

import android.app.Activity;
import android.app.AlertDialog;

/**
 * Draws what the Android stand-ins show. The desktop host sets its own through
 * {@link AndroidStandIn#setHost}; calls may come from any thread, so a host that draws hops
 * to its own thread. The dialog's texts and flag are read from the dialog; the host presses
 * its button with {@link AlertDialog#performPositiveClick()} and passes a back/close request
 * to {@link AlertDialog#onBackPressed()}.
 */
public interface AndroidHost {
    void showToast(String text, int duration);

    void showDialog(AlertDialog dialog);

    void dismissDialog(AlertDialog dialog);

    /** The activity asked to finish: the host quits. */
    void finishActivity(Activity activity);
}
