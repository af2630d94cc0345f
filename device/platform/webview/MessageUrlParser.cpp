/*
 * Recognises message URLs by scheme and cuts them into a path and arguments. Parse asks
 * IsMessageUrl first, then narrows a view of the URL step by step and hands the query to
 * ParseQuery, which passes each non-empty argument to AddArgument. Decoding comes after splitting,
 * so an escaped "&" or "=" stays inside its key or value.
 */
#include "platform/webview/MessageUrlParser.h"

#include "platform/webview/UrlCodec.h"

#include <algorithm>

namespace Platform {
namespace {

void AddArgument(std::map<std::string, std::string>& args, std::string_view argument) {
    const std::size_t equals = argument.find('=');
    // Without "=", `equals` is npos and the whole argument is the key: "flag" gives "flag" with an
    // empty value.
    std::string key = UrlCodec::FormUrlDecode(argument.substr(0, equals));
    std::string value =
        equals == std::string_view::npos ? std::string() : UrlCodec::FormUrlDecode(argument.substr(equals + 1));
    // `value` is copied here, not moved, because the join below still needs it: "a=1&a=2" ends as
    // "1,2".
    auto [it, inserted] = args.try_emplace(std::move(key), value);
    if (!inserted) {
        it->second += ',';
        it->second += value;
    }
}

std::map<std::string, std::string> ParseQuery(std::string_view query) {
    std::map<std::string, std::string> args;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view argument = query.substr(0, amp);
        if (!argument.empty()) {
            AddArgument(args, argument);
        }
        if (amp == std::string_view::npos) {
            break;
        }
        query.remove_prefix(amp + 1);
    }
    return args;
}

}  // namespace

bool MessageUrlParser::IsMessageUrl(std::string_view url, const std::vector<std::string>& schemes) {
    const std::string scheme = UrlCodec::SchemeOf(url);
    if (scheme.empty()) {
        return false;
    }
    // The added ":" lets SchemeOf read a bare name, so both sides are normalised alike.
    return std::any_of(schemes.begin(), schemes.end(),
                       [&](const std::string& candidate) { return UrlCodec::SchemeOf(candidate + ":") == scheme; });
}

std::optional<Message> MessageUrlParser::Parse(std::string_view url, const std::vector<std::string>& schemes,
                                               std::string pageUrl) {
    if (!IsMessageUrl(url, schemes)) {
        return std::nullopt;
    }
    Message message;
    message.rawMessage = std::string(url);
    message.scheme = UrlCodec::SchemeOf(url);
    message.pageUrl = std::move(pageUrl);

    std::string_view rest = url.substr(message.scheme.size() + 1);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
    }
    rest = rest.substr(0, rest.find('#'));
    const std::size_t question = rest.find('?');
    message.path = UrlCodec::PercentDecode(rest.substr(0, question));
    if (question != std::string_view::npos) {
        message.args = ParseQuery(rest.substr(question + 1));
    }
    return message;
}

}  // namespace Platform
