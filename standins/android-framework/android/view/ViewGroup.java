package android.view;

import android.content.Context;
import java.util.ArrayList;
import java.util.List;

/** Stand-in of Android's view group: children in order, with their layout parameters. */
public abstract class ViewGroup extends View implements ViewParent {
    private final List<View> children = new ArrayList<>();

    public ViewGroup(Context context) {
        super(context);
    }

    public void addView(View child) {
        ViewGroup.LayoutParams params = child.getLayoutParams();
        addView(child, params != null ? params : generateDefaultLayoutParams());
    }

    public void addView(View child, ViewGroup.LayoutParams params) {
        if (child == null) {
            throw new IllegalArgumentException("Cannot add a null child view to a ViewGroup");
        }
        if (params == null) {
            throw new NullPointerException("Layout parameters cannot be null");
        }
        child.assignParent(this);
        children.add(child);
        child.setLayoutParams(params);
        if (isAttachedToWindow()) {
            child.dispatchAttachedToWindow();
        }
    }

    public void removeView(View view) {
        if (children.remove(view)) {
            view.dispatchDetachedFromWindow();
            view.assignParent(null);
        }
    }

    public int getChildCount() {
        return children.size();
    }

    public View getChildAt(int index) {
        return index >= 0 && index < children.size() ? children.get(index) : null;
    }

    protected ViewGroup.LayoutParams generateDefaultLayoutParams() {
        return new LayoutParams(LayoutParams.WRAP_CONTENT, LayoutParams.WRAP_CONTENT);
    }

    @Override
    public void requestLayout() {
        for (View child : new ArrayList<>(children)) {
            child.requestLayout();
        }
    }

    @Override
    void dispatchAttachedToWindow() {
        super.dispatchAttachedToWindow();
        for (View child : new ArrayList<>(children)) {
            child.dispatchAttachedToWindow();
        }
    }

    @Override
    void dispatchDetachedFromWindow() {
        for (View child : new ArrayList<>(children)) {
            child.dispatchDetachedFromWindow();
        }
        super.dispatchDetachedFromWindow();
    }

    @Override
    void dispatchVisibilityChanged(View changedView, int newVisibility) {
        super.dispatchVisibilityChanged(changedView, newVisibility);
        for (View child : new ArrayList<>(children)) {
            child.dispatchVisibilityChanged(changedView, newVisibility);
        }
    }

    /** How big a child wants to be. */
    public static class LayoutParams {
        public static final int MATCH_PARENT = -1;
        public static final int WRAP_CONTENT = -2;

        public int width;
        public int height;

        public LayoutParams(int width, int height) {
            this.width = width;
            this.height = height;
        }

        public LayoutParams(LayoutParams source) {
            this(source.width, source.height);
        }
    }

    /** Layout parameters with margins. */
    public static class MarginLayoutParams extends LayoutParams {
        public int leftMargin;
        public int topMargin;
        public int rightMargin;
        public int bottomMargin;

        public MarginLayoutParams(int width, int height) {
            super(width, height);
        }

        public MarginLayoutParams(LayoutParams source) {
            super(source);
        }

        public void setMargins(int left, int top, int right, int bottom) {
            leftMargin = left;
            topMargin = top;
            rightMargin = right;
            bottomMargin = bottom;
        }
    }
}
