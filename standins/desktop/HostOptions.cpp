/*
 * Turns the words of the command line into a HostOptions, or throws HostOptionsError at the first
 * thing wrong. ParseHostOptions refuses flags written with a value, lets CLI11 sort the words into
 * options, refuses what is left over, and only then runs the setters that fill the result. The
 * small helpers check one value each, and those that return text hand it back unchanged. Options
 * that cannot go together are compared last, when every field has its final value.
 */
#include "desktop/HostOptions.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace Desktop {

namespace {

bool IsHttpUrl(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

std::string HttpUrl(const std::string& option, const std::string& value) {
    const auto host = value.find("://");
    if (!IsHttpUrl(value) || host == std::string::npos || host + 3 >= value.size() || value[host + 3] == '/') {
        throw HostOptionsError(option + " needs an http:// or https:// URL, not \"" + value + "\"");
    }
    return value;
}

// Writes both fields or neither, so a refused size leaves the defaults in place. For "1280x720"
// the x is at 4: the width is read from the first four characters and the height from position 5
// to the end.
void ParseSize(const std::string& value, HostOptions& options) {
    const auto x = value.find('x');
    // The zeros matter: from_chars leaves its target alone when there are no digits or the number
    // overflows. "1280x" therefore keeps height 0 and fails the minimum of 100, without a look at
    // the error code.
    int width = 0;
    int height = 0;
    const char* begin = value.data();
    const char* end = begin + value.size();
    // The npos test has to come first, since begin + x is meaningless without an x. Each number
    // must end exactly where its part ends, so "800x600x2" fails: the height stops at the second
    // x.
    const bool ok = x != std::string::npos && std::from_chars(begin, begin + x, width).ptr == begin + x &&
                    std::from_chars(begin + x + 1, end, height).ptr == end && width >= 100 && height >= 100 &&
                    width <= 16384 && height <= 16384;
    if (!ok) {
        throw HostOptionsError("--size needs WIDTHxHEIGHT in pixels (100 to 16384), not \"" + value + "\"");
    }
    options.width = width;
    options.height = height;
}

// A locale name as LANG holds it: "zh_TW", "zh-Hant", "ja_JP.UTF-8", "en@euro", "C".
std::string LocaleName(const std::string& value) {
    // The part before the encoding or modifier must exist and begin with a letter: "ja_JP.UTF-8"
    // gives "ja_JP", while ".UTF-8" gives an empty name and is refused. With neither sign present
    // the whole value is the name.
    const auto name = value.substr(0, value.find_first_of(".@"));
    bool ok = !name.empty() && std::isalpha(static_cast<unsigned char>(name.front()));
    // This goes over the whole value, not just the name, so the suffix is held to the same
    // characters: a space or a slash after the dot is refused too. The casts are needed because
    // isalpha and isalnum are undefined for negative char values.
    for (const char c : value) {
        ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == '@');
    }
    if (!ok) {
        throw HostOptionsError("--language needs a locale name such as zh_TW, ja_JP or C, not \"" + value + "\"");
    }
    return value;
}

// What the sandbox takes as a user name: at most 64 bytes, no control characters.
std::string UserName(const std::string& value) {
    // The limit counts bytes, not characters: with three-byte UTF-8 characters 21 of them fit (63
    // bytes) and 22 do not.
    bool ok = value.size() <= 64;
    for (const char c : value) {
        // Without the cast, bytes of 0x80 and above would be negative where char is signed, and
        // names in UTF-8 would be refused as control characters.
        ok = ok && static_cast<unsigned char>(c) >= 0x20 && c != 0x7f;
    }
    // Unlike the other messages, this one leaves the value out, so control characters are not
    // echoed to the terminal.
    if (!ok) {
        throw HostOptionsError("--user needs a name of at most 64 bytes without control characters");
    }
    return value;
}

// from_chars ignores the locale, so the decimal sign is always a point: "2.5" works everywhere.
// "5s" fails because reading stops before the end, "1e999" because it is out of range, and "inf"
// and "nan", which from_chars does accept, because they are not finite. Zero and negative numbers
// are refused as well.
double ParseSeconds(const std::string& option, const std::string& value) {
    double seconds = 0.0;
    const char* end = value.data() + value.size();
    const auto [ptr, ec] = std::from_chars(value.data(), end, seconds);
    if (ec != std::errc() || ptr != end || !std::isfinite(seconds) || seconds <= 0.0) {
        throw HostOptionsError(option + " needs a positive number of seconds, not \"" + value + "\"");
    }
    return seconds;
}

}  // namespace

HostOptions ParseHostOptions(const std::vector<std::string>& args) {
    HostOptions options;
    using Setter = std::function<void(const std::string&)>;
    // Each entry checks one value and stores it. The lambdas hold options by reference, so the
    // table must not outlive this call. Single fields are overwritten when an option is repeated,
    // while the lists grow by one entry each time.
    const std::map<std::string, Setter> valued{
        {"--portal", [&](const std::string& v) { options.portalUrl = HttpUrl("--portal", v); }},
        {"--config", [&](const std::string& v) { options.configFile = v; }},
        {"--resources", [&](const std::string& v) { options.resourceDir = v; }},
        {"--platform",
         [&](const std::string& v) {
             // The word "scripted" is tested before the URL check, which would refuse it. Both
             // fields are set each time, so a later --platform fully replaces an earlier one:
             // "scripted" followed by a URL ends with scriptedPlatform false and platformUrl set,
             // and the other order clears the URL.
             options.scriptedPlatform = v == "scripted";
             options.platformUrl = options.scriptedPlatform ? std::nullopt : std::optional(HttpUrl("--platform", v));
         }},
        {"--trusted-origin",
         [&](const std::string& v) { options.trustedOrigins.push_back(HttpUrl("--trusted-origin", v)); }},
        {"--java-classpath", [&](const std::string& v) { options.javaClassPath = v; }},
        {"--size", [&](const std::string& v) { ParseSize(v, options); }},
        {"--screenshot", [&](const std::string& v) { options.screenshotFile = v; }},
        {"--script", [&](const std::string& v) { options.scriptFile = v; }},
        {"--record", [&](const std::string& v) { options.recordFile = v; }},
        {"--expect", [&](const std::string& v) { options.expectFile = v; }},
        {"--exit-after", [&](const std::string& v) { options.exitAfterSeconds = ParseSeconds("--exit-after", v); }},
        {"--pay-timeout",
         [&](const std::string& v) { options.payTimeoutSeconds = ParseSeconds("--pay-timeout", v); }},
        {"--web-root", [&](const std::string& v) { options.webRoot = v; }},
        {"--language", [&](const std::string& v) { options.language = LocaleName(v); }},
        {"--user", [&](const std::string& v) { options.user = UserName(v); }},
        {"--serve", [&](const std::string& v) { options.serveDir = v; }},
        {"--webhook-secret", [&](const std::string& v) { options.webhookSecret = v; }},
        {"--callback-host", [&](const std::string& v) { options.callbackHosts.push_back(v); }},
        {"--fault",
         [&](const std::string& v) {
             // A malformed spec arrives as std::invalid_argument. It is turned into a
             // HostOptionsError so that callers have one type to catch for a wrong command line.
             try {
                 options.faults.push_back(Sandbox::Fault::ParseSpec(v));
             } catch (const std::invalid_argument& error) {
                 throw HostOptionsError(std::string("--fault: ") + error.what());
             }
         }},
        {"--outcome",
         [&](const std::string& v) {
             try {
                 options.outcomes.push_back(Sandbox::Outcome::ParseSpec(v));
             } catch (const std::invalid_argument& error) {
                 throw HostOptionsError(std::string("--outcome: ") + error.what());
             }
         }},
        {"--backend",
         [&](const std::string& v) {
             // Names are matched exactly, capitals included, and anything else is an error rather
             // than a fall back to the default.
             if (v == "webkitgtk") {
                 options.backend = WebViewBackendKind::WebKitGtk;
             } else if (v == "android") {
                 options.backend = WebViewBackendKind::Android;
             } else {
                 throw HostOptionsError("--backend needs webkitgtk or android, not \"" + v + "\"");
             }
         }},
    };
    // Flags only switch a field on. --help and --version are treated like the rest: nothing stops
    // early for them, and the checks further down still apply.
    const std::map<std::string, std::function<void()>> flags{
        {"--devtools", [&] { options.devtools = true; }},
        {"--autoplay", [&] { options.autoplay = true; }},
        {"--control", [&] { options.control = true; }},
        {"--watch", [&] { options.watch = true; }},
        {"--auto-confirm", [&] { options.autoConfirm = true; }},
        {"--version", [&] { options.version = true; }},
        {"--help", [&] { options.help = true; }},
        {"-h", [&] { options.help = true; }},
    };
    // A flag given a value ("--autoplay=yes") is a mistake, not a flag.
    for (const auto& arg : args) {
        // Done on the raw words, before CLI11 sees them, because it accepts a value on a flag. In
        // "--autoplay=yes" the sign is at 10, which gives the name "--autoplay". Valued options
        // such as "--size=800x600" are not in the flag table and pass through.
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            if (const auto name = arg.substr(0, eq); flags.count(name)) {
                throw HostOptionsError(name + " takes no value");
            }
        }
    }
    CLI::App app("qavo-host");
    // Called without arguments this removes the help flag CLI11 adds by itself. Otherwise adding
    // our own --help and -h below would clash with it.
    app.set_help_flag();
    // What is not an option of ours is reported as ours are, by its first word.
    app.allow_extras();
    // Each option takes at most the next word, and never one that is an option itself:
    // "--serve --exit-after 5" gives --serve no folder. An option given no value has an empty
    // result; a repeated one keeps each value in order (the last --platform wins).
    std::vector<std::pair<const Setter*, CLI::Option*>> given;
    for (const auto& [name, setter] : valued) {
        given.emplace_back(&setter,
                           app.add_option(name)->expected(0, 1)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll));
    }
    std::vector<std::pair<const std::function<void()>*, CLI::Option*>> set;
    for (const auto& [name, flag] : flags) {
        set.emplace_back(&flag, app.add_flag(name));
    }
    // CLI11 takes the words last first.
    std::vector<std::string> words(args.rbegin(), args.rend());
    // Errors that CLI11 finds itself leave here as HostOptionsError too, with its own wording.
    try {
        app.parse(words);
    } catch (const CLI::ParseError& error) {
        throw HostOptionsError(error.what());
    }
    // Checked before any setter runs, so a misspelt option is reported ahead of a bad value
    // elsewhere on the line. For "--serv game" both words are left over and the message names
    // "--serv".
    if (const auto extras = app.remaining(); !extras.empty()) {
        throw HostOptionsError("unknown option \"" + extras.front() + "\"");
    }
    // Runs in the order of the table's sorted names, not in that of the command line: with a bad
    // --size and a bad --backend, the error is about --backend whichever came first. The values of
    // one option do keep their order.
    for (const auto& [setter, option] : given) {
        for (const auto& value : option->results()) {
            // An empty word given on purpose is caught here as well, so the setters never see an
            // empty string.
            if (value.empty()) {
                throw HostOptionsError(option->get_name() + " needs a value");
            }
            (*setter)(value);
        }
    }
    // Counting means that a repeated flag has the same effect as a single one.
    for (const auto& [flag, option] : set) {
        if (option->count() > 0) {
            (*flag)();
        }
    }
    // Both options choose the page to open, so neither could win without silently dropping the
    // other.
    if (options.serveDir && options.portalUrl) {
        throw HostOptionsError("--serve opens the folder's index.html: leave out --portal");
    }
    // "--platform scripted" leaves platformUrl empty and so goes together with --serve: the
    // embedded sandbox still serves the pages then.
    if (options.serveDir && options.platformUrl) {
        throw HostOptionsError("--serve needs the embedded sandbox: leave out --platform");
    }
    if (options.platformUrl) {
        // These settings only reach a sandbox that the host starts itself, so with a platform URL
        // they would have no effect. The rows are tried in order and the first one given is named:
        // --auto-confirm together with --fault reports --auto-confirm. A new sandbox setting needs
        // a row here.
        const std::pair<bool, const char*> sandboxOnly[] = {{options.webhookSecret.has_value(), "--webhook-secret"},
                                                            {options.autoConfirm, "--auto-confirm"},
                                                            {!options.faults.empty(), "--fault"},
                                                            {!options.outcomes.empty(), "--outcome"},
                                                            {!options.callbackHosts.empty(), "--callback-host"}};
        // Inside this loop, given is the row's bool and hides the vector of the same name.
        for (const auto& [given, name] : sandboxOnly) {
            if (given) {
                throw HostOptionsError(std::string(name) +
                                       " sets up the embedded sandbox: leave out --platform, or give it to the "
                                       "sandbox you run");
            }
        }
    }
    if (options.scriptFile && options.autoplay) {
        throw HostOptionsError("--autoplay runs the sample game's own script: leave out --script");
    }
    if (options.watch && !options.serveDir) {
        throw HostOptionsError("--watch needs --serve DIR");
    }
    return options;
}

// The text is written by hand and not derived from the option tables or HostOptions. A new option,
// a changed default such as 1280x720 or a changed limit has to be carried over here as well.
std::string HostHelpText() {
    return "Usage: qavo-host [options]\n"
           "Runs an HTML5 game in the app shell, against the sandbox platform.\n"
           "\n"
           "  --portal URL            the game page (default: the sample game served by the embedded sandbox)\n"
           "  --config FILE           the \"qavo_conf\" resource (default: the sandbox's merchant and service ids,\n"
           "                          environment \"sandbox\")\n"
           "  --resources DIR         the app's resource folder\n"
           "  --platform URL          use a sandbox that is already running (default: start one on 127.0.0.1)\n"
           "  --platform scripted     the platform SDK answers login, logout, validate and pay at once in the\n"
           "                          process with fixed test answers, no platform requests (the embedded\n"
           "                          sandbox still serves the pages)\n"
           "  --trusted-origin ORIGIN also accept page messages from this origin (repeatable)\n"
           "  --java-classpath PATH   the jars of the Java stand-ins, ':'-separated (default: QAVO_JAVA_CLASSPATH,\n"
           "                          else <prefix>/share/qavo/java when installed, else build/lib)\n"
           "  --devtools              enable the web inspector\n"
           "  --backend NAME          the web view backend: webkitgtk (default) or android (the Android\n"
           "                          backend over the stand-in android.webkit.WebView, drawn with WebKitGTK)\n"
           "  --size WxH              the window (the device's screen) in pixels (default 1280x720)\n"
           "  --autoplay              play the sample session unattended (the script sample-game/autoplay-script.js\n"
           "                          of the web folder); exit 0 when it passed, 1 otherwise\n"
           "  --script FILE           run FILE in the game's page once it has loaded, as the body of an async\n"
           "                          function of the API `qavo` (see the README); exit 0 when it calls\n"
           "                          qavo.done(true, ...), 1 with its reason otherwise\n"
           "  --record FILE           write the session's page messages and replies to FILE as JSON lines\n"
           "                          (tokens redacted, members that change from run to run listed as volatile)\n"
           "  --expect FILE           compare the session's messages and replies with a --record FILE at the\n"
           "                          end, method by method, volatile members skipped; print the differences\n"
           "                          and exit 1 when there are any\n"
           "  --screenshot FILE       write a PNG of the page before exit\n"
           "  --exit-after SECONDS    quit after this time (with --autoplay or --script: a failure)\n"
           "  --pay-timeout SECONDS   how long a purchase waits for the platform to create the payment\n"
           "                          (default 60; sets payAnswerTimeoutSeconds in the \"qavo_conf\" resource)\n"
           "  --web-root DIR          the folder the embedded sandbox serves under /game (default:\n"
           "                          <prefix>/share/qavo/web when installed, else web/ of the source tree)\n"
           "  --serve DIR             serve your game folder on the sandbox's origin under /serve/ and open its\n"
           "                          index.html (its page messages are trusted)\n"
           "  --watch                 with --serve: reload the page when a file under DIR changes\n"
           "  --user NAME             the sandbox test account to sign in as (default: player1)\n"
           "  --auto-confirm          the embedded sandbox's payment pages confirm themselves as they load\n"
           "  --fault ENDPOINT:SETTINGS\n"
           "                          a fault of the embedded sandbox, e.g. validate:delay=500,status=503 or\n"
           "                          payment:drop (repeatable; as qavo-sandbox --fault)\n"
           "  --outcome ENDPOINT:NAME[:N]\n"
           "                          a platform outcome of the embedded sandbox for the next N calls, e.g.\n"
           "                          login:cancelled or payment:declined:1 (repeatable; as qavo-sandbox --outcome)\n"
           "  --webhook-secret SECRET the key that signs the embedded sandbox's payment outcomes (default: a\n"
           "                          random one, printed as [host] webhook secret ...)\n"
           "  --callback-host HOST    the embedded sandbox also sends payment outcomes to HOST (repeatable)\n"
           "  --language CODE         the device language as a locale name (zh_TW, zh_CN, ja_JP, en_US, C);\n"
           "                          default: LANGUAGE, LC_ALL, LC_MESSAGES or LANG, as gettext reads them\n"
           "  --control               read test commands from standard input, one a line:\n"
           "                          eval JS | back | dialog-press | focus 0|1 | minimise 0|1 | resize W H |\n"
           "                          reload | quit CODE\n"
           "  --version               print the version and exit\n"
           "  --help                  this text\n"
           "\n"
           "Exit status: 0 when the app finished (or --autoplay or --script passed), 1 when it failed or\n"
           "could not start, 2 for a wrong command line, 3 when the portal could not be loaded (with\n"
           "--autoplay, --script, or --exit-after without --control: at once, without the app's dialog).\n";
}

std::string HostVersionText() {
    // The left side must be a std::string, as two string literals cannot be joined with a plus.
    return std::string("qavo-host ") + QAVO_VERSION;
}

}  // namespace Desktop
