#pragma once

#include <map>
#include <string>

namespace Platform {

// A page message: a navigation to `scheme://path?k=v&...` that the view did not load.
struct Message {
    std::string rawMessage;                   // the URL as the page sent it
    std::string scheme;                       // lower case
    std::string path;                         // percent-decoded
    std::map<std::string, std::string> args;  // form-decoded; repeated keys joined with ","
    // The page that was shown when the message was sent; hosts check its origin.
    std::string pageUrl;

    bool operator==(const Message&) const = default;
};

}  // namespace Platform
