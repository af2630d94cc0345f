/*
 * Serves HTTP over non-blocking sockets with one epoll thread, which owns the connections while it
 * runs, and a pool of workers for request handlers. Bytes travel through Readable, Parse and
 * Dispatch to a handler, and the answer through Respond and Flush, which goes back to Parse on a
 * kept-alive connection. Workers and Broadcast do not touch connections: they queue an item and
 * signal an eventfd, and the loop thread picks it up. Connections are named by id across threads
 * and delays, so an answer for one that has closed is simply dropped. HttpServer forwards its
 * calls to Loop.
 */
#include "sandbox/HttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <variant>
#include <vector>

#include "sandbox/RequestParser.h"

namespace Sandbox {

namespace {

using Clock = std::chrono::steady_clock;

// The two reserved epoll ids; connection ids start at 2 in m_nextId, so they cannot collide with
// these.
constexpr std::uint64_t LISTEN_ID = 0;
constexpr std::uint64_t WAKE_ID = 1;
constexpr std::size_t READ_CHUNK = 64 * 1024;
constexpr std::size_t MAX_STREAM_BACKLOG = 1 << 20;  // unsent event bytes before a stream is cut
constexpr auto KEEP_ALIVE_COMMENT = std::chrono::seconds(15);
// Serves both as the gap between deadline scans and as the longest epoll wait while connections
// exist, so a timeout can take effect about this much late.
constexpr auto DEADLINE_CHECK = std::chrono::milliseconds(50);
// After refusing a request the rest of it is read and thrown away for a while, so that the
// client sees the answer instead of a reset; never for longer than this.
constexpr auto LINGER = std::chrono::seconds(2);

Clock::duration Ms(int ms) {
    return std::chrono::milliseconds(ms);
}

// Builds one server-sent event; the blank line ends it. Frame(7, "{}") gives "id: 7", "data: {}"
// and an empty line. The data has to be a single line, since just its start gets the "data: "
// prefix.
std::string Frame(std::uint64_t seq, const std::string& data) {
    return "id: " + std::to_string(seq) + "\ndata: " + data + "\n\n";
}

}  // namespace

// Running from construction until Stop, and not restartable after that, because Stop closes the
// descriptors.
class HttpServer::Loop {
public:
    // Binding comes first, so a port that cannot be used throws before any thread exists. Both
    // descriptors are registered before the loop thread starts, which leaves epoll setup free of
    // races.
    explicit Loop(Settings settings) : m_settings(std::move(settings)) {
        Bind();
        m_epoll = epoll_create1(EPOLL_CLOEXEC);
        m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (m_epoll < 0 || m_wake < 0) {
            // The destructor does not run when a constructor throws, so the descriptors must be
            // closed here.
            CloseAll();
            throw std::runtime_error("Cannot start the server's event loop");
        }
        Watch(m_listen, LISTEN_ID, EPOLLIN);
        Watch(m_wake, WAKE_ID, EPOLLIN);
        // At least one worker is needed, or submitted requests would never be answered.
        const int workers = std::max(1, m_settings.workers);
        for (int i = 0; i < workers; ++i) {
            m_workers.emplace_back([this] { Work(); });
        }
        m_thread = std::thread([this] { Run(); });
    }

    ~Loop() { Stop(); }

    int Port() const { return m_port; }

    // May be called repeatedly: a later call finds the thread no longer joinable, and a concurrent
    // one waits on m_stopMutex until the first is done. It must not be called from a handler, as
    // it joins the threads that handlers run on.
    void Stop() {
        std::lock_guard stopLock(m_stopMutex);
        if (!m_thread.joinable()) {
            return;
        }
        // Set before the wake, because the loop may be sleeping without a timeout and tests this
        // flag when it comes round again.
        m_stopping = true;
        {
            std::lock_guard lock(m_itemsMutex);
            WakeLocked();
        }
        // The loop goes first because it is what submits jobs; once it has ended, the queue
        // cleared below stays empty. Jobs already running finish, and can still post since the
        // eventfd is open until CloseAll.
        m_thread.join();
        {
            std::lock_guard lock(m_jobsMutex);
            m_jobs.clear();
            m_workersDone = true;
        }
        m_jobsCv.notify_all();
        for (auto& worker : m_workers) {
            worker.join();
        }
        m_workers.clear();
        CloseAll();
    }

    // Callable from any thread, and returns without waiting for a send. The text passed in is bare
    // event data; SendToStreams wraps it with its number.
    void Broadcast(std::uint64_t seq, std::string frame) { Post(BroadcastItem{seq, std::move(frame)}); }

    Counters Stats() const {
        std::lock_guard lock(m_statsMutex);
        return m_stats;
    }

private:
    // One client socket and its progress. The stage goes from Reading to Waiting while a handler
    // runs, then to Writing, and back to Reading on keep-alive. An event stream moves to Streaming
    // and a refused request ends in Lingering; both stay there until the connection closes.
    struct Connection {
        std::uint64_t id = 0;
        int fd = -1;
        std::string peer;
        RequestParser parser;
        std::string in;
        std::string out;
        // Count of bytes at the front of out already sent; the rest is still owed to the client.
        std::size_t outSent = 0;
        enum class Stage { Reading, Waiting, Writing, Streaming, Lingering } stage = Stage::Reading;
        Clock::time_point idleSince;
        Clock::time_point requestStart;
        Clock::time_point bodyStart;
        Clock::time_point writeStart;
        Clock::time_point lastWrite;
        // Chooses the clock that applies while Reading: idleSince before the first byte of a
        // request, requestStart after it.
        bool requestStarted = false;
        bool bodyStarted = false;
        bool keepAlive = true;
        bool head = false;
        // Left empty for answers to requests that were never completed, which keeps Respond from
        // logging them.
        std::string method;
        std::string path;
        // Highest event number already queued for this stream; broadcasts at or below it are
        // skipped.
        std::uint64_t streamSeq = 0;
        // The epoll mask now registered, kept so that SetInterest can skip a system call when
        // nothing changes.
        std::uint32_t interest = 0;
        bool refused = false;  // answered by the transport: linger, then close

        explicit Connection(const HttpLimits& limits) : parser(limits) {}
    };

    struct Completion {
        std::uint64_t connection;
        HttpResponse response;
    };
    struct BroadcastItem {
        std::uint64_t seq;
        std::string frame;
    };
    using Item = std::variant<Completion, BroadcastItem>;

    // A routed request held back by routing.delayMs. The handler was chosen on arrival, so routing
    // is not repeated when it falls due.
    struct Delayed {
        Clock::time_point due;
        std::uint64_t connection;
        HttpRequest request;
        Handler handler;
        bool quick = false;
    };

    void Bind() {
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (m_listen < 0) {
            throw std::runtime_error("Cannot create a socket");
        }
        // Address reuse lets a restarted server bind at once; no port sharing with another server.
        const int yes = 1;
        setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(m_settings.port));
        const auto where = m_settings.host + ":" + std::to_string(m_settings.port);
        if (inet_pton(AF_INET, m_settings.host.c_str(), &address.sin_addr) != 1 ||
            bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listen, SOMAXCONN) != 0) {
            // Closed by hand because the exception leaves the constructor, and ~Loop will not run.
            close(m_listen);
            m_listen = -1;
            throw std::runtime_error("Cannot listen on " + where);
        }
        // With port 0 the system picks a free port, so the real number has to be read back from
        // the socket.
        socklen_t size = sizeof address;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
    }

    // Runs when no loop or worker thread exists: before they start or after they are joined.
    // Sockets are closed directly because Close would erase from the map being walked.
    void CloseAll() {
        for (auto& [id, connection] : m_connections) {
            close(connection->fd);
        }
        m_connections.clear();
        for (int* fd : {&m_listen, &m_epoll}) {
            if (*fd >= 0) {
                close(*fd);
                *fd = -1;
            }
        }
        // Broadcast may still be called from another thread, so the eventfd closes under the lock
        // that guards writes to it.
        std::lock_guard lock(m_itemsMutex);
        if (m_wake >= 0) {
            close(m_wake);
            m_wake = -1;
        }
    }

    // Registration is level-triggered: input left unread is reported again on the next wait, which
    // is what allows Readable to take a single chunk per wake.
    void Watch(int fd, std::uint64_t id, std::uint32_t events) {
        epoll_event event{};
        event.events = events;
        event.data.u64 = id;
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event);
    }

    // Callers hold m_itemsMutex: the descriptor closes under it when the loop is done.
    void WakeLocked() {
        if (m_wake >= 0) {
            // An eventfd adds up its writes, so several posts can end in one wake; TakeItems
            // therefore empties the whole queue.
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto written = write(m_wake, &one, sizeof one);
        }
    }

    void Post(Item item) {
        std::lock_guard lock(m_itemsMutex);
        m_items.push_back(std::move(item));
        WakeLocked();
    }

    void Count(std::uint64_t Counters::*counter) {
        std::lock_guard lock(m_statsMutex);
        ++(m_stats.*counter);
    }

    // --- workers

    void Work() {
        while (true) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_jobsMutex);
                // The predicate covers spurious wakes and a notification sent before this thread
                // began to wait.
                m_jobsCv.wait(lock, [this] { return m_workersDone || !m_jobs.empty(); });
                if (m_workersDone) {
                    return;
                }
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            // Run outside the lock, otherwise handlers would execute one at a time.
            job();
        }
    }

    // Turns a handler's exception into a 500 answer. Let through, it would end the process from a
    // worker thread, and the client would get no answer.
    HttpResponse Handle(const HttpRequest& request, const Handler& handler) {
        try {
            return handler(request);
        } catch (const std::exception&) {
            return m_settings.errorAnswer(500, "Internal error");
        }
    }

    // A quick handler's request, answered on this thread.
    void AnswerHere(Connection& connection, const HttpRequest& request, const Handler& handler) {
        // The flag covers the whole of Respond because its flush can parse and dispatch the next
        // pipelined request before returning.
        m_answeringQuick = true;
        Respond(connection, Handle(request, handler));
        m_answeringQuick = false;
    }

    // Queues the handler for a worker. The job holds the connection's id, not a reference, since
    // the connection may close meanwhile; the answer returns through Post and TakeItems.
    void Submit(std::uint64_t connection, HttpRequest request, Handler handler) {
        {
            std::lock_guard lock(m_jobsMutex);
            m_jobs.emplace_back([this, connection, request = std::move(request), handler = std::move(handler)] {
                Post(Completion{connection, Handle(request, handler)});
            });
        }
        m_jobsCv.notify_one();
    }

    // --- the loop

    void Run() {
        std::vector<epoll_event> events(256);
        auto nextCheck = Clock::now();
        while (!m_stopping) {
            const int timeout = Timeout();
            const int count = epoll_wait(m_epoll, events.data(), static_cast<int>(events.size()), timeout);
            // An interrupted wait is not an error: count is negative, the event loop below is
            // skipped, and due work and deadlines are still handled.
            if (count < 0 && errno != EINTR) {
                break;
            }
            // A lone request is answered on the spot; with more at once, workers share them.
            m_lone = count == 1;
            for (int i = 0; i < count && !m_stopping; ++i) {
                // Events carry ids because an earlier event in the same batch may have closed this
                // connection. Ids are not reused, unlike descriptors, so Find then returns null.
                const auto id = events[static_cast<std::size_t>(i)].data.u64;
                const auto what = events[static_cast<std::size_t>(i)].events;
                if (id == LISTEN_ID) {
                    Accept();
                } else if (id == WAKE_ID) {
                    std::uint64_t value = 0;
                    // The eventfd is reset before the items are taken. An item posted in between
                    // leaves it readable and causes another wake; in the opposite order that item
                    // could sit unnoticed.
                    [[maybe_unused]] const auto got = read(m_wake, &value, sizeof value);
                    TakeItems();
                } else {
                    // Hang-ups and errors also go through Readable, where recv reports them and
                    // the connection is closed.
                    if (what & (EPOLLIN | EPOLLHUP | EPOLLERR | EPOLLRDHUP)) {
                        Readable(id);
                    }
                    if (what & EPOLLOUT) {
                        // Looked up afresh, as Readable may just have closed the connection.
                        if (auto* connection = Find(id)) {
                            Flush(*connection);
                        }
                    }
                }
            }
            const auto now = Clock::now();
            RunDue(now);
            if (now >= nextCheck) {
                CheckDeadlines(now);
                nextCheck = now + DEADLINE_CHECK;
            }
        }
    }

    // Milliseconds for epoll_wait. With no connections and nothing delayed it is -1, a sleep until
    // a client or an item arrives. Otherwise it is at most 50: a request due in 20 ms gives 20,
    // one due in 500 ms gives 50, and one overdue by 3 ms gives 0.
    int Timeout() const {
        if (m_connections.empty() && m_delayed.empty()) {
            return -1;
        }
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(DEADLINE_CHECK).count();
        if (!m_delayed.empty()) {
            const auto due =
                std::chrono::duration_cast<std::chrono::milliseconds>(m_delayed.begin()->first - Clock::now()).count();
            wait = std::max<long>(0, std::min<long>(wait, due));
        }
        return static_cast<int>(wait);
    }

    Connection* Find(std::uint64_t id) {
        const auto it = m_connections.find(id);
        return it == m_connections.end() ? nullptr : it->second.get();
    }

    // Accepts until the queue is empty, so one wake can take in many clients.
    void Accept() {
        while (true) {
            sockaddr_in peer{};
            socklen_t size = sizeof peer;
            const int fd = accept4(m_listen, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                return;  // EAGAIN, or out of descriptors: try again on the next wake
            }
            char text[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
            const std::string address = text;
            // Room is made before the connection is recorded; when there is none the socket is
            // closed without any HTTP answer.
            if (!MakeRoom(address)) {
                close(fd);
                Count(&Counters::refused);
                continue;
            }
            const int yes = 1;
            // Turns off Nagle's algorithm, so small answers and events are sent without waiting
            // for earlier data to be acknowledged.
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            auto connection = std::make_unique<Connection>(m_settings.limits);
            connection->id = m_nextId++;
            connection->fd = fd;
            connection->peer = address;
            connection->idleSince = Clock::now();
            // Paired with the decrement in Close; MakeRoom relies on this count for the per-client
            // cap.
            ++m_perClient[address];
            Count(&Counters::accepted);
            auto* raw = connection.get();
            m_connections.emplace(raw->id, std::move(connection));
            // Must equal the mask handed to Watch, or SetInterest would compare against the wrong
            // state and skip a needed change.
            raw->interest = EPOLLIN | EPOLLRDHUP;
            Watch(fd, raw->id, raw->interest);
        }
    }

    // Under the caps a new connection takes the place of the one that has made the least
    // progress (waiting for a request, the longest), never one whose request is being answered.
    bool MakeRoom(const std::string& address) {
        const auto& limits = m_settings.limits;
        const auto client = m_perClient.find(address);
        const bool clientFull = client != m_perClient.end() && client->second >= limits.maxConnectionsPerClient;
        const bool allFull = static_cast<int>(m_connections.size()) >= limits.maxConnections;
        if (!clientFull && !allFull) {
            return true;
        }
        Connection* victim = nullptr;
        for (auto& [id, connection] : m_connections) {
            // When the client is at its own cap, just its own connections qualify, since closing
            // another client's would not bring it below the cap.
            if (connection->stage != Connection::Stage::Reading || (clientFull && connection->peer != address)) {
                continue;
            }
            // The earliest time loses: a connection idle since second 10 is evicted before one
            // whose request began at second 12.
            const auto since = connection->requestStarted ? connection->requestStart : connection->idleSince;
            const auto victimSince = victim == nullptr        ? since
                                     : victim->requestStarted ? victim->requestStart
                                                              : victim->idleSince;
            if (victim == nullptr || since < victimSince) {
                victim = connection.get();
            }
        }
        if (victim == nullptr) {
            return false;
        }
        Count(&Counters::evicted);
        Close(*victim);
        return true;
    }

    // Destroys the Connection, so references to it are dangling afterwards. The id is copied first
    // because the erase at the end frees the object that holds it.
    void Close(Connection& connection) {
        const auto id = connection.id;
        epoll_ctl(m_epoll, EPOLL_CTL_DEL, connection.fd, nullptr);
        close(connection.fd);
        // Respond raises m_streams together with setting this stage, so testing the stage here
        // keeps the count exact.
        if (connection.stage == Connection::Stage::Streaming) {
            --m_streams;
        }
        if (--m_perClient[connection.peer] <= 0) {
            m_perClient.erase(connection.peer);
        }
        m_connections.erase(id);
    }

    // Brings epoll in line with the stage and the unsent bytes. Input is not requested while
    // Waiting or Writing, so further requests mostly stay in the kernel's buffer. EPOLLOUT is
    // requested just while bytes are owed; a writable socket would otherwise wake the loop
    // constantly.
    void SetInterest(Connection& connection) {
        std::uint32_t interest = EPOLLRDHUP;
        if (connection.stage == Connection::Stage::Reading || connection.stage == Connection::Stage::Streaming ||
            connection.stage == Connection::Stage::Lingering) {
            interest |= EPOLLIN;
        }
        if (connection.outSent < connection.out.size()) {
            interest |= EPOLLOUT;
        }
        if (interest != connection.interest) {
            connection.interest = interest;
            epoll_event event{};
            event.events = interest;
            event.data.u64 = connection.id;
            epoll_ctl(m_epoll, EPOLL_CTL_MOD, connection.fd, &event);
        }
    }

    void Readable(std::uint64_t id) {
        auto* connection = Find(id);
        if (connection == nullptr) {
            return;
        }
        char buffer[READ_CHUNK];
        // One chunk per wake keeps a fast sender from holding the loop.
        const auto got = recv(connection->fd, buffer, sizeof buffer, 0);
        // Zero means the client has shut down its sending side; the connection is closed in
        // whatever stage it is.
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
            Close(*connection);
            return;
        }
        if (got < 0) {
            return;
        }
        if (connection->stage == Connection::Stage::Streaming) {
            return;  // nothing is read from a stream's client
        }
        if (connection->stage == Connection::Stage::Lingering) {
            // Bounded by time alone: closing on a byte count while the client still sends the
            // body we refused resets the connection, and the client may never read the answer.
            return;
        }
        // Bytes can also arrive here while an answer is pending; Parse ignores them until Flush
        // puts the stage back to Reading.
        connection->in.append(buffer, static_cast<std::size_t>(got));
        Parse(*connection);
    }

    void Parse(Connection& connection) {
        if (connection.stage != Connection::Stage::Reading || connection.in.empty()) {
            return;
        }
        const auto now = Clock::now();
        // The header deadline runs from the first byte of a request, not from when the connection
        // opened.
        if (!connection.requestStarted) {
            connection.requestStarted = true;
            connection.requestStart = now;
        }
        const auto state = connection.parser.Feed(connection.in);
        if (connection.parser.InBody() && !connection.bodyStarted) {
            connection.bodyStarted = true;
            connection.bodyStart = now;
        }
        if (connection.parser.TakeExpectContinue()) {
            // The stage is still Reading, so Flush sends this interim line without treating the
            // request as answered.
            connection.out += "HTTP/1.1 100 Continue\r\n\r\n";
            Flush(connection);
            if (Find(connection.id) == nullptr) {
                return;
            }
        }
        if (state == RequestParser::State::Failed) {
            Count(&Counters::rejected);
            connection.keepAlive = false;
            connection.method.clear();
            Refuse(connection, connection.parser.FailureStatus(), connection.parser.FailureMessage());
        } else if (state == RequestParser::State::Complete) {
            Dispatch(connection, connection.parser.Take());
        }
    }

    // An answer from the transport itself; the connection closes after it.
    void Refuse(Connection& connection, int status, const std::string& message) {
        // Respond sends the answer as usual; the refused flag then makes Flush linger instead of
        // closing at once.
        connection.keepAlive = false;
        connection.refused = true;
        Respond(connection, m_settings.errorAnswer(status, message));
    }

    void Dispatch(Connection& connection, HttpRequest request) {
        request.peer = connection.peer;
        const auto connectionHeader = request.Header("connection");
        // HTTP/1.0 closes unless the client asks to keep the connection; later versions keep it
        // unless the client asks to close.
        connection.keepAlive = request.http10 ? connectionHeader == "keep-alive" || connectionHeader == "Keep-Alive"
                                              : connectionHeader != "close" && connectionHeader != "Close";
        // HEAD is routed and handled as GET. Respond leaves out the body but still states its
        // length, and the log shows HEAD.
        connection.head = request.method == "HEAD";
        if (connection.head) {
            request.method = "GET";
        }
        connection.method = connection.head ? "HEAD" : request.method;
        connection.path = request.path;
        // In this stage no deadline applies and MakeRoom will not evict the connection, so a slow
        // handler does not lose its client to either.
        connection.stage = Connection::Stage::Waiting;
        SetInterest(connection);
        // Runs on the loop thread, so a slow route callback would hold up all connections.
        auto routing = m_settings.route(request);
        if (routing.drop) {
            Close(connection);
            return;
        }
        if (routing.delayMs > 0) {
            const auto due = Clock::now() + Ms(routing.delayMs);
            // A delayed request waits in this map, ordered by due time, and so occupies no worker
            // while it waits.
            m_delayed.emplace(due,
                              Delayed{due, connection.id, std::move(request), std::move(routing.handler), routing.quick});
            return;
        }
        // The answer's flush parses a pipelined request next; a worker takes that one, so that
        // a client's pipeline does not nest answers on this thread's stack.
        if (routing.quick && m_lone && !m_answeringQuick) {
            AnswerHere(connection, request, routing.handler);
            return;
        }
        Submit(connection.id, std::move(request), std::move(routing.handler));
    }

    void RunDue(Clock::time_point now) {
        while (!m_delayed.empty() && m_delayed.begin()->first <= now) {
            // Taken out of the map before it is answered, because the answer's flush may dispatch
            // a pipelined request that adds a new delayed entry.
            auto node = m_delayed.extract(m_delayed.begin());
            auto& delayed = node.mapped();
            if (auto* connection = Find(delayed.connection)) {
                if (delayed.quick) {
                    AnswerHere(*connection, delayed.request, delayed.handler);
                } else {
                    Submit(delayed.connection, std::move(delayed.request), std::move(delayed.handler));
                }
            }
        }
    }

    void TakeItems() {
        std::vector<Item> items;
        {
            std::lock_guard lock(m_itemsMutex);
            // Swapping keeps the lock short: threads that post do not wait while answers are being
            // sent.
            items.swap(m_items);
        }
        for (auto& item : items) {
            if (auto* completion = std::get_if<Completion>(&item)) {
                if (auto* connection = Find(completion->connection)) {
                    Respond(*connection, std::move(completion->response));
                }
            } else {
                auto& broadcast = std::get<BroadcastItem>(item);
                SendToStreams(broadcast.seq, broadcast.frame);
            }
        }
    }

    // Sends one event to the streams that have not had it. A stream whose history already reached
    // 12 skips broadcast 12 and gets 13. Numbers must therefore rise, as a lower one arriving late
    // is skipped too.
    void SendToStreams(std::uint64_t seq, const std::string& data) {
        // Collected first because Queue may close a connection, which would erase from the map
        // during the walk.
        std::vector<Connection*> streams;
        for (auto& [id, connection] : m_connections) {
            if (connection->stage == Connection::Stage::Streaming && connection->streamSeq < seq) {
                streams.push_back(connection.get());
            }
        }
        const auto frame = Frame(seq, data);
        for (auto* connection : streams) {
            connection->streamSeq = seq;
            Queue(*connection, frame);
        }
    }

    void Queue(Connection& connection, const std::string& bytes) {
        // The new bytes count towards the limit of 1,048,576: with 1,048,000 unsent, a frame of
        // 600 makes 1,048,600 and the stream is closed.
        if (connection.out.size() - connection.outSent + bytes.size() > MAX_STREAM_BACKLOG) {
            Close(connection);  // a reader this far behind is not reading
            return;
        }
        connection.out += bytes;
        Flush(connection);
    }

    // Writes the head and body into out and starts sending, on the loop thread. The connection may
    // be closed by the time it returns, after a drop, a send error or a finished answer without
    // keep-alive.
    void Respond(Connection& connection, HttpResponse response) {
        if (response.drop) {
            Close(connection);
            return;
        }
        const bool stream = response.stream && response.status == 200;
        if (stream && m_streams >= m_settings.limits.maxStreams) {
            response = m_settings.errorAnswer(503, "Too many streams");
        }
        std::string head =
            "HTTP/1.1 " + std::to_string(response.status) + " " + std::string(ReasonPhrase(response.status)) + "\r\n";
        if (!response.contentType.empty()) {
            head += "Content-Type: " + response.contentType + "\r\n";
        }
        for (const auto& [name, value] : response.headers) {
            head += name + ": " + value + "\r\n";
        }
        // Worked out again because the response may just have been replaced by the 503, which is
        // an ordinary answer with a length.
        const bool streaming = response.stream && response.status == 200;
        if (streaming) {
            // A stream has no Content-Length; its end is the closing of the connection.
            head += "Cache-Control: no-cache\r\nConnection: close\r\n\r\n";
        } else {
            head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
            head += connection.keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
        }
        connection.out += head;
        if (!connection.head) {
            connection.out += response.body;
        }
        if (m_settings.logger && !connection.method.empty()) {
            m_settings.logger(connection.method + " " + connection.path + " " + std::to_string(response.status));
        }
        if (streaming) {
            connection.stage = Connection::Stage::Streaming;
            ++m_streams;
            const auto& start = *response.stream;
            // Past events after start.after are queued before live ones: with after at 5 and
            // history 6 and 7, streamSeq becomes 7. An event broadcast meanwhile waits in m_items,
            // and is skipped later if the history already held it.
            connection.streamSeq = start.after;
            if (start.since) {
                for (const auto& [seq, data] : start.since(start.after)) {
                    connection.out += Frame(seq, data);
                    connection.streamSeq = std::max(connection.streamSeq, seq);
                }
            }
        } else {
            connection.stage = Connection::Stage::Writing;
        }
        connection.writeStart = Clock::now();
        Flush(connection);
    }

    // Sends until out is empty or the socket is full; in the second case SetInterest asks for
    // EPOLLOUT and Run calls back here. Once an answer is complete, this is also where the
    // connection closes, lingers or returns to Reading.
    void Flush(Connection& connection) {
        while (connection.outSent < connection.out.size()) {
            // MSG_NOSIGNAL makes a vanished client an error return; without it SIGPIPE could end
            // the process.
            const auto sent = send(connection.fd, connection.out.data() + connection.outSent,
                                   connection.out.size() - connection.outSent, MSG_NOSIGNAL);
            if (sent < 0) {
                if (errno == EAGAIN || errno == EINTR) {
                    SetInterest(connection);
                    return;
                }
                Close(connection);
                return;
            }
            connection.outSent += static_cast<std::size_t>(sent);
            connection.lastWrite = Clock::now();
        }
        connection.out.clear();
        connection.outSent = 0;
        // Just a finished answer changes the stage. A flushed interim 100 line or stream event
        // falls through to SetInterest below.
        if (connection.stage == Connection::Stage::Writing) {
            if (connection.refused) {
                // Ends the sending side, so the client sees the answer is complete while its
                // remaining input is still read and discarded.
                shutdown(connection.fd, SHUT_WR);
                connection.stage = Connection::Stage::Lingering;
                // Reused as the start of the linger period, which CheckDeadlines measures against
                // LINGER.
                connection.writeStart = Clock::now();
                connection.in.clear();
                SetInterest(connection);
                return;
            }
            if (!connection.keepAlive) {
                Close(connection);
                return;
            }
            connection.stage = Connection::Stage::Reading;
            connection.requestStarted = false;
            connection.bodyStarted = false;
            connection.idleSince = Clock::now();
            SetInterest(connection);
            Parse(connection);  // a pipelined request may be waiting already
            return;
        }
        SetInterest(connection);
    }

    // Applies the time limits by stage. Connections to close or ping are collected first, since
    // closing erases from m_connections.
    void CheckDeadlines(Clock::time_point now) {
        const auto& limits = m_settings.limits;
        std::vector<std::pair<Connection*, bool>> expired;  // with whether a 408 is owed
        std::vector<Connection*> pings;
        for (auto& [id, connection] : m_connections) {
            auto& c = *connection;
            switch (c.stage) {
            case Connection::Stage::Reading:
                if (!c.requestStarted) {
                    if (now - c.idleSince > Ms(limits.idleTimeoutMs)) {
                        expired.emplace_back(&c, false);
                    }
                } else if (!c.bodyStarted ? now - c.requestStart > Ms(limits.headerTimeoutMs)
                                          : now - c.bodyStart > Ms(limits.bodyTimeoutMs)) {
                    // A request has begun, so the client is owed a 408; an idle connection is
                    // closed without an answer.
                    expired.emplace_back(&c, true);
                }
                break;
            case Connection::Stage::Writing:
                // Measured from the start of the answer, so the whole of it has to be sent within
                // the limit. A stream below is measured from its last successful write, as it has
                // no fixed end.
                if (now - c.writeStart > Ms(limits.writeTimeoutMs)) {
                    expired.emplace_back(&c, false);
                }
                break;
            case Connection::Stage::Streaming:
                if (c.outSent < c.out.size() && now - c.lastWrite > Ms(limits.writeTimeoutMs)) {
                    expired.emplace_back(&c, false);
                } else if (c.out.empty() && now - c.lastWrite > KEEP_ALIVE_COMMENT) {
                    // A line starting with a colon is a comment in an event stream, which clients
                    // ignore. It keeps a quiet connection in use and lets a dead client show up as
                    // a failed or stalled send.
                    c.out = ": keep-alive\n\n";
                    // Restarts the clock, so a ping that cannot be sent gets the full write
                    // timeout before the stream is cut.
                    c.lastWrite = now;
                    pings.push_back(&c);
                }
                break;
            case Connection::Stage::Lingering:
                if (now - c.writeStart > LINGER) {
                    expired.emplace_back(&c, false);
                }
                break;
            case Connection::Stage::Waiting:
                break;
            }
        }
        for (auto& [connection, owed] : expired) {
            Count(&Counters::timedOut);
            if (owed) {
                connection->method.clear();
                Refuse(*connection, 408, "Request timeout");
            } else {
                Close(*connection);
            }
        }
        for (auto* connection : pings) {
            Flush(*connection);
        }
    }

    Settings m_settings;
    int m_listen = -1;
    int m_epoll = -1;
    int m_wake = -1;
    // Set in Bind before any thread starts and not changed later, so Port needs no lock.
    int m_port = 0;
    std::thread m_thread;
    // Atomic because Stop sets it on one thread while the loop reads it on another.
    std::atomic<bool> m_stopping{false};
    std::mutex m_stopMutex;

    // The loop's own: only its thread touches these.
    bool m_lone = false;            // the loop's wake brought one event only
    bool m_answeringQuick = false;  // a quick handler's answer is being sent
    std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> m_connections;
    // Open connections by client address; Close removes an entry that reaches zero, so the map
    // does not grow with past clients.
    std::unordered_map<std::string, int> m_perClient;
    std::multimap<Clock::time_point, Delayed> m_delayed;
    std::uint64_t m_nextId = 2;
    int m_streams = 0;

    // Guards m_items, and also writing to and closing m_wake.
    std::mutex m_itemsMutex;
    std::vector<Item> m_items;

    // Guards m_jobs and m_workersDone, the two things a worker's wait depends on.
    std::mutex m_jobsMutex;
    std::condition_variable m_jobsCv;
    std::deque<std::function<void()>> m_jobs;
    bool m_workersDone = false;
    std::vector<std::thread> m_workers;

    // Mutable so that the const Stats can lock it while copying the counters.
    mutable std::mutex m_statsMutex;
    Counters m_stats;
};

// Once this returns, the socket is listening and Port gives the real number; a failed start
// throws.
HttpServer::HttpServer(Settings settings) : m_loop(std::make_unique<Loop>(std::move(settings))) {}
// Defined here because destroying the unique_ptr needs the complete Loop type. It stops the server
// through ~Loop.
HttpServer::~HttpServer() = default;
int HttpServer::Port() const {
    return m_loop->Port();
}
void HttpServer::Broadcast(std::uint64_t seq, std::string frame) {
    m_loop->Broadcast(seq, std::move(frame));
}
HttpServer::Counters HttpServer::Stats() const {
    return m_loop->Stats();
}
void HttpServer::Stop() {
    m_loop->Stop();
}

}  // namespace Sandbox
