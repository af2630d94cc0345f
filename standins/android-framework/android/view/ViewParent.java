package android.view;

/** Stand-in of Android's view parent: what holds a view. */
public interface ViewParent {
    ViewParent getParent();

    void requestLayout();
}
