/*
 * Checks UrlCodec against tables of input and expected text: encoding a URL, repairing UTF-8, the
 * two decoders, and reading a scheme or an origin. The tests share no state, and in the table
 * tests a failing row stands for one rule. Where an input has no valid scheme or no usable origin,
 * the expected answer is an empty string, not an error.
 */
#include "platform/webview/UrlCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace Platform {
namespace {

struct CodecCase {
    std::string input;
    std::string expected;
};

// A percent sign is kept only if two hex digits follow it. So "%20" stays, while "100%" ends in
// "%25" and "%zz" becomes "%25zz". This is what lets the result be encoded again unchanged.
TEST(UrlCodec, EncodesWhatAUrlCannotHoldAndKeepsTheRest) {
    const CodecCase cases[] = {
        {"https://game.example/a b", "https://game.example/a%20b"},
        {"https://game.example/?q=中", "https://game.example/?q=%E4%B8%AD"},
        {"https://game.example/a%20b?x=%E4%B8%AD", "https://game.example/a%20b?x=%E4%B8%AD"},
        {"https://game.example/100%", "https://game.example/100%25"},
        {"https://game.example/?a=%zz&b=%4", "https://game.example/?a=%25zz&b=%254"},
        {"https://u:p@h.example:8080/p;x?a=1&b=(2)*+,!$'~#f[0]",
         "https://u:p@h.example:8080/p;x?a=1&b=(2)*+,!$'~#f[0]"},
        {"\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D"},
        {std::string("a\tb\nc\x7F", 6), "a%09b%0Ac%7F"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UrlCodec::EncodeUrl(c.input), c.expected) << c.input;
        // Encoding an encoded URL changes nothing.
        EXPECT_EQ(UrlCodec::EncodeUrl(c.expected), c.expected) << c.expected;
    }
}

// A byte that cannot begin or continue a sequence is replaced alone, so C0 80 gives two marks. E4
// B8 is a proper beginning of a three-byte form, so both bytes together give one.
TEST(UrlCodec, ReplacesIllFormedUtf8PerMaximalSubpart) {
    // U+FFFD, the replacement character, as its three UTF-8 bytes.
    const std::string r = "\xEF\xBF\xBD";
    const CodecCase cases[] = {
        {"plain 中文 😀", "plain 中文 😀"},
        {"\xC0\x80", r + r},                  // overlong form
        {"\xE0\x80\x80", r + r + r},          // overlong three-byte form
        {"\xED\xA0\x80", r + r + r},          // surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
        {"\xE4\xB8", r},                      // truncated at the end
        {"\xE4\xB8x", r + "x"},               // truncated before text
        {"\xF0\x9F\x98", r},                  // truncated four-byte form
        {"\x80x\xFF", r + "x" + r},           // stray continuation and invalid byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UrlCodec::ToValidUtf8(c.input), c.expected);
    }
}

// The two decoders differ in the plus sign alone here. Hex digits may be lower case, and a percent
// sign without digits is passed through.
TEST(UrlCodec, PercentDecodeKeepsPlusFormDecodeMakesItABlank) {
    EXPECT_EQ(UrlCodec::PercentDecode("a+b%20c"), "a+b c");
    EXPECT_EQ(UrlCodec::FormUrlDecode("a+b%20c"), "a b c");
    EXPECT_EQ(UrlCodec::FormUrlDecode("%e4%b8%ad"), "中");
    EXPECT_EQ(UrlCodec::FormUrlDecode("%"), "%");
}

// A scheme begins with a letter and may go on with digits, plus, dot and hyphen. "9p" fails on its
// first character, and "/path:x" has a slash before the colon.
TEST(UrlCodec, ReadsTheSchemeInLowerCase) {
    EXPECT_EQ(UrlCodec::SchemeOf("WebPane://x"), "webpane");
    EXPECT_EQ(UrlCodec::SchemeOf("a+b.c-d:x"), "a+b.c-d");
    EXPECT_EQ(UrlCodec::SchemeOf("no scheme"), "");
    EXPECT_EQ(UrlCodec::SchemeOf("/path:x"), "");
    EXPECT_EQ(UrlCodec::SchemeOf("9p://x"), "");
    EXPECT_FALSE(UrlCodec::IsValidScheme(""));
    EXPECT_FALSE(UrlCodec::IsValidScheme("web pane"));
    EXPECT_TRUE(UrlCodec::IsValidScheme("webpane"));
}

// Frames are told apart by origin: two URLs of one origin must give the same text, and
// documents of an opaque origin none.
TEST(UrlCodec, TellsTheOriginOfAUrl) {
    // The port is dropped when it is the scheme's default, as 443 is for https, and user info is
    // dropped too. A backslash ends the host as a slash does, so "@game.example" in that row is
    // path, not host. A blob: URL has the origin of the URL inside it, and a port such as "12x"
    // leaves no origin.
    const struct {
        const char* url;
        const char* origin;
    } cases[] = {
        {"https://Game.Example/index.html", "https://game.example"},
        {"https://game.example:443/a?b#c", "https://game.example"},
        {"http://127.0.0.1:8080/e2e/", "http://127.0.0.1:8080"},
        {"http://user:pw@localhost:81", "http://localhost:81"},
        {"http://[::1]:9000/x", "http://[::1]:9000"},
        {"http://evil.example\\@game.example/", "http://evil.example"},
        {"blob:https://game.example/5d2c-41", "https://game.example"},
        {"data:text/html,<p>x</p>", ""},
        {"about:blank", ""},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"http://", ""},
        {"http://host:12x/", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UrlCodec::OriginOf(c.url), c.origin) << c.url;
    }
}

}  // namespace
}  // namespace Platform
