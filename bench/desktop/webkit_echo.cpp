// The bare minimum a WebKitGTK host does for one page message: a window with a web view that
// intercepts "webpane://" navigations in decide-policy and evaluates the reply at once. The
// desktop benchmark sets its numbers beside the full host's.
//
//   webkit_echo URL [--exit-after SECONDS]
// Prints "[echo] finished URL" when the page has loaded and "[echo] result JSON" when the page
// sends "benchDone"; exits on "quit" from standard input, its end, or the time limit.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Two of the steps the host marks, for the page's turn beside the host's: reply handed to
// WebKit > next message seen, and message seen > next message seen.
struct PathTimes {
    std::optional<Clock::time_point> lastDecided;
    std::optional<Clock::time_point> lastEvaluated;
    std::vector<double> pageTurns;
    std::vector<double> cycles;
} pathTimes;

nlohmann::json Describe(std::vector<double> ms) {
    if (ms.empty()) {
        return nullptr;
    }
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double value : ms) {
        sum += value;
    }
    return {{"n", ms.size()}, {"p50Ms", ms[ms.size() / 2]}, {"meanMs", sum / static_cast<double>(ms.size())}};
}

void Print(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Form-URL decoding of one query value.
std::string Decode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::optional<std::string> QueryValue(const std::string& url, const std::string& name) {
    const auto query = url.find('?');
    if (query == std::string::npos) {
        return std::nullopt;
    }
    std::size_t at = query + 1;
    while (at <= url.size()) {
        auto end = url.find('&', at);
        if (end == std::string::npos) end = url.size();
        const std::string pair = url.substr(at, end - at);
        const auto eq = pair.find('=');
        if (pair.substr(0, eq) == name) {
            return Decode(eq == std::string::npos ? std::string() : pair.substr(eq + 1));
        }
        at = end + 1;
    }
    return std::nullopt;
}

void Reply(WebKitWebView* view, const std::string& url) {
    nlohmann::json params;
    try {
        params = nlohmann::json::parse(QueryValue(url, "params").value_or("{}"));
    } catch (const nlohmann::json::exception&) {
        return;
    }
    const std::string callback = params.is_object() ? params.value("callback", "") : "";
    // Only names, never script text, go into the evaluated call.
    static const std::regex name("[A-Za-z_$][A-Za-z0-9_$]*(\\.[A-Za-z_$][A-Za-z0-9_$]*)*");
    if (!std::regex_match(callback, name)) {
        return;
    }
    const std::string script = "window." + callback + "('{\"success\":true,\"token\":\"0123456789abcdef0123456789abcdef\",\"newUser\":false}')";
    webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

gboolean OnDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        return FALSE;
    }
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string url = uri ? uri : "";
    if (url.rfind("webpane://", 0) != 0) {
        return FALSE;
    }
    webkit_policy_decision_ignore(decision);
    const auto now = Clock::now();
    const auto ms = [now](Clock::time_point since) {
        return std::chrono::duration<double, std::milli>(now - since).count();
    };
    if (pathTimes.lastDecided) {
        pathTimes.cycles.push_back(ms(*pathTimes.lastDecided));
    }
    if (pathTimes.lastEvaluated) {
        pathTimes.pageTurns.push_back(ms(*pathTimes.lastEvaluated));
    }
    pathTimes.lastDecided = now;
    pathTimes.lastEvaluated.reset();
    const std::string method = QueryValue(url, "method").value_or("");
    if (method == "qavoLogin") {
        Reply(view, url);
        pathTimes.lastEvaluated = Clock::now();
    } else if (method == "benchDone") {
        nlohmann::json turn = Describe(pathTimes.pageTurns);
        if (turn.is_object()) {
            turn["from"] = "evaluated";
            turn["to"] = "nextDecided";
        }
        const nlohmann::json steps = turn.is_object() ? nlohmann::json::array({turn}) : nlohmann::json::array();
        const nlohmann::json path{{"steps", steps}, {"decidedToNextDecided", Describe(pathTimes.cycles)}};
        Print("[echo] path " + path.dump());
        Print("[echo] result " + QueryValue(url, "params").value_or("null"));
    }
    return TRUE;
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
    if (event == WEBKIT_LOAD_FINISHED) {
        const char* uri = webkit_web_view_get_uri(view);
        Print(std::string("[echo] finished ") + (uri ? uri : ""));
    }
}

gboolean OnInput(GIOChannel* channel, GIOCondition condition, gpointer) {
    gchar* line = nullptr;
    if ((condition & G_IO_IN) && g_io_channel_read_line(channel, &line, nullptr, nullptr, nullptr) == G_IO_STATUS_NORMAL) {
        const bool quit = std::string(line).rfind("quit", 0) == 0;
        g_free(line);
        if (!quit) {
            return G_SOURCE_CONTINUE;
        }
    }
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--exit-after")) {
        std::fprintf(stderr, "usage: webkit_echo URL [--exit-after SECONDS]\n");
        return 2;
    }
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "webkit_echo: cannot open a display\n");
        return 2;
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 720);
    auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(webkit_web_context_new_ephemeral()));
    g_signal_connect(view, "decide-policy", G_CALLBACK(OnDecidePolicy), nullptr);
    g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show_all(window);
    webkit_web_view_load_uri(view, argv[1]);

    GIOChannel* input = g_io_channel_unix_new(0);
    g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnInput, nullptr);
    if (argc == 4) {
        const double seconds = std::atof(argv[3]);
        g_timeout_add(static_cast<guint>(seconds * 1000.0), [](gpointer) -> gboolean {
            gtk_main_quit();
            return G_SOURCE_REMOVE;
        }, nullptr);
    }
    gtk_main();
    g_io_channel_unref(input);
    return 0;
}
