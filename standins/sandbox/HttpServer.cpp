/*
 * Runs an HTTP/1.1 server in which one transport thread does the socket work and a pool of workers
 * runs the handlers that are not quick. A Session reads and parses a request, asks the settings'
 * route callback what to do with it, runs the handler on the spot or in the pool and writes the
 * answer. After that it reads the next request, closes, or stays open as an event stream.
 * Sessions, timers and byte counts belong to the transport thread and have no lock, so Broadcast,
 * RunAfter and finished workers post their work to that thread.
 */
#include "sandbox/HttpServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/file.hpp>
#include <boost/beast/http/basic_file_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/serializer.hpp>
#include <boost/beast/http/write.hpp>

#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "sandbox/RequestParser.h"

namespace Sandbox {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using ErrorCode = boost::system::error_code;

constexpr std::size_t READ_CHUNK = 64 * 1024;
constexpr std::size_t MAX_STREAM_BACKLOG = 1 << 20;  // unsent event bytes before a stream is cut
constexpr auto KEEP_ALIVE_COMMENT = std::chrono::seconds(15);
// After refusing a request the rest of it is read and thrown away for a while, so that the
// client sees the answer instead of a reset; never for longer than this.
constexpr auto LINGER = std::chrono::seconds(2);
constexpr auto ACCEPT_RETRY = std::chrono::milliseconds(50);  // out of descriptors
// What a file answer holds in memory while it is sent: the file body's read buffer.
constexpr std::size_t FILE_BUFFER = 4096;

Clock::duration Ms(int ms) {
    return std::chrono::milliseconds(ms);
}

// One server-sent event: Frame(7, "x") gives "id: 7", "data: x" and the blank line that ends the
// event. The data must be a single line, since a line break would end its field.
std::string Frame(std::uint64_t seq, const std::string& data) {
    return "id: " + std::to_string(seq) + "\ndata: " + data + "\n\n";
}

// A part of a file, for Beast's file body: it sees the part as the whole file.
class FilePartFile {
public:
    // Sizes and positions are relative to the part. For 500 bytes from offset 9500, size gives
    // 500, pos is 0 right after Open, and seek(0) goes to byte 9500.
    bool is_open() const { return m_file.is_open(); }
    void close(ErrorCode& error) { m_file.close(error); }
    void open(char const* path, beast::file_mode mode, ErrorCode& error) { m_file.open(path, mode, error); }
    std::uint64_t size(ErrorCode& error) const {
        error = {};
        return m_length;
    }
    std::uint64_t pos(ErrorCode& error) const { return m_file.pos(error) - m_offset; }
    void seek(std::uint64_t offset, ErrorCode& error) { m_file.seek(m_offset + offset, error); }
    std::size_t read(void* buffer, std::size_t n, ErrorCode& error) { return m_file.read(buffer, n, error); }
    // Beast's file interface asks for a write function, but answers are only read from disk, so
    // this one reports an error.
    std::size_t write(void const*, std::size_t, ErrorCode& error) {
        error = make_error_code(boost::system::errc::operation_not_supported);
        return 0;
    }

    // Leaves the file positioned at the part's first byte. False means that the file could not be
    // opened or the position not reached.
    bool Open(const FilePart& part) {
        ErrorCode error;
        m_file.open(part.path.c_str(), beast::file_mode::scan, error);
        m_offset = part.offset;
        m_length = part.length;
        if (!error) {
            m_file.seek(m_offset, error);
        }
        return !error;
    }

private:
    beast::file m_file;
    std::uint64_t m_offset = 0;
    std::uint64_t m_length = 0;
};

using FileBody = http::basic_file_body<FilePartFile>;

}  // namespace

// The working half of HttpServer, which only forwards to it. It owns the acceptor, the io_context
// with its single thread, the worker pool and the open sessions. Handlers posted to m_io run one
// at a time, and that is what protects the members that have no mutex.
class HttpServer::Loop {
public:
    explicit Loop(Settings settings)
        : m_settings(std::move(settings)),
          m_acceptor(m_io),
          m_acceptRetry(m_io),
          m_work(asio::make_work_guard(m_io)),
          m_pool(static_cast<std::size_t>(std::max(1, m_settings.workers))) {
        // Bind runs before the thread starts, so a failure to listen is thrown to whoever creates
        // the server. The first accept is queued before the thread starts as well.
        Bind();
        Accept();
        m_thread = std::thread([this] { m_io.run(); });
    }

    ~Loop() { Stop(); }

    int Port() const { return m_port; }

    void Stop();

    void Broadcast(std::uint64_t seq, std::string frame) {
        asio::post(m_io, [this, seq, frame = std::move(frame)] { SendToStreams(seq, frame); });
    }

    // Runs the task on the transport thread, so a task that blocks holds up every connection. A
    // negative delay counts as 0. Stop cancels the timers, and tasks still waiting then are not
    // run.
    void RunAfter(int delayMs, std::function<void()> task) {
        asio::post(m_io, [this, delayMs, task = std::move(task)]() mutable {
            const auto id = m_nextTimer++;
            auto timer = std::make_unique<asio::steady_timer>(m_io, std::chrono::milliseconds(std::max(0, delayMs)));
            // The reference is taken because the map owns the timer from the next line on; the
            // timer must stay alive until its wait ends.
            auto& waiting = *timer;
            m_timers.emplace(id, std::move(timer));
            waiting.async_wait([this, id, task = std::move(task)](const ErrorCode& error) {
                m_timers.erase(id);
                if (!error) {
                    task();
                }
            });
        });
    }

    Counters Stats() const {
        std::lock_guard lock(m_statsMutex);
        return m_stats;
    }

private:
    class Session;
    friend class Session;

    // The counter is chosen by a pointer to member. The lock is needed because Stats may be called
    // from other threads.
    void Count(std::uint64_t Counters::*counter) {
        std::lock_guard lock(m_statsMutex);
        ++(m_stats.*counter);
    }

    void Bind() {
        const auto where = m_settings.host + ":" + std::to_string(m_settings.port);
        ErrorCode error;
        const auto address = asio::ip::make_address_v4(m_settings.host, error);
        if (error) {
            throw std::runtime_error("Cannot listen on " + where);
        }
        const tcp::endpoint endpoint(address, static_cast<std::uint16_t>(m_settings.port));
        m_acceptor.open(endpoint.protocol(), error);
        if (error) {
            throw std::runtime_error("Cannot create a socket");
        }
        // Address reuse lets a restarted server bind at once; no port sharing with another server.
        m_acceptor.set_option(tcp::acceptor::reuse_address(true), error);
        m_acceptor.bind(endpoint, error);
        if (!error) {
            m_acceptor.listen(asio::socket_base::max_listen_connections, error);
        }
        if (error) {
            throw std::runtime_error("Cannot listen on " + where);
        }
        // Read back from the socket, because with port 0 the system chooses a free port.
        m_port = m_acceptor.local_endpoint().port();
    }

    void Accept() {
        m_acceptor.async_accept([this](const ErrorCode& error, tcp::socket socket) {
            if (error == asio::error::operation_aborted || !m_acceptor.is_open()) {
                return;
            }
            // Accepting again at once would fail again at once and keep the thread busy, so the
            // next try waits 50 ms.
            if (error) {
                m_acceptRetry.expires_after(ACCEPT_RETRY);
                m_acceptRetry.async_wait([this](const ErrorCode& waited) {
                    if (!waited) {
                        Accept();
                    }
                });
                return;
            }
            Accepted(std::move(socket));
            Accept();
        });
    }

    void Accepted(tcp::socket socket);
    bool MakeRoom(const std::string& address);
    void HoldAnswer(Session& writer, std::size_t bytes);
    void SendToStreams(std::uint64_t seq, const std::string& data);

    // Runs on the transport thread for quick handlers and on a worker for the others. A
    // std::exception becomes a 500 answer, so it does not escape into the thread that runs the
    // handler.
    HttpResponse Handle(const HttpRequest& request, const Handler& handler) {
        try {
            return handler(request);
        } catch (const std::exception&) {
            return m_settings.errorAnswer(500, "Internal error");
        }
    }

    void Submit(std::uint64_t id, HttpRequest request, Handler handler);

    std::shared_ptr<Session> Find(std::uint64_t id) {
        const auto it = m_sessions.find(id);
        return it == m_sessions.end() ? nullptr : it->second;
    }

    Settings m_settings;
    asio::io_context m_io{1};
    tcp::acceptor m_acceptor;
    asio::steady_timer m_acceptRetry;
    // The RunAfter tasks' timers, touched on the transport's thread only.
    std::unordered_map<std::uint64_t, std::unique_ptr<asio::steady_timer>> m_timers;
    std::uint64_t m_nextTimer = 1;
    // Keeps m_io.run() from returning while there is nothing to do; Stop releases it.
    asio::executor_work_guard<asio::io_context::executor_type> m_work;
    asio::thread_pool m_pool;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_stopMutex;

    // The transport thread's own.
    std::unordered_map<std::uint64_t, std::shared_ptr<Session>> m_sessions;
    std::unordered_map<std::string, int> m_perClient;
    std::uint64_t m_nextId = 1;
    int m_streams = 0;
    std::size_t m_answerBytes = 0;  // held by answers being written
    // One read buffer for every connection: each read is done at once when its socket is ready.
    std::vector<char> m_readBuffer = std::vector<char>(READ_CHUNK);

    mutable std::mutex m_statsMutex;
    Counters m_stats;
};

// One connection, used on the transport thread only. The stages run from Reading through Waiting
// to Writing and back to Reading, or end in Streaming or Lingering. Each asynchronous callback
// holds a shared_ptr to the session, so it stays alive after Close until the last callback has
// run; callbacks therefore check m_closed before they go on.
class HttpServer::Loop::Session : public std::enable_shared_from_this<Session> {
public:
    enum class Stage { Reading, Waiting, Writing, Streaming, Lingering };

    Session(Loop& loop, tcp::socket socket, std::string peer, std::uint64_t id)
        : m_loop(loop),
          m_socket(std::move(socket)),
          m_timer(loop.m_io),
          m_peer(std::move(peer)),
          m_id(id),
          m_parser(loop.m_settings.limits) {}

    std::uint64_t Id() const { return m_id; }
    const std::string& Peer() const { return m_peer; }
    Stage CurrentStage() const { return m_stage; }
    std::size_t Held() const { return m_held; }
    void Hold(std::size_t bytes) { m_held += bytes; }
    // When it last got on: a request's first byte (or the start of the wait for one), or an
    // answer's last bytes taken by the client.
    Clock::time_point Progress() const {
        // Taking the time of the first byte means that a client sending its request in tiny pieces
        // does not appear to make progress.
        return m_stage == Stage::Reading && m_requestStarted ? m_requestStart : m_progress;
    }

    void Start() {
        ErrorCode ignored;
        m_socket.set_option(tcp::no_delay(true), ignored);
        m_socket.non_blocking(true, ignored);
        StartReading();
    }

    // Can be called more than once; only the first call counts. It gives back everything the
    // session was counted for: its held bytes, its stream slot and its place under the client's
    // address.
    void Close() {
        if (m_closed) {
            return;
        }
        m_closed = true;
        ErrorCode ignored;
        m_socket.close(ignored);
        m_timer.cancel();
        ReleaseHeld();
        // Relies on m_stage still being Streaming, which a stream keeps to its end.
        if (m_stage == Stage::Streaming) {
            --m_loop.m_streams;
        }
        if (--m_loop.m_perClient[m_peer] <= 0) {
            m_loop.m_perClient.erase(m_peer);
        }
        // Comes last, because the map may hold the last reference to this session. Code that loops
        // over m_sessions must not call Close inside the loop, since this erases from the map.
        m_loop.m_sessions.erase(m_id);
    }

    void Respond(HttpResponse response);
    void RunDelayed();
    void QueueFrame(std::uint64_t seq, const std::string& data);
    std::uint64_t StreamSeq() const { return m_streamSeq; }

private:
    enum class Deadline { Idle, Header, Body, Write, Linger, KeepAlive, Delay };

    // A session has one timer, so arming a deadline replaces the previous one.
    void Arm(Clock::duration after, Deadline deadline) {
        m_timer.expires_after(after);
        const auto generation = ++m_timerGeneration;
        m_timer.async_wait([self = shared_from_this(), generation, deadline](const ErrorCode& error) {
            // A wait that had already expired when the timer was set again still arrives without
            // an error. Its old generation number shows that it is out of date.
            if (!error && !self->m_closed && generation == self->m_timerGeneration) {
                self->Expired(deadline);
            }
        });
    }

    void Disarm() {
        ++m_timerGeneration;
        m_timer.cancel();
    }

    void Expired(Deadline deadline) {
        switch (deadline) {
        case Deadline::Header:
        case Deadline::Body:
            m_loop.Count(&Counters::timedOut);
            // The client still gets an answer here, while the deadlines that close directly leave
            // nothing more to say to it.
            Refuse(408, "Request timeout");
            return;
        case Deadline::KeepAlive:
            m_out += ": keep-alive\n\n";
            Kick();
            return;
        case Deadline::Delay:
            RunDelayed();
            return;
        case Deadline::Idle:
        case Deadline::Write:
        case Deadline::Linger:
            m_loop.Count(&Counters::timedOut);
            Close();
            return;
        }
    }

    // Starts the wait for a request, both on a new connection and after an answer on one that is
    // kept alive. m_in may already hold the start of the next request, for which the socket need
    // not become readable again.
    void StartReading() {
        m_stage = Stage::Reading;
        m_requestStarted = false;
        m_bodyStarted = false;
        m_progress = Clock::now();
        Arm(Ms(m_loop.m_settings.limits.idleTimeoutMs), Deadline::Idle);
        if (!m_in.empty()) {
            // A pipelined request, parsed on a fresh stack.
            asio::post(m_loop.m_io, [self = shared_from_this()] {
                if (!self->m_closed) {
                    self->Parse();
                }
            });
        }
        WaitReadable();
    }

    // While a request is handled or its answer written, nothing is read, so further data waits in
    // the socket and m_in does not grow.
    bool Reads() const {
        return m_stage == Stage::Reading || m_stage == Stage::Streaming || m_stage == Stage::Lingering;
    }

    void WaitReadable() {
        // Allows one wait at a time. A wait can outlast a change of stage, and its flag then keeps
        // a second one from being started beside it.
        if (m_readWaiting || m_closed) {
            return;
        }
        m_readWaiting = true;
        m_socket.async_wait(tcp::socket::wait_read, [self = shared_from_this()](const ErrorCode& error) {
            self->m_readWaiting = false;
            if (self->m_closed) {
                return;
            }
            if (error) {
                self->Close();
                return;
            }
            if (self->Reads()) {
                self->Readable();
            }
        });
    }

    void Readable() {
        ErrorCode error;
        // One chunk per wake keeps a fast sender from holding the loop.
        const auto got = m_socket.read_some(asio::buffer(m_loop.m_readBuffer), error);
        // The socket is non-blocking, so a wake without data comes back here and only starts
        // another wait.
        if (error == asio::error::would_block || error == asio::error::try_again) {
            WaitReadable();
            return;
        }
        if (error) {
            Close();
            return;
        }
        if (m_stage == Stage::Reading) {
            // The bytes are copied out at once because the next session to read overwrites the
            // shared buffer.
            m_in.append(m_loop.m_readBuffer.data(), got);
            Parse();
        }
        // Nothing is read from a stream's client; a refused request's rest is thrown away,
        // bounded by time alone: closing on a byte count while the client still sends the
        // body resets the connection, and the client may never read the answer.
        if (!m_closed && Reads()) {
            WaitReadable();
        }
    }

    void Parse() {
        // A Parse posted for a pipelined request can run after Readable has already dispatched
        // that request, so the stage is checked again.
        if (m_stage != Stage::Reading || m_in.empty()) {
            return;
        }
        const auto& limits = m_loop.m_settings.limits;
        // The header deadline is set once, at the first byte, and later bytes do not extend it.
        // The body deadline below works the same way.
        if (!m_requestStarted) {
            m_requestStarted = true;
            m_requestStart = Clock::now();
            Arm(Ms(limits.headerTimeoutMs), Deadline::Header);
        }
        const auto state = m_parser.Feed(m_in);
        if (m_parser.InBody() && !m_bodyStarted) {
            m_bodyStarted = true;
            Arm(Ms(limits.bodyTimeoutMs), Deadline::Body);
        }
        if (m_parser.TakeExpectContinue()) {
            m_out += "HTTP/1.1 100 Continue\r\n\r\n";
            Kick();
        }
        if (state == RequestParser::State::Failed) {
            m_loop.Count(&Counters::rejected);
            Refuse(m_parser.FailureStatus(), m_parser.FailureMessage());
        } else if (state == RequestParser::State::Complete) {
            Dispatch(m_parser.Take());
        }
    }

    // An answer from the transport itself; the connection closes after it.
    void Refuse(int status, const std::string& message) {
        // With the refused flag set, Flushed lingers instead of closing at once. The empty method
        // keeps the refusal out of the request log.
        m_keepAlive = false;
        m_refused = true;
        m_method.clear();
        Respond(m_loop.m_settings.errorAnswer(status, message));
    }

    // Settles how the connection goes on, then routes the request. HTTP/1.0 closes unless the
    // client asks to keep the connection, HTTP/1.1 keeps it unless the client asks to close.
    void Dispatch(HttpRequest request) {
        request.peer = m_peer;
        const auto connection = request.Header("connection");
        m_keepAlive = request.http10 ? connection == "keep-alive" || connection == "Keep-Alive"
                                     : connection != "close" && connection != "Close";
        m_head = request.method == "HEAD";
        if (m_head) {
            // Routes and handlers see a GET; m_head makes Respond leave out the body but keep its
            // Content-Length.
            request.method = "GET";
        }
        m_method = m_head ? "HEAD" : request.method;
        m_path = request.path;
        m_stage = Stage::Waiting;
        // No deadline runs while a handler works; the write deadline starts with its answer.
        Disarm();
        auto routing = m_loop.m_settings.route(request);
        if (routing.drop) {
            Close();
            return;
        }
        // The request and its handler are kept in the session, and the timer brings them to
        // RunDelayed. Waiting this way occupies no thread.
        if (routing.delayMs > 0) {
            m_delayed = std::move(request);
            m_delayedHandler = std::move(routing.handler);
            m_delayedQuick = routing.quick;
            Arm(Ms(routing.delayMs), Deadline::Delay);
            return;
        }
        Run(std::move(request), std::move(routing.handler), routing.quick);
    }

    // A quick handler only reads and changes memory: it runs here, sparing two thread hand-offs.
    void Run(HttpRequest request, Handler handler, bool quick) {
        if (quick) {
            Respond(m_loop.Handle(request, handler));
        } else {
            m_loop.Submit(m_id, std::move(request), std::move(handler));
        }
    }

    void Kick();
    void Written(const ErrorCode& error, std::size_t bytes, bool file);
    void Flushed();

    void ReleaseHeld() {
        m_loop.m_answerBytes -= m_held;
        m_held = 0;
    }

    Loop& m_loop;
    tcp::socket m_socket;
    asio::steady_timer m_timer;
    // Goes up with each Arm and Disarm, which makes earlier waits invalid.
    std::uint64_t m_timerGeneration = 0;
    std::string m_peer;
    std::uint64_t m_id;
    RequestParser m_parser;
    // Bytes received but not yet taken by the parser; they can reach into the next request.
    std::string m_in;
    Stage m_stage = Stage::Reading;
    bool m_closed = false;
    bool m_readWaiting = false;
    bool m_requestStarted = false;
    bool m_bodyStarted = false;
    Clock::time_point m_requestStart;
    Clock::time_point m_progress;
    bool m_keepAlive = true;
    bool m_head = false;
    bool m_refused = false;
    std::string m_method;
    std::string m_path;

    std::optional<HttpRequest> m_delayed;
    Handler m_delayedHandler;
    bool m_delayedQuick = false;

    // Bytes to send, of which the first m_outSent have gone out. Kick empties it once everything
    // is sent.
    std::string m_out;
    std::size_t m_outSent = 0;
    struct FileWrite {
        http::response<FileBody> response;
        std::optional<http::response_serializer<FileBody>> serializer;
    };
    std::unique_ptr<FileWrite> m_file;
    bool m_writing = false;
    std::size_t m_held = 0;  // answer bytes counted against the budget
    // The highest sequence number queued for this stream, so that SendToStreams does not send a
    // frame twice.
    std::uint64_t m_streamSeq = 0;
};

void HttpServer::Loop::Session::RunDelayed() {
    if (!m_delayed) {
        return;
    }
    auto request = std::move(*m_delayed);
    m_delayed.reset();
    Run(std::move(request), std::move(m_delayedHandler), m_delayedQuick);
}

// Turns a response into bytes to send or a file to stream and starts the write. It is reached from
// the quick path, from a worker's posted result and from Refuse, so the session may have closed
// before it is called.
void HttpServer::Loop::Session::Respond(HttpResponse response) {
    if (m_closed) {
        return;
    }
    if (response.drop) {
        Close();
        return;
    }
    auto& loop = m_loop;
    const bool wantsStream = response.stream && response.status == 200;
    if (wantsStream && loop.m_streams >= loop.m_settings.limits.maxStreams) {
        response = loop.m_settings.errorAnswer(503, "Too many streams");
    }
    // Tested again because the response may just have been replaced by the 503, which carries no
    // stream.
    const bool streaming = response.stream && response.status == 200;
    std::vector<std::pair<std::string, std::string>> fields;
    if (!response.contentType.empty()) {
        fields.emplace_back("Content-Type", response.contentType);
    }
    for (auto& header : response.headers) {
        fields.push_back(std::move(header));
    }
    const auto length = response.file ? response.file->length : response.body.size();
    if (streaming) {
        fields.emplace_back("Cache-Control", "no-cache");
        fields.emplace_back("Connection", "close");
    } else {
        fields.emplace_back("Content-Length", std::to_string(length));
        fields.emplace_back("Connection", m_keepAlive ? "keep-alive" : "close");
    }
    if (loop.m_settings.logger && !m_method.empty()) {
        loop.m_settings.logger(m_method + " " + m_path + " " + std::to_string(response.status));
    }
    const auto reason = ReasonPhrase(response.status);
    std::size_t held = 0;
    FilePartFile file;
    // The file is opened only when bytes of it will be sent. A HEAD request or an empty part takes
    // the last branch and sends the header lines alone.
    if (response.file && !m_head && length > 0 && file.Open(*response.file)) {
        m_file = std::make_unique<FileWrite>();
        auto& message = m_file->response;
        message.result(static_cast<unsigned>(response.status));
        message.reason(reason);
        message.version(11);
        for (const auto& [name, value] : fields) {
            // insert keeps fields of the same name side by side, so a header that is given twice
            // is sent twice.
            message.insert(name, value);
        }
        ErrorCode error;
        message.body().reset(std::move(file), error);
        m_file->serializer.emplace(message);
        // Only the read buffer counts against the budget, whatever the size of the file.
        held = FILE_BUFFER;
    } else if (response.file && !m_head && length > 0) {
        Close();  // the file went away after it was found
        return;
    } else {
        std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + std::string(reason) + "\r\n";
        for (const auto& [name, value] : fields) {
            head += name + ": " + value + "\r\n";
        }
        head += "\r\n";
        m_out += head;
        if (!m_head && !response.file) {
            m_out += response.body;
        }
        held = m_out.size() - m_outSent;
    }
    if (streaming) {
        m_stage = Stage::Streaming;
        ++loop.m_streams;
        const auto& start = *response.stream;
        // If the backlog ends with frame 7, m_streamSeq is 7. A broadcast of frame 7 that was
        // already posted is then skipped, and 8 is the next one sent.
        m_streamSeq = start.after;
        if (start.since) {
            for (const auto& [seq, data] : start.since(start.after)) {
                m_out += Frame(seq, data);
                m_streamSeq = std::max(m_streamSeq, seq);
            }
        }
        WaitReadable();
    } else {
        m_stage = Stage::Writing;
        // The stage is set first, so that this answer already counts as one being written when the
        // budget is checked.
        loop.HoldAnswer(*this, held);
        if (m_closed) {
            return;
        }
    }
    m_progress = Clock::now();
    Arm(Ms(loop.m_settings.limits.writeTimeoutMs), Deadline::Write);
    Kick();
}

void HttpServer::Loop::Session::QueueFrame(std::uint64_t seq, const std::string& data) {
    m_streamSeq = seq;
    const auto frame = Frame(seq, data);
    // The limit is 1,048,576 bytes: with 1,048,000 unsent, a frame of 600 bytes closes the stream.
    if (m_out.size() - m_outSent + frame.size() > MAX_STREAM_BACKLOG) {
        Close();  // a reader this far behind is not reading
        return;
    }
    m_out += frame;
    Kick();
}

// Starts the next write if none is running, first from m_out and then from the file, so text
// queued earlier goes out before the file's header. Written calls it again after each write, and
// when nothing is left it goes on to Flushed.
void HttpServer::Loop::Session::Kick() {
    if (m_writing || m_closed) {
        return;
    }
    if (m_outSent < m_out.size()) {
        m_writing = true;
        m_socket.async_write_some(asio::buffer(m_out.data() + m_outSent, m_out.size() - m_outSent),
                                  [self = shared_from_this()](const ErrorCode& error, std::size_t bytes) {
                                      self->Written(error, bytes, false);
                                  });
        return;
    }
    m_out.clear();
    m_outSent = 0;
    if (m_file && !m_file->serializer->is_done()) {
        m_writing = true;
        http::async_write_some(m_socket, *m_file->serializer,
                               [self = shared_from_this()](const ErrorCode& error, std::size_t bytes) {
                                   self->Written(error, bytes, true);
                               });
        return;
    }
    m_file.reset();
    Flushed();
}

void HttpServer::Loop::Session::Written(const ErrorCode& error, std::size_t bytes, bool file) {
    m_writing = false;
    if (m_closed) {
        return;
    }
    if (error) {
        Close();
        return;
    }
    // For a file the serializer keeps track of what has been sent, so only writes from m_out move
    // m_outSent.
    if (!file) {
        m_outSent += bytes;
    }
    // Each completed write renews the deadline, so a long answer may take its time as long as the
    // client keeps reading. In the Reading stage the request's own deadline stays in force.
    if (m_stage == Stage::Writing || m_stage == Stage::Streaming) {
        m_progress = Clock::now();
        Arm(Ms(m_loop.m_settings.limits.writeTimeoutMs), Deadline::Write);
    }
    Kick();
}

// Everything queued has been sent, and the stage decides what follows: a stream waits for its next
// frame or keep-alive, a refusal lingers, and an ordinary answer closes or starts the next
// request.
void HttpServer::Loop::Session::Flushed() {
    if (m_stage == Stage::Streaming) {
        Arm(KEEP_ALIVE_COMMENT, Deadline::KeepAlive);
        return;
    }
    if (m_stage != Stage::Writing) {
        return;  // a "100 Continue" went out; the request is still being read
    }
    ReleaseHeld();
    if (m_refused) {
        ErrorCode ignored;
        // Ends the sending side only, so the client sees the end of the answer while its remaining
        // data is still read and dropped.
        m_socket.shutdown(tcp::socket::shutdown_send, ignored);
        m_stage = Stage::Lingering;
        m_in.clear();
        Arm(LINGER, Deadline::Linger);
        WaitReadable();
        return;
    }
    if (!m_keepAlive) {
        Close();
        return;
    }
    StartReading();
}

// A second call finds the thread already joined and returns. It waits for the transport thread and
// for running handlers, so it must not be called from either of them.
void HttpServer::Loop::Stop() {
    std::lock_guard stopLock(m_stopMutex);
    if (!m_thread.joinable()) {
        return;
    }
    asio::post(m_io, [this] {
        ErrorCode ignored;
        m_acceptor.close(ignored);
        m_acceptRetry.cancel();
        for (auto& [id, timer] : m_timers) {
            timer->cancel();
        }
        // A copy is walked because each Close erases its session from m_sessions.
        auto sessions = m_sessions;
        for (auto& [id, session] : sessions) {
            session->Close();
        }
        m_work.reset();
        m_io.stop();
    });
    // The transport thread ends first. A handler still running in the pool can then post its
    // answer, but nothing runs it any more. The maps are cleared after both joins, when no other
    // thread uses them.
    m_thread.join();
    m_pool.stop();
    m_pool.join();
    m_sessions.clear();
    m_timers.clear();
}

void HttpServer::Loop::Accepted(tcp::socket socket) {
    ErrorCode error;
    const auto endpoint = socket.remote_endpoint(error);
    // The client may have gone between connecting and this call; the socket then closes as it goes
    // out of scope.
    if (error) {
        return;
    }
    auto address = endpoint.address().to_string();
    if (!MakeRoom(address)) {
        Count(&Counters::refused);
        return;  // the socket closes as it goes
    }
    auto session = std::make_shared<Session>(*this, std::move(socket), address, m_nextId++);
    ++m_perClient[address];
    Count(&Counters::accepted);
    m_sessions.emplace(session->Id(), session);
    session->Start();
}

// Under the caps a new connection takes the place of the one that has made the least
// progress: waiting for a request, or for its client to take an answer, the longest. A
// request being handled, an event stream and a refusal's last moments are never taken.
bool HttpServer::Loop::MakeRoom(const std::string& address) {
    const auto& limits = m_settings.limits;
    const auto client = m_perClient.find(address);
    const bool clientFull = client != m_perClient.end() && client->second >= limits.maxConnectionsPerClient;
    const bool allFull = static_cast<int>(m_sessions.size()) >= limits.maxConnections;
    if (!clientFull && !allFull) {
        return true;
    }
    std::shared_ptr<Session> victim;
    for (auto& [id, session] : m_sessions) {
        const auto stage = session->CurrentStage();
        // When the client's own cap is reached, only its own connections qualify, so a busy client
        // does not push out others. Closing one of them also frees a place under the total.
        if ((stage != Session::Stage::Reading && stage != Session::Stage::Writing) ||
            (clientFull && session->Peer() != address)) {
            continue;
        }
        if (victim == nullptr || session->Progress() < victim->Progress()) {
            victim = session;
        }
    }
    if (victim == nullptr) {
        return false;
    }
    Count(&Counters::evicted);
    victim->Close();
    return true;
}

// Counts a new answer against the memory budget; past it, the writers whose clients have
// taken the least of theirs the longest make room.
void HttpServer::Loop::HoldAnswer(Session& writer, std::size_t bytes) {
    m_answerBytes += bytes;
    writer.Hold(bytes);
    // Each Close returns the victim's bytes to the budget. With a limit of 64 MiB, 60 held and a
    // new answer of 10, closing a writer that holds 8 leaves 62 and ends the loop.
    while (m_answerBytes > m_settings.limits.maxAnswerBytes) {
        std::shared_ptr<Session> victim;
        for (auto& [id, session] : m_sessions) {
            if (session.get() == &writer || session->CurrentStage() != Session::Stage::Writing ||
                session->Held() == 0) {
                continue;
            }
            if (victim == nullptr || session->Progress() < victim->Progress()) {
                victim = session;
            }
        }
        // With no other writer left to close, the new answer is sent even though it exceeds the
        // budget.
        if (victim == nullptr) {
            return;
        }
        Count(&Counters::evicted);
        victim->Close();
    }
}

void HttpServer::Loop::SendToStreams(std::uint64_t seq, const std::string& data) {
    // The streams are collected first because QueueFrame may close one, which erases it from the
    // map being walked.
    std::vector<std::shared_ptr<Session>> streams;
    for (auto& [id, session] : m_sessions) {
        if (session->CurrentStage() == Session::Stage::Streaming && session->StreamSeq() < seq) {
            streams.push_back(session);
        }
    }
    for (auto& session : streams) {
        session->QueueFrame(seq, data);
    }
}

// The worker is given the session's id, not the session. Ids are not reused, so if the connection
// closes in the meantime, Find returns null and the answer is dropped.
void HttpServer::Loop::Submit(std::uint64_t id, HttpRequest request, Handler handler) {
    asio::post(m_pool, [this, id, request = std::move(request), handler = std::move(handler)] {
        asio::post(m_io, [this, id, response = Handle(request, handler)]() mutable {
            if (auto session = Find(id)) {
                session->Respond(std::move(response));
            }
        });
    });
}

HttpServer::HttpServer(Settings settings) : m_loop(std::make_unique<Loop>(std::move(settings))) {}
HttpServer::~HttpServer() = default;
int HttpServer::Port() const {
    return m_loop->Port();
}
void HttpServer::Broadcast(std::uint64_t seq, std::string frame) {
    m_loop->Broadcast(seq, std::move(frame));
}
void HttpServer::RunAfter(int delayMs, std::function<void()> task) {
    m_loop->RunAfter(delayMs, std::move(task));
}
HttpServer::Counters HttpServer::Stats() const {
    return m_loop->Stats();
}
void HttpServer::Stop() {
    m_loop->Stop();
}

}  // namespace Sandbox
