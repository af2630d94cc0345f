package games.qavo.sdk.sandbox;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.net.InetSocketAddress;
import java.net.URI;
import java.nio.ByteBuffer;
import java.nio.channels.SocketChannel;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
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
    // The answer's bytes as read; a header line is parsed where it lies, without a string of
    // its own (an interpreted VM pays for each call, not for each array read).
    private byte[] buffer = new byte[8192];
    private int position;
    private int limit;
    // Direct, so that a write or a probe goes straight to the socket instead of through a
    // temporary direct copy the channel would make of a heap buffer.
    private ByteBuffer out = ByteBuffer.allocateDirect(8192);
    private final ByteBuffer probe = ByteBuffer.allocateDirect(1);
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

    /** One request and its answer; a {@code requestId} other than 0 goes with it as its header. */
    Answer post(String target, byte[] body, long requestId) throws IOException {
        reusable = false;
        String head = "POST " + target + " HTTP/1.1\r\nHost: " + authority
                + "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " + body.length
                + (requestId == 0 ? "" : "\r\n" + StandIn.REQUEST_ID_HEADER + ": " + requestId) + "\r\n\r\n";
        byte[] headBytes = head.getBytes(StandardCharsets.ISO_8859_1);
        int size = headBytes.length + body.length;
        if (out.capacity() < size) {
            out = ByteBuffer.allocateDirect(Integer.highestOneBit(size) << 1);
        }
        out.clear();
        out.put(headBytes).put(body).flip();
        while (out.hasRemaining()) {
            channel.write(out);
        }
        while (true) {
            int status = parseStatus(lineEnd(true));
            long length = -1;
            boolean chunked = false;
            boolean close = false;
            for (int count = 0;; count++) {
                int end = lineEnd(false);
                int start = position;
                position = end + 1;
                int stop = withoutCr(start, end);
                if (stop == start) {
                    break;
                }
                if (count == MAX_HEADERS) {
                    throw new IOException("Too many header lines in the answer");
                }
                // Only the three fields that matter are looked at further.
                int colon = indexOf(':', start, stop);
                int nameEnd = colon < 0 ? stop : colon;
                if (isName(CONTENT_LENGTH, start, nameEnd)) {
                    length = parseLength(fieldValue(colon, stop));
                } else if (isName(TRANSFER_ENCODING, start, nameEnd)) {
                    chunked = fieldValue(colon, stop).endsWith("chunked");
                } else if (isName(CONNECTION, start, nameEnd)) {
                    close = fieldValue(colon, stop).contains("close");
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

    private static final byte[] CONTENT_LENGTH = "content-length".getBytes(StandardCharsets.ISO_8859_1);
    private static final byte[] TRANSFER_ENCODING = "transfer-encoding".getBytes(StandardCharsets.ISO_8859_1);
    private static final byte[] CONNECTION = "connection".getBytes(StandardCharsets.ISO_8859_1);
    private static final byte[] HTTP_1 = "HTTP/1.".getBytes(StandardCharsets.ISO_8859_1);

    private int indexOf(char c, int from, int to) {
        for (int i = from; i < to; i++) {
            if (buffer[i] == c) {
                return i;
            }
        }
        return -1;
    }

    /** Whether buffer[start, end), less the spaces around it, is `lowerName` in any case. */
    private boolean isName(byte[] lowerName, int start, int end) {
        while (start < end && (buffer[start] & 0xff) <= ' ') {
            start++;
        }
        while (end > start && (buffer[end - 1] & 0xff) <= ' ') {
            end--;
        }
        if (end - start != lowerName.length) {
            return false;
        }
        for (int i = 0; i < lowerName.length; i++) {
            int b = buffer[start + i];
            if (b != lowerName[i] && (b < 'A' || b > 'Z' || b + ('a' - 'A') != lowerName[i])) {
                return false;
            }
        }
        return true;
    }

    private String fieldValue(int colon, int stop) {
        return colon < 0 ? ""
                         : new String(buffer, colon + 1, stop - colon - 1, StandardCharsets.ISO_8859_1).trim()
                                   .toLowerCase(Locale.ROOT);
    }

    /** The status of the line ending at `end` ("HTTP/1.1 200 OK"), which it consumes. */
    private int parseStatus(int end) throws IOException {
        int start = position;
        position = end + 1;
        int stop = withoutCr(start, end);
        if (stop - start >= 12 && buffer[start + 8] == ' ' && startsWithHttp1(start)) {
            int status = 0;
            for (int i = start + 9; i < start + 12; i++) {
                int digit = buffer[i] - '0';
                if (digit < 0 || digit > 9) {
                    status = -1;
                    break;
                }
                status = status * 10 + digit;
            }
            if (status >= 0) {
                return status;
            }
        }
        throw new IOException("Not an HTTP/1.1 status line: "
                + new String(buffer, start, stop - start, StandardCharsets.ISO_8859_1));
    }

    private boolean startsWithHttp1(int start) {
        for (int i = 0; i < HTTP_1.length; i++) {
            if (buffer[start + i] != HTTP_1[i]) {
                return false;
            }
        }
        return true;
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
            String line = readLine();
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
                while (!readLine().isEmpty()) {
                    // trailer fields are not used
                }
                return out.toByteArray();
            }
            out.write(readExactly(size));
            readLine();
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

    /** Where the line from `start` to its LF at `end` stops without a CR before that LF. */
    private int withoutCr(int start, int end) {
        return end > start && buffer[end - 1] == '\r' ? end - 1 : end;
    }

    /** One line without its CRLF (a bare LF ends it too), as ISO-8859-1. */
    private String readLine() throws IOException {
        int end = lineEnd(false);
        int start = position;
        position = end + 1;
        int stop = withoutCr(start, end);
        return new String(buffer, start, stop - start, StandardCharsets.ISO_8859_1);
    }

    /**
     * Where the line at `position` ends (the index of its LF), reading more as needed: the
     * whole line is then in `buffer`, from `position`.
     */
    private int lineEnd(boolean first) throws IOException {
        int scanned = position;
        while (true) {
            int end = scanned;
            while (end < limit && buffer[end] != '\n') {
                end++;
            }
            if (end - position > MAX_LINE) {
                throw new IOException("A header line of the answer is too long");
            }
            if (end < limit) {
                return end;
            }
            // Room for more of the line: it moves to the front, and the buffer grows for a long one.
            int had = limit - position;
            if (position > 0) {
                System.arraycopy(buffer, position, buffer, 0, had);
                position = 0;
                limit = had;
            }
            if (limit == buffer.length) {
                buffer = Arrays.copyOf(buffer, buffer.length * 2);
            }
            scanned = limit;
            int n = in.read(buffer, limit, buffer.length - limit);
            if (n <= 0) {
                // The server closed without a byte: the text a dropped connection has always given.
                throw new IOException(first && had == 0 ? "HTTP/1.1 header parser received no bytes"
                                                        : "The connection closed in the middle of the answer's header");
            }
            limit += n;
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
