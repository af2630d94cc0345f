package android.content;

/** Stand-in of Android's dialog interface. */
public interface DialogInterface {
    int BUTTON_POSITIVE = -1;
    int BUTTON_NEGATIVE = -2;
    int BUTTON_NEUTRAL = -3;

    void cancel();

    void dismiss();

    /** Called when a button of the dialog is pressed, on the UI thread. */
    interface OnClickListener {
        void onClick(DialogInterface dialog, int which);
    }
}
