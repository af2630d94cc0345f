#include "sdk/URLUtility.h"

#include "sdk/SdkNames.h"
#include "sdk/TokenCollection.h"

#include <algorithm>
#include <cctype>

namespace Qavo::Sdk::Veyl {
namespace {

std::string LowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

}  // namespace

const std::string URLUtility::DEEP_LINK_SCHEME = LowerCase(kPlatformName);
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
