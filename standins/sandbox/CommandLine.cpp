/*
 * Turns the argument list into sandbox options and the help, version and quiet flags, and supplies
 * the usage text. Parse first checks that value options have values, then lets CLI11 fill strings
 * and lists, and only afterwards converts numbers, mounts, faults and outcomes. Options that were
 * not given keep the defaults of the options object. The errors raised here leave as
 * std::invalid_argument, CLI11's own included, so the caller can report them alike.
 */
#include "sandbox/CommandLine.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <set>
#include <stdexcept>

namespace Sandbox {

namespace {

// The whole text must be a number within low and high, both included. For a port, "80x" fails
// because parsing stops before the end, "70000" fails the range, and an empty text fails in
// from_chars.
int ParseNumber(const std::string& text, int low, int high, const std::string& what) {
    int number = -1;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, number);
    if (ec != std::errc() || ptr != end || number < low || number > high) {
        throw std::invalid_argument("Invalid " + what + ": " + text);
    }
    return number;
}

}  // namespace

// The names and defaults in this text are written by hand, so a change to an option or its default
// must be made here as well.
std::string CommandLine::Usage() {
    return "Usage: qavo-sandbox [options]\n"
           "A local stand-in of the game platform's servers, on 127.0.0.1.\n"
           "\n"
           "  --port N                  listen on port N (default 0: a free port)\n"
           "  --merchant-id ID          the registered merchant (default sandbox-merchant)\n"
           "  --service-id ID           the registered service (default sandbox-service)\n"
           "  --service-token TOKEN     the bearer token cps/track accepts (default sandbox-service-token)\n"
           "  --auto-confirm            payment pages confirm themselves as soon as they load\n"
           "  --production-codes        token validation answers code 200 on success instead of 0\n"
           "  --static [PREFIX=]DIR     serve DIR under PREFIX (default /); repeatable\n"
           "  --fault ENDPOINT:SETTINGS inject a fault, e.g. validate:delay=500,status=503 or payment:drop;\n"
           "                            settings delay=MS, status=CODE, malformed, drop; endpoints\n"
           "                            login, logout, validate, payment, event, track; repeatable\n"
           "  --outcome ENDPOINT:NAME[:N] answer the next N calls (default: every call) as the platform\n"
           "                            would: login:cancelled, login:banned, validate:expired,\n"
           "                            payment:declined, payment:pending-confirmed,\n"
           "                            payment:pending-cancelled (3 s after the player confirmed),\n"
           "                            payment:refunded; repeatable\n"
           "  --webhook-secret SECRET   the key that signs payment outcomes (default: a random one)\n"
           "  --callback-host HOST      also send payment outcomes to HOST (beside loopback); repeatable\n"
           "  --threads N               worker threads that run requests (default 8)\n"
           "  --quiet                   do not log requests to standard error\n"
           "  --help                    show this text\n"
           "  --version                 show the version\n"
           "\n"
           "Prints its base URL on standard output when it is listening; stops on SIGINT or SIGTERM.\n";
}

CommandLine::Parsed CommandLine::Parse(const std::vector<std::string>& arguments) {
    // An option's value is the next argument or follows "=": an argument that is an option
    // itself is never taken as one (write --webhook-secret=--odd for such a value).
    static const std::set<std::string> TAKE_VALUES = {"--port",           "--merchant-id",   "--service-id",
                                                      "--service-token",  "--static",        "--fault", "--outcome",
                                                      "--webhook-secret", "--callback-host", "--threads"};
    // "--port --quiet" is refused here, while "--port=8080" is a single argument that is not in
    // the set and passes on to CLI11. A new option that takes a value belongs in the set as well
    // as in the registrations below.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (TAKE_VALUES.count(arguments[i]) != 0 &&
            (i + 1 >= arguments.size() || arguments[i + 1].rfind("--", 0) == 0)) {
            throw std::invalid_argument(arguments[i] + " needs a value");
        }
    }
    Parsed parsed;
    auto& options = parsed.options;
    std::string port;
    std::string threads;
    std::vector<std::string> mounts;
    std::vector<std::string> faults;
    std::vector<std::string> outcomes;
    CLI::App app;
    // Removes CLI11's built-in help flag, which would otherwise clash with the plain -h,--help
    // flag added below.
    app.set_help_flag();  // the help text is Usage()'s
    app.allow_extras();   // refused below with today's wording
    // CLI11 keeps the reference and writes through it during parse. When an option is repeated the
    // last value wins: "--port 1 --port 2" gives 2.
    const auto single = [&app](const char* name, std::string& value) {
        app.add_option(name, value)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    };
    // One value per occurrence: in "--static a b", b is not taken as a second directory but left
    // over and refused as unknown.
    const auto repeated = [&app](const char* name, std::vector<std::string>& values) {
        app.add_option(name, values)->expected(1)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    };
    // Only sets a flag; the other arguments are still checked, so --help beside an invalid port
    // throws.
    app.add_flag("-h,--help", parsed.help);
    app.add_flag("--version", parsed.version);
    app.add_flag("--quiet", parsed.quiet);
    app.add_flag("--auto-confirm", options.autoConfirm);
    app.add_flag("--production-codes", options.productionCodes);
    single("--port", port);
    single("--threads", threads);
    single("--merchant-id", options.merchantId);
    single("--service-id", options.serviceId);
    single("--service-token", options.serviceToken);
    single("--webhook-secret", options.webhookSecret);
    repeated("--static", mounts);
    repeated("--fault", faults);
    repeated("--outcome", outcomes);
    repeated("--callback-host", options.callbackHosts);
    // CLI11 reads the arguments last to first when given a vector.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        throw std::invalid_argument(error.what());
    }
    // Stray words land here as well as unknown options; only the first is named.
    if (const auto extras = app.remaining(); !extras.empty()) {
        throw std::invalid_argument("unknown option \"" + extras.front() + "\"");
    }
    // The count catches a port given as empty text, which ParseNumber then refuses instead of the
    // default being used silently.
    if (!port.empty() || app.count("--port") != 0) {
        options.port = ParseNumber(port, 0, 65535, "port");
    }
    for (const auto& mount : mounts) {
        options.staticMounts.push_back(StaticFiles::ParseMount(mount));
    }
    for (const auto& option : faults) {
        auto [endpoint, fault] = Fault::ParseSpec(option);
        // Keyed by endpoint, so a later fault for the same endpoint replaces the earlier one;
        // outcomes below work the same way.
        options.faults[endpoint] = fault;
    }
    for (const auto& option : outcomes) {
        auto [endpoint, outcome] = Outcome::ParseSpec(option);
        options.outcomes[endpoint] = outcome;
    }
    if (!threads.empty() || app.count("--threads") != 0) {
        options.threads = ParseNumber(threads, 1, 256, "thread count");
    }
    // An empty token would make cps/track expect "Bearer " with nothing after it.
    if (options.serviceToken.empty()) {
        throw std::invalid_argument("The service token must not be empty");
    }
    return parsed;
}

}  // namespace Sandbox
