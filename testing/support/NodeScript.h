#pragma once

#include <string>

namespace TestSupport {

// Whether node, the JavaScript engine the page's texts are checked in, can be run here.
bool HaveNode();
// What node writes to standard output when it runs `script`; empty when it could not be run.
std::string RunNode(const std::string& script);

}  // namespace TestSupport
