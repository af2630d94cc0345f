#pragma once

#include "sdk/Text.h"

#include <string>

namespace Qavo::Sdk::Veyl {

// Builds the SDK's deep-link URLs and reads the authorization token out of a URL.
class URLUtility {
public:
    // "qavo://qavo.games/<packageName>", or ".../<packageName>/<lastPath>" when lastPath is
    // non-empty. Nothing is escaped.
    static std::string GetDeepLinkURL(const Text& packageName, const Text& lastPath);
    // The "token" query value, "" when there is none. Throws as TokenCollection::Parse does.
    static std::string GetAuthorizationToken(const Text& url);

private:
    static const std::string DEEP_LINK_SCHEME;
    static const std::string DEEP_LINK_HOST;
};

}  // namespace Qavo::Sdk::Veyl
