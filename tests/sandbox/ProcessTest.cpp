#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <string>

extern char** environ;

namespace SandboxTest {
namespace {

// The standalone binary, started as a process of its own and read through its stdout.
class SandboxProcess {
public:
    explicit SandboxProcess(std::vector<std::string> arguments, bool mergeStderr = false) {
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
        arguments.insert(arguments.begin(), QAVO_SANDBOX_BINARY);
        std::vector<char*> argv;
        for (auto& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&m_pid, QAVO_SANDBOX_BINARY, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        m_out = out[0];
        if (spawned != 0) {
            close(m_out);
            throw std::runtime_error("cannot start " + std::string(QAVO_SANDBOX_BINARY));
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

TEST(SandboxProcess, PrintsItsBaseUrlServesAndStopsOnEitherSignal) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SandboxProcess process({"--quiet", "--production-codes"});
        const auto url = process.FirstLine();
        ASSERT_EQ(url.rfind("http://127.0.0.1:", 0), 0u) << url;
        httplib::Client client(url);
        const auto status = client.Get("/api/status");
        ASSERT_TRUE(status);
        EXPECT_EQ(status->status, 200);
        EXPECT_EQ(process.Stop(signal), 0);
    }
}

TEST(SandboxProcess, HelpAndBadArguments) {
    SandboxProcess help({"--help"});
    EXPECT_EQ(help.FirstLine(), "Usage: qavo-sandbox [options]");
    EXPECT_EQ(help.Wait(), 0);

    SandboxProcess bad({"--fault", "nowhere:drop"});
    EXPECT_EQ(bad.FirstLine(), "");  // the complaint goes to stderr
    EXPECT_EQ(bad.Wait(), 2);

    SandboxProcess unknown({"--bogus"}, true);
    EXPECT_EQ(unknown.AllOutput(),
              "qavo-sandbox: unknown option \"--bogus\"\nTry 'qavo-sandbox --help' for more information.\n");
    EXPECT_EQ(unknown.Wait(), 2);

    SandboxProcess version({"--version"});
    EXPECT_EQ(version.FirstLine(), "qavo-sandbox " QAVO_VERSION);
    EXPECT_EQ(version.Wait(), 0);
}

TEST(SandboxProcess, APortInUseIsAStartFailureThatNamesTheFix) {
    SandboxProcess first({"--quiet"});
    const auto url = first.FirstLine();
    const auto port = url.substr(url.rfind(':') + 1);
    SandboxProcess second({"--quiet", "--port", port}, true);
    EXPECT_EQ(second.AllOutput(), "qavo-sandbox: Cannot listen on 127.0.0.1:" + port +
                                      " (choose another --port, or --port 0 for a free one)\n");
    EXPECT_EQ(second.Wait(), 1);
}

}  // namespace
}  // namespace SandboxTest
