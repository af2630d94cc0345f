// Uses the app shell, the SDK, the engine and the sandbox from an installed Qavo.
#include "app/PageReply.h"
#include "engine/Json.h"
#include "sandbox/SandboxServer.h"
#include "sdk/QavoSDK.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main() {
    Engine::Json::Value reply = Engine::Json::Value::object();
    reply["success"] = true;
    // BuildCall only returns the text of the call; no page is needed to run it.
    std::printf("%s\n", AppShell::PageReply::BuildCall("rec", Engine::Json::Dump(reply)).c_str());
    std::printf("%s\n", std::string(Qavo::Sdk::Veyl::QavoSDK::PLATFORM_NAME).c_str());
    Sandbox::SandboxServer sandbox;
    // rfind with position 0 tests for a prefix, since the port after it is not known beforehand.
    std::printf("%s\n", sandbox.BaseUrl().rfind("http://127.0.0.1:", 0) == 0 ? "sandbox listening" : "no sandbox");
#ifdef QAVO_DATA_DIR
    // Compiled only when the build defines the data directory.
    const bool game = std::filesystem::exists(std::filesystem::path(QAVO_DATA_DIR) / "web/sample-game/index.html");
    std::printf("%s\n", game ? "sample game installed" : "no sample game");
#endif
    // The status is 0 whichever lines were printed; the output carries the outcome.
    return 0;
}
