package android.view;

import android.content.Context;

/**
 * Stand-in of Android's view: visibility, layout parameters, the parent and whether the view
 * is attached to a window. Subclasses learn of changes through the same hooks as on Android
 * (onAttachedToWindow, onDetachedFromWindow, onVisibilityChanged, requestLayout). Like every
 * view, it is used on the UI thread only.
 */
public class View {
    public static final int VISIBLE = 0;
    public static final int INVISIBLE = 4;
    public static final int GONE = 8;

    private final Context context;
    private int visibility = VISIBLE;
    private ViewGroup.LayoutParams layoutParams;
    private ViewParent parent;
    private boolean attached;
    private int backgroundColor;

    public View(Context context) {
        this.context = context;
    }

    public final Context getContext() {
        return context;
    }

    public void setVisibility(int visibility) {
        if (visibility != VISIBLE && visibility != INVISIBLE && visibility != GONE) {
            throw new IllegalArgumentException("not a visibility: " + visibility);
        }
        if (this.visibility == visibility) {
            return;
        }
        this.visibility = visibility;
        dispatchVisibilityChanged(this, visibility);
        requestLayout();
    }

    public int getVisibility() {
        return visibility;
    }

    /** Shown on screen: attached, and this view and all its ancestors are VISIBLE. */
    public boolean isShown() {
        if (!attached || visibility != VISIBLE) {
            return false;
        }
        ViewParent p = parent;
        while (p instanceof View) {
            if (((View) p).visibility != VISIBLE) {
                return false;
            }
            p = ((View) p).parent;
        }
        return true;
    }

    public void setLayoutParams(ViewGroup.LayoutParams params) {
        if (params == null) {
            throw new NullPointerException("Layout parameters cannot be null");
        }
        layoutParams = params;
        requestLayout();
    }

    public ViewGroup.LayoutParams getLayoutParams() {
        return layoutParams;
    }

    public final ViewParent getParent() {
        return parent;
    }

    public boolean isAttachedToWindow() {
        return attached;
    }

    public void setBackgroundColor(int color) {
        backgroundColor = color;
    }

    /** Not Android API: the colour last given to {@link #setBackgroundColor(int)}. */
    public int getBackgroundColorValue() {
        return backgroundColor;
    }

    /** The stand-in lays out at once; views that draw natively re-place themselves here. */
    public void requestLayout() {
    }

    protected void onAttachedToWindow() {
    }

    protected void onDetachedFromWindow() {
    }

    protected void onVisibilityChanged(View changedView, int visibility) {
    }

    /** Not Android API: makes this view the content root of an activity's window. */
    public final void attachAsWindowContent() {
        dispatchAttachedToWindow();
    }

    void assignParent(ViewParent newParent) {
        if (newParent != null && parent != null) {
            throw new IllegalStateException("The specified child already has a parent. "
                    + "Call removeView() on the child's parent first.");
        }
        parent = newParent;
    }

    void dispatchAttachedToWindow() {
        if (!attached) {
            attached = true;
            onAttachedToWindow();
        }
    }

    void dispatchDetachedFromWindow() {
        if (attached) {
            attached = false;
            onDetachedFromWindow();
        }
    }

    void dispatchVisibilityChanged(View changedView, int newVisibility) {
        onVisibilityChanged(changedView, newVisibility);
    }
}
