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

}  // namespace
