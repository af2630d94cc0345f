#include "HostProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace E2e {

HostProcess::HostProcess(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                         bool withErrors) {
    int in[2];
    int out[2];
    // Close-on-exec, so that a host started later does not hold this one's standard input open.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // Built before the fork: the child of a threaded process only execs.
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        variables.emplace_back(*variable);
    }
    for (const auto& change : environment) {
        const std::string name = change.substr(0, change.find('='));
        std::erase_if(variables, [&](const std::string& v) { return v.compare(0, name.size() + 1, name + "=") == 0; });
        if (change.find('=') != std::string::npos) {
            variables.push_back(change);
        }
    }
    std::vector<char*> envp;
    for (auto& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    m_pid = fork();
    if (m_pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (m_pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        if (withErrors) {
            dup2(out[1], 2);
        }
        close(in[1]);
        close(out[0]);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(QAVO_HOST_BINARY));
        for (const auto& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    m_stdin = in[1];
    m_stdout = out[0];
    m_reader = std::thread([this] { ReadOutput(); });
}

HostProcess::~HostProcess() {
    if (m_stdin >= 0) {
        close(m_stdin);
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

void HostProcess::ReadOutput() {
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(m_stdout, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            std::lock_guard lock(m_mutex);
            m_lines.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
            m_changed.notify_all();
        }
    }
    std::lock_guard lock(m_mutex);
    m_ended = true;
    m_changed.notify_all();
}

void HostProcess::Send(const std::string& command) {
    const std::string line = command + "\n";
    if (write(m_stdin, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        throw std::runtime_error("the host does not read its control channel");
    }
}

std::optional<std::size_t> HostProcess::WaitForLine(const std::string& prefix, std::size_t from,
                                                    std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    std::optional<std::size_t> found;
    m_changed.wait_for(lock, timeout, [&] {
        for (std::size_t i = from; i < m_lines.size(); ++i) {
            if (m_lines[i].rfind(prefix, 0) == 0) {
                found = i;
                return true;
            }
        }
        return m_ended;
    });
    return found;
}

std::vector<std::string> HostProcess::Lines() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
}

std::size_t HostProcess::LineCount() const {
    std::lock_guard lock(m_mutex);
    return m_lines.size();
}

std::optional<std::string> HostProcess::Eval(const std::string& script) {
    const std::size_t from = LineCount();
    Send("eval " + script);
    const auto index = WaitForLine("[control] eval", from, std::chrono::seconds(10));
    if (!index) {
        return std::nullopt;
    }
    const std::string line = Lines()[*index];
    const std::string ok = "[control] eval ";
    if (line.rfind(ok, 0) != 0) {
        return std::nullopt;
    }
    return line.substr(ok.size());
}

std::optional<int> HostProcess::Wait(std::chrono::milliseconds timeout) {
    if (m_exitCode) {
        return m_exitCode;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return m_exitCode;
        }
        // Polls a child process: there is no engine clock to step across processes.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

}  // namespace E2e
