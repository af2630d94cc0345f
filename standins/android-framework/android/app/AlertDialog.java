package android.app;

import android.content.Context;
import android.content.DialogInterface;
import android.host.UiThread;

/**
 * Stand-in of Android's alert dialog with a title, a message and one positive button. Unlike
 * a device, pressing the button does not dismiss the dialog by itself: the listener decides,
 * so a test sees whether it did.
 */
public class AlertDialog extends Dialog {
    private CharSequence title;
    private CharSequence message;
    private CharSequence positiveText;
    private DialogInterface.OnClickListener positiveListener;

    protected AlertDialog(Context context) {
        super(context);
    }

    public void setTitle(CharSequence title) {
        synchronized (this) {
            this.title = title;
        }
    }

    public void setMessage(CharSequence message) {
        synchronized (this) {
            this.message = message;
        }
    }

    public synchronized String getTitleText() {
        return text(title);
    }

    public synchronized String getMessageText() {
        return text(message);
    }

    public synchronized String getPositiveButtonText() {
        return text(positiveText);
    }

    /**
     * Presses the positive button, as a user would: the listener runs on the UI thread with
     * this dialog and BUTTON_POSITIVE. Returns false when the dialog is not showing.
     */
    public boolean performPositiveClick() {
        if (!isShowing()) {
            return false;
        }
        DialogInterface.OnClickListener listener;
        synchronized (this) {
            listener = positiveListener;
        }
        if (listener != null) {
            UiThread.post(() -> listener.onClick(this, DialogInterface.BUTTON_POSITIVE));
        }
        return true;
    }

    @Override
    public String describe() {
        return "title=" + getTitleText() + ",message=" + getMessageText() + ",button=" + getPositiveButtonText()
                + ",cancelable=" + isCancelable();
    }

    /** Only the positive button exists in the stand-in. */
    public void setButton(int whichButton, CharSequence text, DialogInterface.OnClickListener listener) {
        if (whichButton != DialogInterface.BUTTON_POSITIVE) {
            throw new IllegalArgumentException("Only BUTTON_POSITIVE is supported, got " + whichButton);
        }
        synchronized (this) {
            positiveText = text;
            positiveListener = listener;
        }
    }

    private static String text(CharSequence value) {
        return value == null ? null : value.toString();
    }

    /** Builds an alert dialog; every setter returns the builder. */
    public static class Builder {
        private final Context context;
        private CharSequence title;
        private CharSequence message;
        private boolean cancelable = true;
        private CharSequence positiveText;
        private DialogInterface.OnClickListener positiveListener;

        public Builder(Context context) {
            this.context = context;
        }

        public Context getContext() {
            return context;
        }

        public Builder setTitle(CharSequence title) {
            this.title = title;
            return this;
        }

        public Builder setMessage(CharSequence message) {
            this.message = message;
            return this;
        }

        public Builder setCancelable(boolean cancelable) {
            this.cancelable = cancelable;
            return this;
        }

        public Builder setPositiveButton(CharSequence text, DialogInterface.OnClickListener listener) {
            this.positiveText = text;
            this.positiveListener = listener;
            return this;
        }

        public AlertDialog create() {
            AlertDialog dialog = new AlertDialog(context);
            dialog.setTitle(title);
            dialog.setMessage(message);
            dialog.setCancelable(cancelable);
            dialog.setButton(DialogInterface.BUTTON_POSITIVE, positiveText, positiveListener);
            return dialog;
        }

        public AlertDialog show() {
            AlertDialog dialog = create();
            dialog.show();
            return dialog;
        }
    }
}
