package android.net;

/**
 * Stand-in of Android's immutable URI reference. As on Android, parsing never fails: the
 * parts are read leniently from the text, which {@link #toString()} gives back unchanged.
 */
public abstract class Uri implements Comparable<Uri> {
    Uri() {
    }

    public static Uri parse(String uriString) {
        if (uriString == null) {
            throw new NullPointerException("uriString");
        }
        return new StringUri(uriString);
    }

    /** The scheme before the first ':' (lenient, as Android's), or null for a relative reference. */
    public abstract String getScheme();

    /** The host of a hierarchical URI ("//host:port/..."), or null. */
    public abstract String getHost();

    /** The port, or -1 when none is given. */
    public abstract int getPort();

    public abstract String getPath();

    @Override
    public abstract String toString();

    @Override
    public boolean equals(Object other) {
        return other instanceof Uri && toString().equals(other.toString());
    }

    @Override
    public int hashCode() {
        return toString().hashCode();
    }

    @Override
    public int compareTo(Uri other) {
        return toString().compareTo(other.toString());
    }

    private static final class StringUri extends Uri {
        private final String text;

        StringUri(String text) {
            this.text = text;
        }

        @Override
        public String getScheme() {
            int colon = text.indexOf(':');
            if (colon <= 0) {
                return null;
            }
            for (int i = 0; i < colon; i++) {
                char c = text.charAt(i);
                if (c == '/' || c == '?' || c == '#') {
                    return null;
                }
            }
            return text.substring(0, colon);
        }

        private String authority() {
            String scheme = getScheme();
            int start = scheme == null ? 0 : scheme.length() + 1;
            if (!text.startsWith("//", start)) {
                return null;
            }
            start += 2;
            int end = start;
            while (end < text.length() && "/?#".indexOf(text.charAt(end)) < 0) {
                end++;
            }
            return text.substring(start, end);
        }

        @Override
        public String getHost() {
            String authority = authority();
            if (authority == null) {
                return null;
            }
            authority = authority.substring(authority.lastIndexOf('@') + 1);
            int colon = authority.lastIndexOf(':');
            String host = colon >= 0 && authority.indexOf(']', colon) < 0 ? authority.substring(0, colon) : authority;
            return host.isEmpty() ? null : host;
        }

        @Override
        public int getPort() {
            String authority = authority();
            if (authority == null) {
                return -1;
            }
            authority = authority.substring(authority.lastIndexOf('@') + 1);
            int colon = authority.lastIndexOf(':');
            if (colon < 0 || authority.indexOf(']', colon) >= 0) {
                return -1;
            }
            try {
                return Integer.parseInt(authority.substring(colon + 1));
            } catch (NumberFormatException e) {
                return -1;
            }
        }

        @Override
        public String getPath() {
            String scheme = getScheme();
            int start = scheme == null ? 0 : scheme.length() + 1;
            String authority = authority();
            if (authority != null) {
                start += 2 + authority.length();
            }
            int end = start;
            while (end < text.length() && "?#".indexOf(text.charAt(end)) < 0) {
                end++;
            }
            return text.substring(start, end);
        }

        @Override
        public String toString() {
            return text;
        }
    }
}
