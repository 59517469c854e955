package standin;

/** Loads the client library named by the property "tidecrest.library", once. */
public final class NativeLibrary {
    private static boolean loaded;

    private NativeLibrary() {}

    public static synchronized void load() {
        String path = System.getProperty("tidecrest.library");
        if (!loaded && path != null) {
            System.load(path);
            loaded = true;
        }
    }
}
