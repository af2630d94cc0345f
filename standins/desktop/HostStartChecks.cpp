/*
 * Reads the files and looks at the folders named by the options, turning what goes wrong into a
 * HostStartError with a hint. Config and ReadExpected both load their text through ReadFile and
 * then parse it, wrapping a parser's exception with the file's name. The functions share no state,
 * and what they read goes back to the caller.
 */
#include "desktop/HostStartChecks.h"

#include "desktop/TrafficRecording.h"

#include "engine/Exception.h"
#include "sdk/PlatformEnvironment.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace Desktop {

namespace {

// The SDK refuses to start on any other environment name, and then fails every call the game
// makes: a config naming one is a start-up failure here.
void CheckEnvironment(const Engine::Json::Value& config, const std::string& file) {
    using Qavo::Sdk::Veyl::PlatformEnvironment;
    const auto member = config.find("environment");
    // A missing member and one that is not a string both become an absent name, so get is never
    // asked to convert another type.
    const Qavo::Sdk::Veyl::Text name =
        member != config.end() && member->is_string() ? std::optional(member->get<std::string>()) : std::nullopt;
    // The temporary object is the whole check: its constructor throws for a name it does not
    // accept, which keeps the list of names in the SDK alone.
    try {
        PlatformEnvironment{name};
    } catch (const Engine::ArgumentException&) {
        // Dump shows the member as JSON, so a wrong type is visible: the number 5 is reported as
        // "environment": 5.
        const std::string given =
            member == config.end() ? "no \"environment\"" : "\"environment\": " + Engine::Json::Dump(*member);
        throw HostStartError("the config file \"" + file + "\" has " + given + ", not one of \"" +
                                 std::string(PlatformEnvironment::PRODUCTION_ENVIRONMENT) + "\" and \"" +
                                 std::string(PlatformEnvironment::SANDBOX_ENVIRONMENT) + "\"",
                             "set \"environment\" to \"sandbox\" for the sandbox platform");
    }
}

}  // namespace

std::string HostStartChecks::ReadFile(const std::string& path, const std::string& what, const std::string& option) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw HostStartError("cannot read the " + what + " \"" + path + "\"", "check the path given to " + option);
    }
    // An empty file gives an empty string. Inserting an empty buffer sets the stream's fail bit,
    // but str() still works.
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void HostStartChecks::CheckPlatformFolders(const HostOptions& options, const std::string& webRoot) {
    if (!std::filesystem::is_directory(webRoot)) {
        // The same failure needs two hints: a folder the user typed can be corrected, while a
        // default one that is not there has to be supplied or installed.
        throw options.webRoot
            ? HostStartError("the web folder \"" + webRoot + "\" does not exist", "check the path given to --web-root")
            : HostStartError("cannot find the web client and the sample game",
                             "give their folder with --web-root DIR, or install the host with cmake --install");
    }
    // Tested before index.html, which a missing folder would lack too, so that the message names
    // the real cause.
    if (options.serveDir && !std::filesystem::is_directory(*options.serveDir)) {
        throw HostStartError("the folder \"" + *options.serveDir + "\" does not exist",
                             "check the path given to --serve");
    }
    if (options.serveDir &&
        !std::filesystem::is_regular_file(std::filesystem::path(*options.serveDir) / "index.html")) {
        throw HostStartError("the folder \"" + *options.serveDir + "\" has no index.html",
                             "give --serve the folder that holds your game's index.html");
    }
}

void HostStartChecks::CheckResourceFolder(const std::string& folder) {
    if (!std::filesystem::is_directory(folder)) {
        throw HostStartError("the resource folder \"" + folder + "\" does not exist",
                             "check the path given to --resources");
    }
}

std::string HostStartChecks::Config(const HostOptions& options, const PlatformIds& ids) {
    std::string config;
    if (options.configFile) {
        config = ReadFile(*options.configFile, "config file", "--config");
        Engine::Json::Value object;
        try {
            // The parsed object serves only the checks; the text returned stays as the file has
            // it.
            object = Engine::Json::ParseObject(config);
        } catch (const std::exception& error) {
            throw HostStartError(
                "the config file \"" + *options.configFile + "\" is not a JSON object: " + error.what(),
                "fix the file, or leave out --config for the sandbox's defaults");
        }
        // Kept outside the try block: its HostStartError is a std::exception too and would be
        // reported as a file that is not JSON.
        CheckEnvironment(object, *options.configFile);
    } else {
        config = DefaultConfig(ids);
    }
    // Applies to the file and to the defaults alike, and replaces a value the config already has.
    // Only in this case is the text written anew from the parsed object.
    if (options.payTimeoutSeconds) {
        auto withTimeout = Engine::Json::ParseObject(config);
        withTimeout["payAnswerTimeoutSeconds"] = *options.payTimeoutSeconds;
        config = Engine::Json::Dump(withTimeout);
    }
    return config;
}

std::vector<Engine::Json::Value> HostStartChecks::ReadExpected(const std::string& file) {
    // Read before the try block, so that an unreadable file keeps its own message and is not
    // wrapped as a bad recording.
    const std::string text = ReadFile(file, "recording", "--expect");
    try {
        return TrafficRecording::Parse(text);
    } catch (const std::exception& error) {
        throw HostStartError("the recording \"" + file + "\" is not one: " + error.what(),
                             "give --expect a file that --record wrote");
    }
}

}  // namespace Desktop
