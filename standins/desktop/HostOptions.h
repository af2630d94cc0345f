#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "sandbox/Fault.h"
#include "sandbox/Outcome.h"

namespace Desktop {

// A command line the host cannot run with; the message says what was wrong. main prints it with
// a pointer to --help and exits 2.
class HostOptionsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class WebViewBackendKind { WebKitGtk, Android };

// What `qavo-host` was asked to do. Absent values mean the embedded defaults.
struct HostOptions {
    std::optional<std::string> portalUrl;   // default: the sample game on the embedded sandbox
    std::optional<std::string> configFile;  // the "qavo_conf" resource; default: the sandbox's ids
    std::optional<std::string> resourceDir;
    std::optional<std::string> platformUrl;  // a sandbox already running; default: start one
    // --platform scripted: the SDK stand-in answers in process; the embedded sandbox only serves.
    bool scriptedPlatform = false;
    std::vector<std::string> trustedOrigins;
    std::optional<std::string> javaClassPath;
    bool devtools = false;
    // The web view backend: the WebKitGTK one, or the Android one over the stand-in
    // android.webkit.WebView, which the host draws with WebKitGTK.
    WebViewBackendKind backend = WebViewBackendKind::WebKitGtk;
    int width = 1280;
    int height = 720;
    bool autoplay = false;
    std::optional<std::string> scriptFile;  // a script run in the game's page once it has loaded
    std::optional<std::string> recordFile;  // the session's page traffic, written as JSON lines
    std::optional<std::string> expectFile;  // a recording the session's traffic must agree with
    std::optional<std::string> screenshotFile;
    std::optional<double> exitAfterSeconds;
    std::optional<double> payTimeoutSeconds;  // the SDK's wait for the platform to create a payment
    std::optional<std::string> webRoot;   // the folder served under /game
    bool control = false;                 // test commands on standard input
    std::optional<std::string> language;  // a locale name standing for the device language
    std::optional<std::string> user;      // the sandbox test account the platform SDK signs in as
    std::optional<std::string> serveDir;  // a game folder served on the sandbox's origin
    bool watch = false;                   // reload the page when a file under serveDir changes
    // The embedded sandbox's settings that matter to a game under test.
    std::optional<std::string> webhookSecret;
    bool autoConfirm = false;
    std::vector<std::pair<std::string, Sandbox::Fault>> faults;
    std::vector<std::pair<std::string, Sandbox::Outcome>> outcomes;
    std::vector<std::string> callbackHosts;
    bool help = false;
    bool version = false;
};

// Throws HostOptionsError for an unknown option, a missing or malformed value.
HostOptions ParseHostOptions(const std::vector<std::string>& args);

std::string HostHelpText();

// "qavo-host <version>".
std::string HostVersionText();

}  // namespace Desktop
