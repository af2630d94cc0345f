#pragma once

#include "platform/webview/Message.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// Turns a navigation in one of the message schemes into a page message.
class MessageUrlParser {
public:
    // The message that `url` carries, or nothing when its scheme is not one of `schemes`
    // (compared without regard to case, as URL schemes are). The query is split at "&" and at
    // the first "=" of each argument; keys and values are form-decoded; the values of a
    // repeated key are joined with ","; the fragment is not part of the query.
    static std::optional<Message> Parse(std::string_view url, const std::vector<std::string>& schemes,
                                        std::string pageUrl = {});

    // Whether `url` belongs to one of `schemes`.
    static bool IsMessageUrl(std::string_view url, const std::vector<std::string>& schemes);
};

}  // namespace Platform
