package engine;

import android.app.Activity;

/** The engine's player: the host sets the activity it runs in. */
public final class Player {
    public static Activity currentActivity;

    private Player() {
    }
}
