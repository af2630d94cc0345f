package games.qavo.sdk.sandbox;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.net.InetSocketAddress;
import java.net.URI;
import java.nio.ByteBuffer;
import java.nio.channels.SocketChannel;
import java.nio.charset.StandardCharsets;
import java.util.Locale;

/**
 * One kept-alive HTTP/1.1 connection to the sandbox, used by one thread at a time with blocking
 * reads and writes: a loopback exchange then costs the server's time and little more, with no
 * hand-off to a selector or another thread.
 */
final class SandboxConnection implements AutoCloseable {
    private static final int MAX_LINE = 16 * 1024;
    private static final int MAX_HEADERS = 100;

    /** Status and body of one answer. */
    static final class Answer {
        final int status;
        final String body;

        Answer(int status, String body) {
            this.status = status;
            this.body = body;
        }
    }

    final String authority;
    private final SocketChannel channel;
    private final InputStream in;
    private final byte[] buffer = new byte[8192];
    private final ByteBuffer probe = ByteBuffer.allocate(1);
    private int position;
    private int limit;
    private boolean reusable;

    private SandboxConnection(String authority, SocketChannel channel) throws IOException {
        this.authority = authority;
        this.channel = channel;
        this.in = channel.socket().getInputStream();
    }

    static SandboxConnection open(URI address, int connectTimeoutMs, int readTimeoutMs) throws IOException {
        int port = address.getPort() < 0 ? 80 : address.getPort();
        SocketChannel channel = SocketChannel.open();
        try {
            channel.socket().setTcpNoDelay(true);
            channel.socket().setSoTimeout(readTimeoutMs);
            channel.socket().connect(new InetSocketAddress(address.getHost(), port), connectTimeoutMs);
            return new SandboxConnection(address.getRawAuthority(), channel);
        } catch (IOException | RuntimeException failure) {
            channel.close();
            throw failure;
        }
    }

    /**
     * Whether a request may go on this connection: the last answer was read whole, nothing
     * more came, and the server has not closed it meanwhile (an idle kept-alive connection is
     * closed by the server after a while).
     */
    boolean isReusable() {
        if (!reusable || position < limit) {
            return false;
        }
        try {
            channel.configureBlocking(false);
            probe.clear();
            int read = channel.read(probe);
            channel.configureBlocking(true);
            return read == 0;
        } catch (IOException closed) {
            return false;
        }
    }

    Answer post(String target, byte[] body) throws IOException {
        reusable = false;
        String head = "POST " + target + " HTTP/1.1\r\nHost: " + authority
                + "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " + body.length + "\r\n\r\n";
        byte[] headBytes = head.getBytes(StandardCharsets.ISO_8859_1);
        ByteBuffer request = ByteBuffer.allocate(headBytes.length + body.length).put(headBytes).put(body).flip();
        while (request.hasRemaining()) {
            channel.write(request);
        }
        while (true) {
            String statusLine = readLine(true);
            int status = parseStatus(statusLine);
            long length = -1;
            boolean chunked = false;
            boolean close = false;
            for (int count = 0;; count++) {
                String line = readLine(false);
                if (line.isEmpty()) {
                    break;
                }
                if (count == MAX_HEADERS) {
                    throw new IOException("Too many header lines in the answer");
                }
                // Only the three fields that matter are looked at further (lower-casing every
                // field costs an interpreted VM more than the exchange itself).
                int colon = line.indexOf(':');
                String name = colon < 0 ? line : line.substring(0, colon).trim();
                if (name.equalsIgnoreCase("content-length")) {
                    length = parseLength(fieldValue(line, colon));
                } else if (name.equalsIgnoreCase("transfer-encoding")) {
                    chunked = fieldValue(line, colon).endsWith("chunked");
                } else if (name.equalsIgnoreCase("connection")) {
                    close = fieldValue(line, colon).contains("close");
                }
            }
            if (status >= 100 && status < 200) {
                continue;  // an interim answer; the final one follows
            }
            byte[] bytes;
            if (status == 204 || status == 304) {
                bytes = new byte[0];
            } else if (chunked) {
                bytes = readChunked();
            } else if (length >= 0) {
                bytes = readExactly(length);
            } else {
                bytes = readToEnd();
                close = true;
            }
            reusable = !close;
            return new Answer(status, new String(bytes, StandardCharsets.UTF_8));
        }
    }

    @Override
    public void close() {
        try {
            channel.close();
        } catch (IOException ignored) {
            // nothing is left to release
        }
    }

    private static String fieldValue(String line, int colon) {
        return colon < 0 ? "" : line.substring(colon + 1).trim().toLowerCase(Locale.ROOT);
    }

    private static int parseStatus(String line) throws IOException {
        // "HTTP/1.1 200 OK"
        if (line.startsWith("HTTP/1.") && line.length() >= 12 && line.charAt(8) == ' ') {
            try {
                return Integer.parseInt(line.substring(9, 12));
            } catch (NumberFormatException notANumber) {
                // falls through to the error below
            }
        }
        throw new IOException("Not an HTTP/1.1 status line: " + line);
    }

    private static long parseLength(String value) throws IOException {
        try {
            long length = Long.parseLong(value);
            if (length >= 0 && length <= Integer.MAX_VALUE) {
                return length;
            }
        } catch (NumberFormatException notANumber) {
            // falls through to the error below
        }
        throw new IOException("Bad Content-Length in the answer: " + value);
    }

    private byte[] readChunked() throws IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        while (true) {
            String line = readLine(false);
            int end = line.indexOf(';');
            long size;
            try {
                size = Long.parseLong((end < 0 ? line : line.substring(0, end)).trim(), 16);
            } catch (NumberFormatException notANumber) {
                throw new IOException("Bad chunk size in the answer: " + line);
            }
            if (size < 0 || size > Integer.MAX_VALUE - out.size()) {
                throw new IOException("Bad chunk size in the answer: " + line);
            }
            if (size == 0) {
                while (!readLine(false).isEmpty()) {
                    // trailer fields are not used
                }
                return out.toByteArray();
            }
            out.write(readExactly(size));
            readLine(false);
        }
    }

    private byte[] readExactly(long length) throws IOException {
        byte[] out = new byte[(int) length];
        int done = 0;
        while (done < out.length) {
            if (position == limit && !fill()) {
                throw new IOException("The connection closed before the whole answer came");
            }
            int n = Math.min(limit - position, out.length - done);
            System.arraycopy(buffer, position, out, done, n);
            position += n;
            done += n;
        }
        return out;
    }

    private byte[] readToEnd() throws IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        while (position < limit || fill()) {
            out.write(buffer, position, limit - position);
            position = limit;
        }
        return out.toByteArray();
    }

    /**
     * One line without its CRLF (a bare LF ends it too), as ISO-8859-1. A line within the
     * buffer (the usual case) becomes a string at once, not a character at a time.
     */
    private String readLine(boolean first) throws IOException {
        StringBuilder line = null;
        boolean any = false;
        while (true) {
            if (position == limit && !fill()) {
                // The server closed without a byte: the text a dropped connection has always given.
                throw new IOException(first && !any ? "HTTP/1.1 header parser received no bytes"
                                                    : "The connection closed in the middle of the answer's header");
            }
            any = true;
            int start = position;
            int end = start;
            while (end < limit && buffer[end] != '\n') {
                end++;
            }
            int had = line == null ? 0 : line.length();
            if (had + (end - start) > MAX_LINE) {
                throw new IOException("A header line of the answer is too long");
            }
            String part = new String(buffer, start, end - start, StandardCharsets.ISO_8859_1);
            if (end == limit) {
                position = limit;
                line = line == null ? new StringBuilder(part) : line.append(part);
                continue;
            }
            position = end + 1;
            String whole = line == null ? part : line.append(part).toString();
            int length = whole.length();
            return length > 0 && whole.charAt(length - 1) == '\r' ? whole.substring(0, length - 1) : whole;
        }
    }

    private boolean fill() throws IOException {
        int n = in.read(buffer);
        if (n <= 0) {
            return false;
        }
        position = 0;
        limit = n;
        return true;
    }
}
