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
    // The key of the document that sent it, as the backend vouched it: the key the message
    // carried when it matched, or the current key for a keyless message the backend vouches
    // comes from the top document.
    std::string documentKey;

    bool operator==(const Message&) const = default;
};

}  // namespace Platform
