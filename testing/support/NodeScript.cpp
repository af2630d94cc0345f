#include "testing/support/NodeScript.h"

#include "testing/support/ChildProcess.h"
#include "testing/support/TempFolder.h"

#include <fstream>
#include <stdexcept>

namespace TestSupport {

bool HaveNode() {
    try {
        ChildProcess node({"node", "--version"});
        return node.Wait(std::chrono::seconds(30)) == 0;
    } catch (const std::runtime_error&) {
        return false;
    }
}

std::string RunNode(const std::string& script) {
    // A folder of its own: test runs of other checkouts share the temporary directory.
    const TempFolder folder("qavo-node-");
    const auto file = folder.Path() / "check.js";
    std::ofstream(file) << script;
    try {
        ChildProcess node({"node", file.string()});
        return node.Output(std::chrono::seconds(30));
    } catch (const std::runtime_error&) {
        return {};
    }
}

}  // namespace TestSupport
