#include "platform/webview/MessageUrlParser.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Platform {
namespace {

using Args = std::map<std::string, std::string>;

struct ParseCase {
    const char* name;
    std::string url;
    std::string path;
    Args args;
};

class MessageUrlParsing : public testing::TestWithParam<ParseCase> {};

TEST_P(MessageUrlParsing, GivesPathAndDecodedArguments) {
    const ParseCase& c = GetParam();
    const auto message = MessageUrlParser::Parse(c.url, {"webpane"}, "https://game.example/index.html");
    ASSERT_TRUE(message.has_value()) << c.url;
    EXPECT_EQ(message->rawMessage, c.url);
    EXPECT_EQ(message->scheme, "webpane");
    EXPECT_EQ(message->path, c.path);
    EXPECT_EQ(message->args, c.args);
    EXPECT_EQ(message->pageUrl, "https://game.example/index.html");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageUrlParsing,
    testing::Values(ParseCase{"Plain",
                              "webpane://qavoLogin?method=qavoLogin&callback=onDone",
                              "qavoLogin",
                              {{"method", "qavoLogin"}, {"callback", "onDone"}}},
                    ParseCase{"ChineseEscapes", "webpane://p?name=%E4%B8%AD%E6%96%87", "p", {{"name", "中文"}}},
                    ParseCase{"EmojiEscapes", "webpane://p?e=%F0%9F%98%80", "p", {{"e", "😀"}}},
                    ParseCase{"PlusIsBlank", "webpane://p?a=hello+world", "p", {{"a", "hello world"}}},
                    ParseCase{"EscapedPlusIsPlus", "webpane://p?a=1%2B1", "p", {{"a", "1+1"}}},
                    ParseCase{"RepeatedKeysJoined", "webpane://p?a=1&b=x&a=2&a=3", "p", {{"a", "1,2,3"}, {"b", "x"}}},
                    ParseCase{"RepeatedKeyWithoutValue", "webpane://p?a&a=2", "p", {{"a", ",2"}}},
                    ParseCase{"KeyWithoutEquals", "webpane://p?flag&b=2", "p", {{"flag", ""}, {"b", "2"}}},
                    ParseCase{"EmptyValue", "webpane://p?a=", "p", {{"a", ""}}},
                    ParseCase{"EqualsInsideValue", "webpane://p?a=b=c", "p", {{"a", "b=c"}}},
                    ParseCase{"EscapedDelimitersInValue", "webpane://p?a=x%26y%3Dz", "p", {{"a", "x&y=z"}}},
                    ParseCase{"EscapedKey", "webpane://p?%6Dethod=qavoInit", "p", {{"method", "qavoInit"}}},
                    ParseCase{"MalformedEscapeStays", "webpane://p?a=%zz&b=%4", "p", {{"a", "%zz"}, {"b", "%4"}}},
                    ParseCase{"HalfEscapeBeforeText", "webpane://p?a=%4g1", "p", {{"a", "%4g1"}}},
                    ParseCase{"InvalidUtf8BecomesReplacement", "webpane://p?a=%FFx", "p", {{"a", "\xEF\xBF\xBDx"}}},
                    ParseCase{"NoQuery", "webpane://qavoInit", "qavoInit", {}},
                    ParseCase{"EmptyQuery", "webpane://qavoInit?", "qavoInit", {}},
                    ParseCase{"EmptySegmentsSkipped", "webpane://p?a=1&&b=2&", "p", {{"a", "1"}, {"b", "2"}}},
                    ParseCase{"UpperCaseScheme", "WEBPANE://Path?A=1", "Path", {{"A", "1"}}},
                    ParseCase{"FragmentNotInQuery", "webpane://p?a=1#frag", "p", {{"a", "1"}}},
                    ParseCase{"FragmentBeforeQuestionMark", "webpane://p#x?a=1", "p", {}},
                    ParseCase{"NoSlashes", "webpane:p?a=1", "p", {{"a", "1"}}},
                    ParseCase{"EscapedPath", "webpane://a%20b/c+d", "a b/c+d", {}},
                    ParseCase{"PageMessageWithJson",
                              "webpane://qavoPay?method=qavoPay&params=%7B%22orderId%22%3A%22o%2B1%22%7D",
                              "qavoPay",
                              {{"method", "qavoPay"}, {"params", R"({"orderId":"o+1"})"}}},
                    // A page that encodes twice keeps one level of escapes for the host to decode.
                    ParseCase{
                        "DoubleEncodedKeepsOneLevel", "webpane://p?params=%257B%257D", "p", {{"params", "%7B%7D"}}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(MessageUrlParser, LeavesOtherNavigationsAlone) {
    for (const char* url : {"https://game.example/?a=1", "http://webpane/?a=1", "webpanex://p?a=1", "web://p",
                            "webpane", "", "://p?a=1", "1webpane://p", "about:blank"}) {
        EXPECT_FALSE(MessageUrlParser::Parse(url, {"webpane"}).has_value()) << url;
        EXPECT_FALSE(MessageUrlParser::IsMessageUrl(url, {"webpane"})) << url;
    }
}

TEST(MessageUrlParser, AcceptsEverySchemeOfTheList) {
    const std::vector<std::string> schemes{"webpane", "Game-Bridge"};
    const auto message = MessageUrlParser::Parse("game-bridge://pay?a=1", schemes);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->scheme, "game-bridge");
    EXPECT_EQ(message->path, "pay");
    EXPECT_TRUE(MessageUrlParser::IsMessageUrl("webpane://x", schemes));
    EXPECT_FALSE(MessageUrlParser::IsMessageUrl("webpane://x", {}));
}

}  // namespace
}  // namespace Platform
