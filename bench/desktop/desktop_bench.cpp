// Measures the desktop host beside a bare WebKitGTK window (webkit_echo) on the same page:
// the page's login round trip, start-up to the page finished, peak memory and idle CPU; and the
// host's round trip once more with the platform SDK stand-in answering in process.
// Needs a display: scripts/bench-desktop.sh runs it under xvfb-run.
//
//   desktop_bench [--host PATH] [--echo PATH] [--source DIR] [--json FILE] [--requests N]
//                 [--backend webkitgtk|android] [--round-trip-only 1 [--only host|hostScripted|webkit]]
//                 [--startup-runs N] [--startup-only 1] [--memory-only N]
// --startup-only 1 measures only the start-up, launching host and bare window by turns.
// --memory-only N measures only the main process's peak memory on the sample game, N launches
// of each by turns.
#include "sandbox/SandboxServer.h"
#include "testing/support/ChildProcess.h"

#include <nlohmann/json.hpp>

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using nlohmann::json;

// A program under measurement; asked to quit before it is waited for.
class Child : public TestSupport::ChildProcess {
public:
    Child(const std::vector<std::string>& argv, const std::string& errorFile,
          std::vector<std::string> environment = {})
        : ChildProcess(argv, Options{std::move(environment), false, errorFile}) {}
    ~Child() { Send("quit 0"); }

    // The first line from `from` on that starts with `prefix`, with the time it came.
    std::optional<Line> WaitFor(const std::string& prefix, std::size_t from, std::chrono::milliseconds timeout) {
        const auto index = WaitForLine(prefix, from, timeout);
        return index ? std::optional<Line>(LineAt(*index)) : std::nullopt;
    }
};

struct Settings {
    std::string host = QAVO_HOST_BINARY;
    std::string echo = QAVO_ECHO_BINARY;
    std::string source = QAVO_SOURCE_DIR;
    std::string jsonFile;
    int requests = 200;
    // Empty: the host's default web view backend; "webkitgtk" or "android" otherwise.
    std::string backend;
    // Only the login round trips: the host, the host with the platform scripted, the bare window.
    bool roundTripOnly = false;
    // With roundTripOnly: only this subject ("host", "hostScripted" or "webkit").
    std::string only;
    // Launches of each program, by turns, whose median is the start-up figure.
    int startupRuns = 5;
    // Only the start-up, host and bare window launched by turns.
    bool startupOnly = false;
    // Launches of each for a memory-only run by turns; 0: the full run.
    int memoryRuns = 0;
    // Only the idle CPU of the host serving a folder, with --watch and without.
    bool watchOnly = false;
};

// The full run's memory figure is a median too: a lone launch of either can be far off.
constexpr int FULL_RUN_MEMORY_LAUNCHES = 3;

// One of the two programs under test: how to start it on a page, and the line saying it loaded.
struct Subject {
    std::string name;
    std::function<std::vector<std::string>(const std::string& url)> argv;
    std::string finishedPrefix;
};

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The process and all its descendants (WebKit's web and network processes, the JVM's threads
// are in the process itself).
std::vector<int> ProcessTree(int root) {
    std::map<int, std::vector<int>> children;
    DIR* proc = opendir("/proc");
    if (!proc) {
        return {root};
    }
    while (const auto* entry = readdir(proc)) {
        const int pid = std::atoi(entry->d_name);
        if (pid <= 0) {
            continue;
        }
        const std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
        const auto close = stat.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        std::istringstream rest(stat.substr(close + 2));
        std::string state;
        int parent = 0;
        rest >> state >> parent;
        children[parent].push_back(pid);
    }
    closedir(proc);
    std::vector<int> tree{root};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        for (int child : children[tree[i]]) {
            tree.push_back(child);
        }
    }
    return tree;
}

// utime + stime in clock ticks.
long CpuTicks(int pid) {
    const std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    long utime = 0;
    long stime = 0;
    for (int i = 3; i <= 13; ++i) {
        rest >> field;
    }
    rest >> utime >> stime;
    return utime + stime;
}

long RssKiB(int pid) {
    std::istringstream status(ReadText("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return 0;
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

std::string TempFile(const std::string& name) {
    return "/tmp/qavo-dbench-" + std::to_string(getpid()) + "-" + name;
}

// The page's own timing of `requests` logins, read from its result; for the host also where the
// time went along its path ("steps", from the marks it writes to QAVO_PATH_TIMES at exit).
json RoundTrip(const Subject& subject, const std::string& pageUrl, int requests) {
    const std::string url = pageUrl + "?run=1&n=" + std::to_string(requests);
    const std::string pathTimes = TempFile(subject.name + "-path-times.json");
    std::remove(pathTimes.c_str());
    std::vector<std::string> environment;
    if (subject.name != "webkit") {
        environment.push_back("QAVO_PATH_TIMES=" + pathTimes);
    }
    Child child(subject.argv(url), TempFile(subject.name + "-roundtrip.log"), environment);
    if (!child.WaitFor(subject.finishedPrefix, 0, 60s)) {
        throw std::runtime_error(subject.name + " did not load the round trip page");
    }
    if (subject.name == "webkit") {
        const auto result = child.WaitFor("[echo] result ", 0, 120s);
        if (!result) {
            throw std::runtime_error("the bare WebKitGTK window reported no round trip result");
        }
        json parsed = json::parse(result->text.substr(std::string("[echo] result ").size()));
        if (const auto path = child.WaitFor("[echo] path ", 0, 1s)) {
            parsed["path"] = json::parse(path->text.substr(std::string("[echo] path ").size()));
        }
        return parsed;
    }
    // The host does not answer "benchDone"; its control channel reads the result instead.
    const auto deadline = Clock::now() + 180s;
    while (Clock::now() < deadline) {
        const std::size_t from = child.LineCount();
        child.Send("eval JSON.stringify(window.benchResult || null)");
        const auto line = child.WaitFor("[control] eval", from, 10s);
        const std::string prefix = "[control] eval ";
        if (line && line->text.rfind(prefix, 0) == 0 && line->text.substr(prefix.size()) != "null") {
            json result = json::parse(line->text.substr(prefix.size()));
            child.Send("quit 0");
            if (child.Wait(30s)) {
                const std::string steps = ReadText(pathTimes);
                if (!steps.empty()) {
                    result["path"] = json::parse(steps);
                }
            }
            return result;
        }
        std::this_thread::sleep_for(500ms);  // the page runs in real time
    }
    throw std::runtime_error("the host reported no round trip result");
}

// From fork to the page finished, one launch.
double StartUpOnce(const Subject& subject, const std::string& url) {
    Child child(subject.argv(url), TempFile(subject.name + "-startup.log"));
    const auto line = child.WaitFor(subject.finishedPrefix, 0, 60s);
    if (!line) {
        throw std::runtime_error(subject.name + " did not finish loading " + url);
    }
    return Ms(line->at - child.Started());
}

// `measure` of host and bare window, `runs` launches each by turns, so that a change in the
// machine's load falls on both alike: the medians under `key` and every launch under `runsKey`.
void ByTurns(const Subject& host, const Subject& bare, int runs, const std::function<double(const Subject&)>& measure,
             const char* key, const char* runsKey, json& report) {
    for (const Subject* subject : {&host, &bare}) {
        report[subject->name][runsKey] = json::array();
    }
    for (int i = 0; i < runs; ++i) {
        for (const Subject* subject : {&host, &bare}) {
            report[subject->name][runsKey].push_back(measure(*subject));
        }
    }
    for (const Subject* subject : {&host, &bare}) {
        report[subject->name][key] = Median(report[subject->name][runsKey].get<std::vector<double>>());
    }
}

void StartUpByTurns(const Subject& host, const Subject& bare, const std::string& url, int runs, json& report) {
    ByTurns(host, bare, runs, [&](const Subject& subject) { return StartUpOnce(subject, url); }, "startUpMs",
            "startUpRunsMs", report);
}

// Peak resident set of the main process, as /usr/bin/time -v reports it.
double PeakRssMiB(const Subject& subject, const std::string& url) {
    std::vector<std::string> argv{"/usr/bin/time", "-v"};
    for (const auto& arg : subject.argv(url)) {
        argv.push_back(arg);
    }
    const std::string log = TempFile(subject.name + "-time.log");
    {
        Child child(argv, log);
        if (!child.WaitFor(subject.finishedPrefix, 0, 60s)) {
            throw std::runtime_error(subject.name + " did not finish loading under /usr/bin/time");
        }
        std::this_thread::sleep_for(3s);  // the page's first frames and scripts
    }
    std::istringstream text(ReadText(log));
    const std::string key = "Maximum resident set size (kbytes): ";
    for (std::string line; std::getline(text, line);) {
        if (const auto at = line.find(key); at != std::string::npos) {
            return std::atof(line.c_str() + at + key.size()) / 1024.0;
        }
    }
    throw std::runtime_error("no peak resident set in " + log);
}

void PeakRssByTurns(const Subject& host, const Subject& bare, const std::string& url, int runs, json& report) {
    ByTurns(host, bare, runs, [&](const Subject& subject) { return PeakRssMiB(subject, url); }, "peakRssMiB",
            "peakRssRunsMiB", report);
}

struct Idle {
    double mainCpuPercent = 0;
    double treeCpuPercent = 0;
    double treeRssMiB = 0;
};

// CPU over 10 s once the page has settled, of the main process and of its whole tree.
Idle IdleCpu(const Subject& subject, const std::string& url) {
    Child child(subject.argv(url), TempFile(subject.name + "-idle.log"));
    if (!child.WaitFor(subject.finishedPrefix, 0, 60s)) {
        throw std::runtime_error(subject.name + " did not finish loading " + url);
    }
    std::this_thread::sleep_for(3s);
    const auto tree = ProcessTree(child.Pid());
    auto ticks = [&] {
        long main = CpuTicks(child.Pid());
        long all = 0;
        for (int pid : tree) {
            all += CpuTicks(pid);
        }
        return std::pair{main, all};
    };
    const auto before = ticks();
    const auto start = Clock::now();
    std::this_thread::sleep_for(10s);
    const auto after = ticks();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
    Idle idle;
    idle.mainCpuPercent = 100.0 * static_cast<double>(after.first - before.first) / hz / seconds;
    idle.treeCpuPercent = 100.0 * static_cast<double>(after.second - before.second) / hz / seconds;
    for (int pid : ProcessTree(child.Pid())) {
        idle.treeRssMiB += static_cast<double>(RssKiB(pid)) / 1024.0;
    }
    return idle;
}

// A folder for --serve as a game's would be: the static page as its index.html, beside
// SERVED_FOLDERS folders of SERVED_FILES_EACH small assets, so that a watch that looked at every
// file would show in the figure.
constexpr int SERVED_FOLDERS = 20;
constexpr int SERVED_FILES_EACH = 50;

std::filesystem::path MakeServedFolder(const std::string& staticPage) {
    const std::filesystem::path root = TempFile("served");
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::filesystem::copy_file(staticPage, root / "index.html");
    for (int folder = 0; folder < SERVED_FOLDERS; ++folder) {
        const auto dir = root / "assets" / ("set" + std::to_string(folder));
        std::filesystem::create_directories(dir);
        for (int file = 0; file < SERVED_FILES_EACH; ++file) {
            std::ofstream(dir / ("sprite" + std::to_string(file) + ".json")) << "{\"frame\":" << file << "}\n";
        }
    }
    return root;
}

// The host serving that folder, idle on its static page, with --watch and without.
void WatchIdle(const std::function<std::vector<std::string>(const std::vector<std::string>&)>& hostArgs,
               const std::string& served, json& report) {
    for (const bool watch : {false, true}) {
        std::vector<std::string> extra{"--serve", served};
        if (watch) {
            extra.push_back("--watch");
        }
        const Subject subject{watch ? "hostWatching" : "hostServing",
                              [&, extra](const std::string&) { return hostArgs(extra); }, "[page] finished 200 "};
        std::fprintf(stderr, "%s: idle CPU...\n", subject.name.c_str());
        const Idle idle = IdleCpu(subject, "");
        report[subject.name]["idleCpuPercent"] = idle.mainCpuPercent;
        report[subject.name]["idleTreeCpuPercent"] = idle.treeCpuPercent;
    }
}

void PrintWatchIdle(const json& report) {
    std::printf("idle CPU, main process, static page served from %d files, 10 s (%%): --serve %.2f, --serve --watch "
                "%.2f; process tree %.2f and %.2f\n",
                SERVED_FOLDERS * SERVED_FILES_EACH + 1, report["hostServing"]["idleCpuPercent"].get<double>(),
                report["hostWatching"]["idleCpuPercent"].get<double>(),
                report["hostServing"]["idleTreeCpuPercent"].get<double>(),
                report["hostWatching"]["idleTreeCpuPercent"].get<double>());
}

Settings ParseArgs(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 >= argc) {
            throw std::invalid_argument(name + " needs a value");
        }
        const std::string value = argv[++i];
        if (name == "--host") settings.host = value;
        else if (name == "--echo") settings.echo = value;
        else if (name == "--source") settings.source = value;
        else if (name == "--json") settings.jsonFile = value;
        else if (name == "--requests") settings.requests = std::max(1, std::atoi(value.c_str()));
        else if (name == "--backend") settings.backend = value;
        else if (name == "--round-trip-only") settings.roundTripOnly = value == "1";
        else if (name == "--only") settings.only = value;
        else if (name == "--startup-runs") settings.startupRuns = std::max(1, std::atoi(value.c_str()));
        else if (name == "--startup-only") settings.startupOnly = value == "1";
        else if (name == "--memory-only") settings.memoryRuns = std::max(0, std::atoi(value.c_str()));
        else if (name == "--watch-only") settings.watchOnly = value == "1";
        else throw std::invalid_argument("unknown option " + name);
    }
    return settings;
}

std::string Cell(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// What each step of the host's path is, by the marks that bound it.
std::string StepLabel(const std::string& from, const std::string& to) {
    static const std::map<std::string, std::string> LABELS = {
        {"decided>accepted", "message seen > parsed, accepted"},
        {"accepted>platformCalled", "> SDK facade calls the platform"},
        {"platformCalled>platformAnswered", "> platform answers (JNI, stand-in, HTTP)"},
        {"platformAnswered>queued", "> answer queued for main thread"},
        {"queued>dispatched", "> main thread runs it (wake, frame)"},
        {"dispatched>replied", "> reply built"},
        {"replied>evaluated", "> reply script handed to WebKit"},
        {"evaluated>nextDecided", "page's turn: reply > next message seen"},
        {"platformCalled>platformReturned", "(side) the JNI call's own time"},
        {"evaluated>scriptRan", "(side) reply handed > WebKit says it ran"},
    };
    const auto found = LABELS.find(from + ">" + to);
    return found != LABELS.end() ? found->second : from + " > " + to;
}

// The host's path, step by step: p50 and mean of each, for the host, the host scripted and, for
// the steps it has too, the bare window.
void PrintPath(const json& report) {
    constexpr int COLUMNS = 3;
    const char* names[COLUMNS] = {"host", "hostScripted", "webkit"};
    const json* paths[COLUMNS] = {};
    std::vector<std::pair<std::string, std::string>> order;
    for (int i = 0; i < COLUMNS; ++i) {
        if (report.contains(names[i]) && report[names[i]]["roundTrip"].contains("path")) {
            paths[i] = &report[names[i]]["roundTrip"]["path"];
            for (const auto& step : (*paths[i])["steps"]) {
                const std::pair<std::string, std::string> key{step["from"], step["to"]};
                if (std::find(order.begin(), order.end(), key) == order.end()) {
                    order.push_back(key);
                }
            }
        }
    }
    if (order.empty()) {
        return;
    }
    auto describe = [](const json& t) {
        return t.is_object() ? Cell(t["p50Ms"], 3) + " / " + Cell(t["meanMs"], 3) : std::string("-");
    };
    auto cell = [&](int i, const std::string& from, const std::string& to) -> std::string {
        if (!paths[i]) {
            return "";
        }
        for (const auto& step : (*paths[i])["steps"]) {
            if (step["from"] == from && step["to"] == to) {
                return describe(step);
            }
        }
        return "-";
    };
    auto total = [&](int i, const char* name) -> std::string {
        return paths[i] && paths[i]->contains(name) ? describe((*paths[i])[name]) : std::string("-");
    };
    std::printf("\nWhere the login round trip goes (ms, p50 / mean; marks in the host and the bare window)\n");
    std::printf("%-44s %18s %18s %18s\n", "", "qavo-host", "host, scripted", "bare WebKitGTK");
    for (const auto& [from, to] : order) {
        std::printf("%-44s %18s %18s %18s\n", StepLabel(from, to).c_str(), cell(0, from, to).c_str(),
                    cell(1, from, to).c_str(), cell(2, from, to).c_str());
    }
    for (const auto& [name, label] : {std::pair{"decidedToEvaluated", "host's part: message seen > reply handed"},
                                      std::pair{"decidedToNextDecided", "message seen > next message seen"}}) {
        std::printf("%-44s %18s %18s %18s\n", label, total(0, name).c_str(), total(1, name).c_str(),
                    total(2, name).c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Settings settings = ParseArgs(argc, argv);
        Sandbox::SandboxOptions options;
        options.staticMounts.push_back({"/bench", settings.source + "/bench/desktop/pages"});
        options.staticMounts.push_back({"/game", settings.source + "/web"});
        Sandbox::SandboxServer sandbox(options);
        const std::string base = sandbox.BaseUrl();
        const std::string benchPage = base + "/bench/roundtrip.html";
        const std::string gamePage = base + "/game/sample-game/index.html";
        const std::string staticPage = base + "/bench/static.html";

        // The host against a platform: a sandbox's URL, or "scripted" (the SDK stand-in answers
        // in process).
        auto hostArgs = [&](const std::string& platform, const std::string& url) {
            std::vector<std::string> args{settings.host, "--platform", platform, "--portal", url};
            args.insert(args.end(), {"--control", "--exit-after", "300"});
            if (!settings.backend.empty()) {
                args.insert(args.end(), {"--backend", settings.backend});
            }
            return args;
        };
        const Subject host{"host", [&](const std::string& url) { return hostArgs(base, url); }, "[page] finished 200 "};
        // The host on its embedded sandbox, opening a served folder's index.html.
        auto servingArgs = [&](const std::vector<std::string>& extra) {
            std::vector<std::string> args{settings.host, "--control", "--exit-after", "300"};
            if (!settings.backend.empty()) {
                args.insert(args.end(), {"--backend", settings.backend});
            }
            args.insert(args.end(), extra.begin(), extra.end());
            return args;
        };
        const Subject scripted{"hostScripted", [&](const std::string& url) { return hostArgs("scripted", url); },
                               "[page] finished 200 "};
        const Subject webkit{"webkit",
                             [&](const std::string& url) {
                                 return std::vector<std::string>{settings.echo, url, "--exit-after", "300"};
                             },
                             "[echo] finished "};

        json report;
        if (settings.roundTripOnly) {
            for (const Subject* subject : {&host, &scripted, &webkit}) {
                if (settings.only.empty() || settings.only == subject->name) {
                    const json result = RoundTrip(*subject, benchPage, settings.requests);
                    report[subject->name]["roundTrip"] = result;
                    std::printf("%-14s login round trip p50 %6.2f  p99 %6.2f  mean %6.2f ms, %d failed\n",
                                subject->name.c_str(), result["p50"].get<double>(), result["p99"].get<double>(),
                                result["mean"].get<double>(), result["failures"].get<int>());
                }
            }
            PrintPath(report);
            if (!settings.jsonFile.empty()) {
                std::ofstream(settings.jsonFile) << report.dump(2) << "\n";
            }
            return 0;
        }
        if (settings.startupOnly) {
            StartUpByTurns(host, webkit, benchPage, settings.startupRuns, report);
            const double hostMs = report["host"]["startUpMs"];
            const double bareMs = report["webkit"]["startUpMs"];
            std::printf(
                "start-up to page finished (ms, median of %d, by turns): qavo-host %.0f, bare WebKitGTK %.0f, "
                "host / bare %.2f\n",
                settings.startupRuns, hostMs, bareMs, hostMs / bareMs);
            if (!settings.jsonFile.empty()) {
                std::ofstream(settings.jsonFile) << report.dump(2) << "\n";
            }
            return 0;
        }
        if (settings.watchOnly) {
            const auto served = MakeServedFolder(settings.source + "/bench/desktop/pages/static.html");
            WatchIdle(servingArgs, served.string(), report);
            std::filesystem::remove_all(served);
            PrintWatchIdle(report);
            if (!settings.jsonFile.empty()) {
                std::ofstream(settings.jsonFile) << report.dump(2) << "\n";
            }
            return 0;
        }
        if (settings.memoryRuns > 0) {
            PeakRssByTurns(host, webkit, gamePage, settings.memoryRuns, report);
            const double hostMiB = report["host"]["peakRssMiB"];
            const double bareMiB = report["webkit"]["peakRssMiB"];
            std::printf("peak RSS, main process, sample game (MiB, median of %d, by turns): qavo-host %.1f, bare "
                        "WebKitGTK %.1f, host - bare %.1f\n",
                        settings.memoryRuns, hostMiB, bareMiB, hostMiB - bareMiB);
            if (!settings.jsonFile.empty()) {
                std::ofstream(settings.jsonFile) << report.dump(2) << "\n";
            }
            return 0;
        }
        for (const Subject* subject : {&host, &webkit}) {
            json& r = report[subject->name];
            std::fprintf(stderr, "%s: round trip...\n", subject->name.c_str());
            r["roundTrip"] = RoundTrip(*subject, benchPage, settings.requests);
            std::fprintf(stderr, "%s: idle CPU...\n", subject->name.c_str());
            // The page's own animation is the page's cost: a static page shows the host's own.
            const Idle still = IdleCpu(*subject, staticPage);
            r["idleCpuPercent"] = still.mainCpuPercent;
            r["idleTreeCpuPercent"] = still.treeCpuPercent;
            const Idle game = IdleCpu(*subject, gamePage);
            r["gameCpuPercent"] = game.mainCpuPercent;
            r["gameTreeCpuPercent"] = game.treeCpuPercent;
            r["treeRssMiB"] = game.treeRssMiB;
        }

        std::fprintf(stderr, "start-up, by turns...\n");
        StartUpByTurns(host, webkit, benchPage, settings.startupRuns, report);
        std::fprintf(stderr, "memory, by turns...\n");
        PeakRssByTurns(host, webkit, gamePage, FULL_RUN_MEMORY_LAUNCHES, report);

        std::fprintf(stderr, "host serving a folder, with --watch and without...\n");
        const auto served = MakeServedFolder(settings.source + "/bench/desktop/pages/static.html");
        WatchIdle(servingArgs, served.string(), report);
        std::filesystem::remove_all(served);

        // Only the login round trip differs with the platform answering in process.
        std::fprintf(stderr, "host, platform scripted: round trip...\n");
        report["hostScripted"]["roundTrip"] = RoundTrip(scripted, benchPage, settings.requests);

        const json& h = report["host"];
        const json& s = report["hostScripted"]["roundTrip"];
        const json& w = report["webkit"];
        auto row = [](const std::string& what, const std::string& a, const std::string& b,
                      const std::string& scriptedCell = "") {
            std::printf("%-48s %12s %14s %16s\n", what.c_str(), a.c_str(), b.c_str(), scriptedCell.c_str());
        };
        std::printf("Desktop host beside a bare WebKitGTK window (%ld cores, %d timed logins)\n",
                    sysconf(_SC_NPROCESSORS_ONLN), settings.requests);
        row("", "qavo-host", "bare WebKitGTK", "host, scripted");
        row("login round trip p50 (ms, in the page)", Cell(h["roundTrip"]["p50"], 2), Cell(w["roundTrip"]["p50"], 2),
            Cell(s["p50"], 2));
        row("login round trip p99 (ms, in the page)", Cell(h["roundTrip"]["p99"], 2), Cell(w["roundTrip"]["p99"], 2),
            Cell(s["p99"], 2));
        row("login round trip mean (ms)", Cell(h["roundTrip"]["mean"], 2), Cell(w["roundTrip"]["mean"], 2),
            Cell(s["mean"], 2));
        row("failed replies", std::to_string(h["roundTrip"]["failures"].get<int>()),
            std::to_string(w["roundTrip"]["failures"].get<int>()), std::to_string(s["failures"].get<int>()));
        row("start-up, page finished (ms, median, " + std::to_string(settings.startupRuns) + " by turns)",
            Cell(h["startUpMs"], 0), Cell(w["startUpMs"], 0));
        row("peak RSS, main process (MiB, median of " + std::to_string(FULL_RUN_MEMORY_LAUNCHES) + ")", Cell(h["peakRssMiB"], 1), Cell(w["peakRssMiB"], 1));
        row("RSS, process tree, sample game (MiB)", Cell(h["treeRssMiB"], 1), Cell(w["treeRssMiB"], 1));
        row("idle CPU, main process, static page, 10 s (%)", Cell(h["idleCpuPercent"], 2),
            Cell(w["idleCpuPercent"], 2));
        row("idle CPU, process tree, static page (%)", Cell(h["idleTreeCpuPercent"], 2),
            Cell(w["idleTreeCpuPercent"], 2));
        row("CPU, main process, sample game, 10 s (%)", Cell(h["gameCpuPercent"], 2), Cell(w["gameCpuPercent"], 2));
        row("CPU, process tree, sample game (%)", Cell(h["gameTreeCpuPercent"], 2), Cell(w["gameTreeCpuPercent"], 2));
        PrintWatchIdle(report);
        PrintPath(report);
        if (!settings.jsonFile.empty()) {
            std::ofstream(settings.jsonFile) << report.dump(2) << "\n";
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "desktop_bench: %s\n", error.what());
        return 1;
    }
}
