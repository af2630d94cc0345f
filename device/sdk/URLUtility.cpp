/*
 * Joins deep-link URLs from two constants built at start-up, and picks the token out of a URL's
 * parsed query.
 */
#include "sdk/URLUtility.h"

#include "engine/TextEncoding.h"
#include "sdk/SdkNames.h"
#include "sdk/TokenCollection.h"

namespace Qavo::Sdk::Veyl {

const std::string URLUtility::DEEP_LINK_SCHEME = Engine::TextEncoding::AsciiLower(SDK_PLATFORM_NAME);
// Must stay defined below the scheme it reads: statics of one file are initialised in order of
// definition.
const std::string URLUtility::DEEP_LINK_HOST = DEEP_LINK_SCHEME + ".games";

std::string URLUtility::GetDeepLinkURL(const Text& packageName, const Text& lastPath) {
    std::string url = DEEP_LINK_SCHEME + "://" + DEEP_LINK_HOST + "/" + ValueOr(packageName);
    if (!IsEmpty(lastPath)) {
        url += "/" + *lastPath;
    }
    return url;
}

std::string URLUtility::GetAuthorizationToken(const Text& url) {
    return TokenCollection::Parse(url).GetValue("token", "");
}

}  // namespace Qavo::Sdk::Veyl
