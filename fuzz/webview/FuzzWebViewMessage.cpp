// Feeds arbitrary navigation URLs to the page message parser and checks what must always hold:
// the record is valid UTF-8, decoding inverts a full encoding, and URL encoding is idempotent.
#include "platform/webview/MessageUrlParser.h"
#include "platform/webview/UrlCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool IsValidUtf8(const std::string& text) {
    return Platform::UrlCodec::ToValidUtf8(text) == text;
}

// Escapes every byte but letters and digits, as a page's encodeURIComponent would at most.
std::string EncodeFully(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 0x0F];
        }
    }
    return out;
}

bool AllowedInEncodedUrl(unsigned char c) {
    return c > 0x20 && c < 0x7F && std::string_view("\"<>\\^`{|}").find(static_cast<char>(c)) == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string url(reinterpret_cast<const char*>(data), size);
    static const std::vector<std::string> schemes{"webpane"};

    const auto message = Platform::MessageUrlParser::Parse(url, schemes, "https://game.example/");
    Check(message.has_value() == Platform::MessageUrlParser::IsMessageUrl(url, schemes));
    if (message) {
        Check(message->rawMessage == url);
        Check(message->scheme == "webpane");
        Check(IsValidUtf8(message->path));
        for (const auto& [key, value] : message->args) {
            Check(IsValidUtf8(key));
            Check(IsValidUtf8(value));
            // A page that encodes a decoded value gets the same value back.
            Check(Platform::UrlCodec::FormUrlDecode(EncodeFully(value)) == value);
        }
        // Re-sending every argument fully encoded gives the same arguments.
        std::string again = "webpane://p?";
        for (const auto& [key, value] : message->args) {
            again += EncodeFully(key) + "=" + EncodeFully(value) + "&";
        }
        const auto reparsed = Platform::MessageUrlParser::Parse(again, schemes);
        Check(reparsed.has_value());
        // An empty key written as "=v" survives; only the joined form of repeated keys is new.
        Check(reparsed->args == message->args);
    }

    const std::string encoded = Platform::UrlCodec::EncodeUrl(url);
    Check(Platform::UrlCodec::EncodeUrl(encoded) == encoded);
    for (unsigned char c : encoded) {
        Check(AllowedInEncodedUrl(c));
    }
    Check(IsValidUtf8(Platform::UrlCodec::ToValidUtf8(url)));
    return 0;
}
