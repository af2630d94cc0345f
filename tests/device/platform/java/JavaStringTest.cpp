#include "platform/java/JavaString.h"
#include "platform/java/Jvm.h"
#include "tests/device/platform/java/FixtureClasses.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace Platform::Java::Testing {
namespace {

using namespace std::string_literals;

const std::string REPLACEMENT = "\xEF\xBF\xBD";

struct TextCase {
    const char* label;
    std::string text;
    int utf16Length;
    const char* units;  // UTF-16 code units as Java sees them
};

class JavaStringRoundTrip : public ::testing::TestWithParam<TextCase> {};

TEST_P(JavaStringRoundTrip, CrossesBothWaysUnchanged) {
    const TextCase& c = GetParam();
    EXPECT_EQ(FixtureClass::CallStatic<std::optional<std::string>>(FixtureClass::Method::Echo, c.text), c.text);
    EXPECT_EQ(FixtureClass::CallStatic<std::int32_t>(FixtureClass::Method::Utf16Length, c.text), c.utf16Length);
    EXPECT_EQ(FixtureClass::CallStatic<std::optional<std::string>>(FixtureClass::Method::CodeUnits, c.text), c.units);
}

INSTANTIATE_TEST_SUITE_P(Texts, JavaStringRoundTrip,
                         ::testing::Values(TextCase{"ascii", "Hello, world", 12, "48 65 6c 6c 6f 2c 20 77 6f 72 6c 64"},
                                           TextCase{"chinese", "再按一次退出應用", 8,
                                                    "518d 6309 4e00 6b21 9000 51fa 61c9 7528"},
                                           TextCase{"emoji", "😀🎮", 4, "d83d de00 d83c dfae"},
                                           TextCase{"nul_inside", "a\0b"s, 3, "61 0 62"}, TextCase{"empty", "", 0, ""}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(JavaString, NullAndEmptyStayDistinct) {
    EXPECT_EQ(
        FixtureClass::CallStatic<std::optional<std::string>>(FixtureClass::Method::Echo, std::optional<std::string>()),
        std::nullopt);
    EXPECT_EQ(FixtureClass::CallStatic<std::optional<std::string>>(FixtureClass::Method::Echo, std::string()),
              std::optional<std::string>(""));
    EXPECT_TRUE(FixtureClass::CallStatic<bool>(FixtureClass::Method::IsNull, std::optional<std::string>()));
    EXPECT_TRUE(FixtureClass::CallStatic<bool>(FixtureClass::Method::IsNull, nullptr));
    EXPECT_FALSE(FixtureClass::CallStatic<bool>(FixtureClass::Method::IsNull, ""));
}

TEST(JavaString, LoneSurrogatesFromJavaBecomeReplacementCharacters) {
    const struct {
        const char* units;
        std::string expected;
    } cases[] = {
        {"61 d800 62", "a" + REPLACEMENT + "b"},  {"dc00", REPLACEMENT}, {"61 d83d", "a" + REPLACEMENT},
        {"de00 d83d", REPLACEMENT + REPLACEMENT}, {"d83d de00", "😀"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FixtureClass::CallStatic<std::optional<std::string>>(FixtureClass::Method::FromUnits, c.units),
                  c.expected)
            << c.units;
    }
}

TEST(JavaString, InvalidUtf8BecomesReplacementCharacters) {
    const struct {
        std::string input;
        std::string expected;
    } cases[] = {
        {"\xC3", REPLACEMENT},  // truncated at the end
        {"a\xE6\x97"
         "b",
         "a" + REPLACEMENT + "b"},                                                    // truncated: one replacement
        {"\xE0\x80\x80", REPLACEMENT + REPLACEMENT + REPLACEMENT},                    // overlong
        {"\xED\xA0\x80", REPLACEMENT + REPLACEMENT + REPLACEMENT},                    // encoded surrogate
        {"\xF4\x90\x80\x80", REPLACEMENT + REPLACEMENT + REPLACEMENT + REPLACEMENT},  // above U+10FFFF
        {"\xFF\xFE", REPLACEMENT + REPLACEMENT},
        {"\x80"
         "x",
         REPLACEMENT + "x"},                      // stray continuation byte
        {"\xC0\xAF", REPLACEMENT + REPLACEMENT},  // overlong '/'
        {"\xF0\x9F\x98\x80", "😀"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(c.input)), c.expected) << ::testing::PrintToString(c.input);
        EXPECT_EQ(FixtureClass::CallStatic<std::optional<std::string>>(FixtureClass::Method::Echo, c.input), c.expected)
            << ::testing::PrintToString(c.input);
    }
}

TEST(JavaString, EveryScalarValueRoundTrips) {
    std::u16string all;
    for (char32_t cp = 1; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            continue;
        }
        if (cp < 0x10000) {
            all.push_back(static_cast<char16_t>(cp));
        } else {
            all.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            all.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
    }
    const std::string utf8 = Utf16ToUtf8(all);
    EXPECT_EQ(Utf8ToUtf16(utf8), all);
    EXPECT_EQ(FixtureClass::CallStatic<std::optional<std::string>>(FixtureClass::Method::Echo, utf8), utf8);
}

}  // namespace
}  // namespace Platform::Java::Testing
