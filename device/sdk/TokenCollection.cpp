#include "sdk/TokenCollection.h"

#include "sdk/DuplicateKeyException.h"
#include "sdk/UriFormatException.h"

#include "engine/TextEncoding.h"

#include <uriparser/Uri.h>

#include <memory>
#include <optional>
#include <vector>

namespace Qavo::Sdk::Veyl {
namespace {

struct UriFree {
    void operator()(UriUriA* uri) const noexcept { uriFreeUriMembersA(uri); }
};

// The query as written after the authority and path, starting at its "?" delimiter and
// without the fragment; absent when the URI has no query. Throws UriFormatException for a
// text that is not an absolute URI. The URI text itself never goes into the message: it may
// carry a token.
std::optional<std::string_view> QueryOf(std::string_view url) {
    UriUriA uri{};
    const char* errorPos = nullptr;
    const int status = uriParseSingleUriExA(&uri, url.data(), url.data() + url.size(), &errorPos);
    std::unique_ptr<UriUriA, UriFree> owner(&uri);
    if (status != URI_SUCCESS) {
        const auto at = errorPos ? static_cast<std::size_t>(errorPos - url.data()) : 0;
        throw UriFormatException("Invalid URI: malformed at character " + std::to_string(at));
    }
    if (uri.scheme.first == nullptr) {
        throw UriFormatException("Invalid URI: the URI is not absolute");
    }
    if (uri.query.first == nullptr) {
        return std::nullopt;
    }
    // uriparser points just past the "?" that opens the query.
    const char* begin = uri.query.first - 1;
    return std::string_view(begin, static_cast<std::size_t>(uri.query.afterLast - begin));
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

TokenCollection TokenCollection::Parse(const Text& url) {
    TokenCollection collection;
    if (IsEmpty(url)) {
        return collection;
    }
    auto query = QueryOf(*url);
    if (!query) {
        return collection;
    }
    if (const auto mark = query->find('?'); mark != std::string_view::npos) {
        query->remove_prefix(mark + 1);
    }
    for (const auto piece : Split(*query, '&')) {
        const auto parts = Split(piece, '=');
        if (parts.size() != 2) {
            continue;
        }
        auto key = Engine::TextEncoding::DecodePercentEscapes(parts[0]);
        if (collection.dict.contains(key)) {
            throw DuplicateKeyException("Duplicate query key: " + key);
        }
        collection.dict.emplace(std::move(key), Engine::TextEncoding::DecodePercentEscapes(parts[1]));
    }
    return collection;
}

std::string TokenCollection::GetValue(std::string_view key, std::string_view defaultValue) const {
    if (const auto it = dict.find(key); it != dict.end()) {
        return it->second;
    }
    return std::string(defaultValue);
}

}  // namespace Qavo::Sdk::Veyl
