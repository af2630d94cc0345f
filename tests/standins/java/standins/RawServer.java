package standins;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.nio.charset.StandardCharsets;
import java.util.concurrent.Semaphore;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * A loopback server that writes the same raw bytes as each answer, to show how the client
 * copes with how a server frames its answers and when it closes its connections.
 */
final class RawServer implements AutoCloseable {
    private final ServerSocket socket;
    private final AtomicInteger connections = new AtomicInteger();
    private final Semaphore closed = new Semaphore(0);

    /** `closeAfterAnswer`: the server closes each connection once it has answered, unannounced. */
    RawServer(String answer, boolean closeAfterAnswer) throws IOException {
        socket = new ServerSocket(0, 50, InetAddress.getLoopbackAddress());
        byte[] bytes = answer.getBytes(StandardCharsets.UTF_8);
        Thread acceptor = new Thread(() -> {
            while (!socket.isClosed()) {
                try {
                    Socket connection = socket.accept();
                    connections.incrementAndGet();
                    Thread serve = new Thread(() -> serve(connection, bytes, closeAfterAnswer));
                    serve.setDaemon(true);
                    serve.start();
                } catch (IOException closed) {
                    return;
                }
            }
        });
        acceptor.setDaemon(true);
        acceptor.start();
    }

    String url() {
        return "http://127.0.0.1:" + socket.getLocalPort();
    }

    int connections() {
        return connections.get();
    }

    /** Waits until the server has closed one more connection. */
    void awaitClosed() throws InterruptedException {
        Check.isTrue(closed.tryAcquire(10, TimeUnit.SECONDS), "the server closed a connection");
    }

    @Override
    public void close() throws IOException {
        socket.close();
    }

    private void serve(Socket connection, byte[] answer, boolean closeAfterAnswer) {
        try (connection) {
            InputStream in = connection.getInputStream();
            while (readRequest(in)) {
                connection.getOutputStream().write(answer);
                connection.getOutputStream().flush();
                if (closeAfterAnswer) {
                    return;
                }
            }
        } catch (IOException gone) {
            // the client went away
        } finally {
            closed.release();
        }
    }

    /** Reads one request's head and its Content-Length body; false at the end of the stream. */
    private static boolean readRequest(InputStream in) throws IOException {
        ByteArrayOutputStream head = new ByteArrayOutputStream();
        while (!head.toString(StandardCharsets.ISO_8859_1).endsWith("\r\n\r\n")) {
            int b = in.read();
            if (b < 0) {
                return false;
            }
            head.write(b);
        }
        int length = 0;
        for (String line : head.toString(StandardCharsets.ISO_8859_1).split("\r\n")) {
            if (line.toLowerCase().startsWith("content-length:")) {
                length = Integer.parseInt(line.substring(15).trim());
            }
        }
        return in.readNBytes(length).length == length;
    }
}
