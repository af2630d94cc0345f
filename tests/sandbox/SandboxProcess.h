#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace SandboxTest {

// The standalone binary, started as a process of its own and read through its stdout.
class SandboxProcess {
public:
    explicit SandboxProcess(std::vector<std::string> arguments, bool mergeStderr = false,
                            const std::string& binary = QAVO_SANDBOX_BINARY) {
        int out[2];
        if (pipe(out) != 0) {
            throw std::runtime_error("pipe");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        if (mergeStderr) {
            posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        }
        posix_spawn_file_actions_addclose(&actions, out[0]);
        arguments.insert(arguments.begin(), binary);
        std::vector<char*> argv;
        for (auto& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&m_pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        m_out = out[0];
        if (spawned != 0) {
            close(m_out);
            throw std::runtime_error("cannot start " + binary);
        }
    }

    ~SandboxProcess() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        close(m_out);
    }

    // Everything written to stdout up to the first newline, or up to the end of output.
    std::string FirstLine() {
        std::string line;
        char c = 0;
        pollfd readable{m_out, POLLIN, 0};
        while (poll(&readable, 1, 30000) > 0 && read(m_out, &c, 1) == 1 && c != '\n') {
            line += c;
        }
        return line;
    }

    // Everything written until the process ends.
    std::string AllOutput() {
        std::string text;
        char buffer[4096];
        pollfd readable{m_out, POLLIN, 0};
        while (poll(&readable, 1, 30000) > 0) {
            const auto n = read(m_out, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

    pid_t Pid() const { return m_pid; }

    // The exit status after `signal`, or -1 when it did not exit normally.
    int Stop(int signal) {
        kill(m_pid, signal);
        return Wait();
    }

    int Wait() {
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
};

}  // namespace SandboxTest
