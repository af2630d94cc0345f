#include "platform/webview/webkitgtk/WebKitGtkPageScripts.h"

#include <gtest/gtest.h>

namespace Platform {
namespace {

TEST(WebKitGtkPageScripts, TheFrameKeyLeavesTheMessageAndTheRestStaysInOrder) {
    const struct {
        const char* url;
        const char* stripped;
        const char* key;
    } cases[] = {
        {"webpane://qavo?method=qavoLogin&params=%7B%7D&frameKey=ab12", "webpane://qavo?method=qavoLogin&params=%7B%7D",
         "ab12"},
        {"webpane://qavo?frameKey=ab12&method=m", "webpane://qavo?method=m", "ab12"},
        {"webpane://qavo?frameKey=ab12", "webpane://qavo", "ab12"},
        {"webpane://qavo?method=m&frameKey=ab12#top", "webpane://qavo?method=m#top", "ab12"},
        {"webpane://qavo?method=m&params=a%26frameKey%3Dx", "webpane://qavo?method=m&params=a%26frameKey%3Dx", ""},
        {"webpane://qavo?method=m&myframeKey=x", "webpane://qavo?method=m&myframeKey=x", ""},
        {"webpane://qavo?method=m&&x=1", "webpane://qavo?method=m&&x=1", ""},
        {"webpane://qavo", "webpane://qavo", ""},
    };
    for (const auto& c : cases) {
        const auto keyed = SplitFrameKey(c.url);
        EXPECT_EQ(keyed.url, c.stripped) << c.url;
        EXPECT_EQ(keyed.key, c.key) << c.url;
    }
}

TEST(WebKitGtkPageScripts, EveryPageGetsAKeyOfItsOwn) {
    const std::string first = NewFrameKey();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
    EXPECT_NE(NewFrameKey(), first);
}

TEST(WebKitGtkPageScripts, ConsolePostsAreReadByLevelAndOthersDropped) {
    EXPECT_EQ(ReadConsolePost(R"({"level":"warn","text":"careful","source":"g.js:3"})"),
              (ConsoleMessage{ConsoleLevel::Warning, "careful", "g.js:3"}));
    EXPECT_EQ(ReadConsolePost(R"({"level":"shout","text":"x"})"), (ConsoleMessage{ConsoleLevel::Log, "x", ""}));
    EXPECT_FALSE(ReadConsolePost(R"({"level":"log"})"));
    EXPECT_FALSE(ReadConsolePost(R"({"text":5})"));
    EXPECT_FALSE(ReadConsolePost("not json"));
}

}  // namespace
}  // namespace Platform
