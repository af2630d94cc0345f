package android.content;

import android.content.res.AssetManager;
import android.content.res.Resources;

/** Stand-in of the Android context: the app's assets and resources. */
public abstract class Context {
    protected Context() {
    }

    public AssetManager getAssets() {
        return AssetManager.standIn();
    }

    public Resources getResources() {
        return Resources.standIn();
    }
}
