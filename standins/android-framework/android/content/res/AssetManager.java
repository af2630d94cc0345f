package android.content.res;

import java.io.FileInputStream;
import java.io.FileNotFoundException;
import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Path;
import java.nio.file.Paths;

/**
 * Stand-in of Android's asset manager: the app's assets are the files of the folder named by
 * the system property "qavo.assets.dir" (none: no assets).
 */
public final class AssetManager {
    private static final AssetManager STAND_IN = new AssetManager();

    private AssetManager() {
    }

    /** Not Android API: the one asset manager of the stand-ins. */
    public static AssetManager standIn() {
        return STAND_IN;
    }

    /** Opens an asset by its path inside the assets; FileNotFoundException when there is none. */
    public InputStream open(String fileName) throws IOException {
        String dir = System.getProperty("qavo.assets.dir");
        if (dir == null || fileName == null || fileName.startsWith("/") || fileName.contains("..")) {
            throw new FileNotFoundException(String.valueOf(fileName));
        }
        Path path = Paths.get(dir, fileName);
        return new FileInputStream(path.toFile());
    }
}
