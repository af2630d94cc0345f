#include "platform/webview/FrameKey.h"

#include <gtest/gtest.h>

namespace Platform {
namespace {

TEST(FrameKey, SplittingTakesTheKeyOutAndLeavesTheRestAsSent) {
    struct Case {
        const char* url;
        const char* rest;
        const char* key;
    };
    const Case cases[] = {
        {"webpane://qavo?method=m&frameKey=abc", "webpane://qavo?method=m", "abc"},
        {"webpane://qavo?frameKey=abc&method=m&params=%7B%7D", "webpane://qavo?method=m&params=%7B%7D", "abc"},
        {"webpane://qavo?frameKey=abc", "webpane://qavo", "abc"},
        {"webpane://qavo?method=m&frameKey=abc#part", "webpane://qavo?method=m#part", "abc"},
        {"webpane://qavo?method=m", "webpane://qavo?method=m", ""},
        {"webpane://qavo", "webpane://qavo", ""},
        {"webpane://qavo?xframeKey=abc", "webpane://qavo?xframeKey=abc", ""},
        // An encoded "frameKey=" inside another value is that value's text.
        {"webpane://qavo?method=m&params=a%26frameKey%3Dx", "webpane://qavo?method=m&params=a%26frameKey%3Dx", ""},
        {"webpane://qavo?method=m&&x=1", "webpane://qavo?method=m&&x=1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto split = SplitFrameKey(c.url);
        EXPECT_EQ(split.url, c.rest);
        EXPECT_EQ(split.key, c.key);
    }
}

TEST(FrameKey, KeysAreFreshHexOf128Bits) {
    const auto a = NewFrameKey();
    const auto b = NewFrameKey();
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos) << a;
    EXPECT_NE(a, b);
    EXPECT_NE(FrameKeyScript(a).find("window.qavoHost.frameKey = '" + a + "'"), std::string::npos);
}

}  // namespace
}  // namespace Platform
