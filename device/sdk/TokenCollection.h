#pragma once

#include "sdk/Text.h"

#include <map>
#include <string>
#include <string_view>

namespace Qavo::Sdk::Veyl {

// The query parameters of a URL, as keys and values (case-sensitive), built once by Parse.
class TokenCollection {
public:
    // An empty or absent url gives an empty collection. Otherwise url must be an absolute URI
    // (else UriFormatException); its query is split on "&" and each piece on "=", keeping only
    // key=value pieces with exactly one "=", both sides percent-decoded ("+" stays "+"). A key
    // that occurs twice throws DuplicateKeyException.
    static TokenCollection Parse(const Text& url);

    // The value stored for key (exact match), else defaultValue.
    std::string GetValue(std::string_view key, std::string_view defaultValue) const;

    std::size_t Count() const { return dict.size(); }

private:
    std::map<std::string, std::string, std::less<>> dict;
};

}  // namespace Qavo::Sdk::Veyl
