/*
 * Starts a program with pipes on its standard input and output and follows it until it ends. The
 * constructor prepares everything, forks, and starts a reader thread that fills m_lines and
 * m_output under m_mutex. The waiting methods sleep on m_changed until the reader reports new
 * output or its end. Output and exit are followed separately: m_ended tells that the output
 * closed, while Wait collects the exit code by polling, without the mutex.
 */
#include "testing/support/ChildProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace TestSupport {
namespace {

// A bare name is looked up in this process's PATH, as a shell would, before the fork.
std::string ProgramPath(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        return name;
    }
    const char* variable = std::getenv("PATH");
    const std::string path = variable != nullptr ? variable : "/usr/bin:/bin";
    // Runs up to and including path.size(), so an empty last entry is seen too; an empty entry
    // means the current folder. With "/a::/b" the folders tried are "/a", "." and "/b", and start
    // then becomes 7, past the size of 6.
    for (std::size_t start = 0; start <= path.size();) {
        const auto end = std::min(path.find(':', start), path.size());
        const std::string folder = end == start ? "." : path.substr(start, end - start);
        const std::string candidate = folder + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    throw std::runtime_error("cannot find " + name + " in PATH");
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Options& options)
    : m_started(Clock::now()), m_stopSignal(options.stopSignal) {
    if (argv.empty()) {
        throw std::invalid_argument("no program to run");
    }
    const std::string program = ProgramPath(argv.front());
    // A child that has gone must not take the caller with it when it is written to.
    static const bool ignoring = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    (void)ignoring;
    int in[2];
    int out[2];
    if (pipe2(in, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        throw std::runtime_error("pipe failed");
    }
    // Everything the child needs is prepared before the fork: the child of a threaded process
    // only execs. Close-on-exec pipes: a child started later does not hold this one's open.
    std::vector<char*> args;
    // These pointers refer into the caller's strings, which outlive the exec; execve does not
    // change them.
    for (const auto& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        variables.emplace_back(*variable);
    }
    for (const auto& change : options.environment) {
        // The "=" in the prefix makes the whole name match: "A=1" removes an old "A=0" but leaves
        // "AB=2". A bare "A" gives the same prefix, and nothing is added back.
        const std::string prefix = change.substr(0, change.find('=')) + "=";
        std::erase_if(variables, [&](const std::string& v) { return v.compare(0, prefix.size(), prefix) == 0; });
        if (change.find('=') != std::string::npos) {
            variables.push_back(change);
        }
    }
    // Pointers are taken only once variables has stopped growing, since a push_back could move the
    // strings.
    std::vector<char*> envp;
    for (auto& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    // A file wins over collectErrors; -1 leaves the inherited standard error in place.
    const int err = options.errorFile ? open(options.errorFile->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)
                                      : (options.collectErrors ? out[1] : -1);
    m_pid = fork();
    if (m_pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (m_pid == 0) {
        // The copies dup2 makes do not carry close-on-exec, so they stay open in the new program
        // while the pipe ends themselves close.
        dup2(in[0], 0);
        dup2(out[1], 1);
        if (err >= 0) {
            dup2(err, 2);
        }
        execve(program.c_str(), args.data(), envp.data());
        // Reached only when execve failed, so the parent sees exit code 127 instead of an
        // exception. _exit skips the exit handlers and stream buffers copied from the parent.
        _exit(127);
    }
    // Only a file is closed here: with collectErrors err is out[1], which is closed just below.
    if (options.errorFile && err >= 0) {
        close(err);
    }
    // The parent must drop the child's ends. An open out[1] would keep the reader from ever seeing
    // the end of the output, and an open in[0] would let Send succeed after the child has gone.
    close(in[0]);
    close(out[1]);
    m_stdin = in[1];
    m_stdout = out[0];
    m_reader = std::thread([this] { ReadOutput(); });
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv) : ChildProcess(argv, Options{}) {}

// Closing standard input and sending the signal come first, to let the child end by itself within
// ten seconds. The Wait after SIGKILL collects the killed child. m_stdout is closed only after the
// join, because the reader uses it until then.
ChildProcess::~ChildProcess() {
    if (m_stdin >= 0) {
        close(m_stdin);
    }
    if (m_stopSignal != 0) {
        Signal(m_stopSignal);
    }
    if (!Wait(std::chrono::seconds(10))) {
        kill(m_pid, SIGKILL);
        Wait(std::chrono::seconds(10));
    }
    if (m_reader.joinable()) {
        m_reader.join();
    }
    close(m_stdout);
}

// Runs on the reader thread. pending carries an unfinished line from one read to the next:
// "ab\ncd" followed by "e\n" gives the lines "ab" and "cde", the second with the time of the
// second read.
void ChildProcess::ReadOutput() {
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(m_stdout, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        // Taken before the lock, so that waiting for the mutex does not make a line look later.
        const auto now = Clock::now();
        pending.append(buffer, static_cast<std::size_t>(n));
        std::lock_guard lock(m_mutex);
        m_output.append(buffer, static_cast<std::size_t>(n));
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            m_lines.push_back({pending.substr(0, end), now});
            pending.erase(0, end + 1);
        }
        m_changed.notify_all();
    }
    std::lock_guard lock(m_mutex);
    if (!pending.empty()) {
        m_lines.push_back({pending, Clock::now()});
    }
    m_ended = true;
    m_changed.notify_all();
}

bool ChildProcess::Send(const std::string& line) {
    const std::string text = line + "\n";
    // With SIGPIPE ignored, writing to a closed pipe returns an error here instead of ending this
    // process. A partial write also counts as false.
    return m_stdin >= 0 && write(m_stdin, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

std::optional<std::size_t> ChildProcess::WaitForLine(const std::string& prefix, std::size_t from,
                                                     std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    std::optional<std::size_t> found;
    // Scans again from `from` at each wake-up, with the lock held. The end of the output stops the
    // wait early and leaves found empty. To find the next match, pass the last index plus one.
    m_changed.wait_for(lock, timeout, [&] {
        for (std::size_t i = from; i < m_lines.size(); ++i) {
            if (m_lines[i].text.rfind(prefix, 0) == 0) {
                found = i;
                return true;
            }
        }
        return m_ended;
    });
    return found;
}

std::string ChildProcess::FirstLine(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, timeout, [&] { return !m_lines.empty() || m_ended; });
    return m_lines.empty() ? std::string() : m_lines.front().text;
}

std::string ChildProcess::Output(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, timeout, [&] { return m_ended; });
    // After a timeout this is what has arrived so far.
    return m_output;
}

std::vector<std::string> ChildProcess::Lines() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> lines;
    lines.reserve(m_lines.size());
    for (const auto& line : m_lines) {
        lines.push_back(line.text);
    }
    return lines;
}

ChildProcess::Line ChildProcess::LineAt(std::size_t index) const {
    std::lock_guard lock(m_mutex);
    // Returns a copy, as the reader may move the lines while it adds more; an index past the end
    // throws std::out_of_range.
    return m_lines.at(index);
}

std::size_t ChildProcess::LineCount() const {
    std::lock_guard lock(m_mutex);
    return m_lines.size();
}

bool ChildProcess::Signal(int signal) {
    // Once waited for, the id may already belong to another process.
    return !m_exitCode && kill(m_pid, signal) == 0;
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
    // A child can be collected only once, so later calls get the stored code.
    if (m_exitCode) {
        return m_exitCode;
    }
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        // WNOHANG returns 0 while the child runs. This comes before the deadline check, so a zero
        // timeout still looks once.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // A child killed by SIGKILL (9) gives 137.
            m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return m_exitCode;
        }
        if (Clock::now() >= deadline) {
            return std::nullopt;
        }
        // Polls a child process: there is no engine clock to step across processes.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace TestSupport
