#include "engine/TextEncoding.h"

#include <gtest/gtest.h>

namespace {

using Engine::TextEncoding;

TEST(TextEncodingTest, AsciiLowerChangesOnlyAsciiCapitals) {
    EXPECT_EQ(TextEncoding::AsciiLower("HTTPS://Example.COM/Path?Q=AZ@["), "https://example.com/path?q=az@[");
    // UTF-8 and other high bytes stay as they are, whatever a locale's tolower would make of them.
    EXPECT_EQ(TextEncoding::AsciiLower("\xC3\x84rger \xC0\xDE\xFF"), "\xC3\x84rger \xC0\xDE\xFF");
    EXPECT_EQ(TextEncoding::AsciiLower(std::string_view("A\0B", 3)), std::string("a\0b", 3));
}

TEST(TextEncodingTest, EqualsIgnoringAsciiCase) {
    EXPECT_TRUE(TextEncoding::EqualsIgnoringAsciiCase("Content-Type", "content-TYPE"));
    EXPECT_TRUE(TextEncoding::EqualsIgnoringAsciiCase("", ""));
    EXPECT_FALSE(TextEncoding::EqualsIgnoringAsciiCase("Bearer", "Beare"));
    EXPECT_FALSE(TextEncoding::EqualsIgnoringAsciiCase("\xC3\x84", "\xC3\xA4"));  // Ä and ä differ outside ASCII
    EXPECT_FALSE(TextEncoding::EqualsIgnoringAsciiCase("[", "{"));                // 0x5B and 0x7B are not letters
}

TEST(TextEncodingTest, SchemeOf) {
    EXPECT_EQ(TextEncoding::SchemeOf("HTTPS://x"), "https");
    EXPECT_EQ(TextEncoding::SchemeOf("a+b.c-d:x"), "a+b.c-d");
    EXPECT_EQ(TextEncoding::SchemeOf(":x"), "");
    EXPECT_EQ(TextEncoding::SchemeOf("9p://x"), "");
    EXPECT_EQ(TextEncoding::SchemeOf("ht tp://x"), "");
    EXPECT_EQ(TextEncoding::SchemeOf("no scheme"), "");
}

// A page's text printed as one line: nothing in it can end the line or steer the terminal.
TEST(TextEncodingTest, EscapeControlCharactersLeavesOneLine) {
    const struct {
        std::string text;
        std::string escaped;
    } cases[] = {
        {"plain 文字 \\n", "plain 文字 \\n"},
        {"a\nb\r\tc", "a\\nb\\r\\tc"},
        {std::string("nul\0end", 7), "nul\\u0000end"},
        {"\x1b[2J\x7f", "\\u001b[2J\\u007f"},
        {"c1 \xC2\x85 \xC2\x9B \xC2\xA0", "c1 \\u0085 \\u009b \xC2\xA0"},  // NEL and CSI; a no-break space stays
        {"cut \xC2", "cut \xC2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextEncoding::EscapeControlCharacters(c.text), c.escaped) << c.escaped;
    }
    EXPECT_TRUE(TextEncoding::HasControlCharacter(std::string("a\0", 2)));
    EXPECT_TRUE(TextEncoding::HasControlCharacter("a\x7f"));
    EXPECT_FALSE(TextEncoding::HasControlCharacter("https://game.example/?q=%0A"));
}

}  // namespace
