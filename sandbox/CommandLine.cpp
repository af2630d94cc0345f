/*
 * Turns the sandbox's arguments into a Parsed value: server options plus the help, version and
 * quiet flags. Parse walks the list once, left to right, and bad input ends it with an exception
 * instead of a partial result. Nothing is printed or started here; acting on the flags is left to
 * the caller.
 */
#include "sandbox/CommandLine.h"

#include <charconv>
#include <stdexcept>

namespace Sandbox {

namespace {

// Accepts a whole decimal number between low and high inclusive. from_chars skips no spaces and
// takes no plus sign, and the ptr check refuses trailing characters: "80" gives 80, while "80x",
// "+80" and "" throw. A number too large for int fails through ec.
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

// The defaults and endpoint names in this text are written by hand, so a change to the options has
// to be repeated here.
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
    Parsed parsed;
    auto& options = parsed.options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const auto& argument = arguments[i];
        // Fetches the option's value and moves i onto it, so the loop does not read the value as
        // an option. Call it once per option. The next argument is taken whatever it looks like:
        // "--port --quiet" hands "--quiet" to ParseNumber, which throws.
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) {
                throw std::invalid_argument(argument + " needs a value");
            }
            return arguments[++i];
        };
        if (argument == "--help" || argument == "-h") {
            // Parsing goes on after the flag, so a bad option later in the list still throws even
            // when help was asked for.
            parsed.help = true;
        } else if (argument == "--version") {
            parsed.version = true;
        } else if (argument == "--webhook-secret") {
            options.webhookSecret = value();
        } else if (argument == "--callback-host") {
            options.callbackHosts.push_back(value());
        } else if (argument == "--port") {
            options.port = ParseNumber(value(), 0, 65535, "port");
        } else if (argument == "--merchant-id") {
            options.merchantId = value();
        } else if (argument == "--service-id") {
            options.serviceId = value();
        } else if (argument == "--service-token") {
            options.serviceToken = value();
        } else if (argument == "--auto-confirm") {
            options.autoConfirm = true;
        } else if (argument == "--production-codes") {
            options.productionCodes = true;
        } else if (argument == "--static") {
            options.staticMounts.push_back(StaticFiles::ParseMount(value()));
        } else if (argument == "--fault") {
            auto [endpoint, fault] = Fault::ParseSpec(value());
            // Faults are stored by endpoint, so a second --fault for the same endpoint replaces
            // the first, while different endpoints add up.
            options.faults[endpoint] = fault;
        } else if (argument == "--threads") {
            options.threads = ParseNumber(value(), 1, 256, "thread count");
        } else if (argument == "--quiet") {
            parsed.quiet = true;
        } else {
            throw std::invalid_argument("unknown option \"" + argument + "\"");
        }
    }
    // Checked after the loop so that it covers the final value, including an explicit
    // --service-token "".
    if (options.serviceToken.empty()) {
        throw std::invalid_argument("The service token must not be empty");
    }
    return parsed;
}

}  // namespace Sandbox
