/*
 * Checks how ReadConsolePost reads a page's JSON console line.
 */
#include "webkitgtk/WebKitGtkPageScripts.h"

#include <gtest/gtest.h>

namespace Platform {
namespace {

TEST(WebKitGtkPageScripts, ConsolePostsAreReadByLevelAndOthersDropped) {
    EXPECT_EQ(ReadConsolePost(R"({"level":"warn","text":"careful","source":"g.js:3","frameKey":"k1"})"),
              (ConsolePost{{ConsoleLevel::Warning, "careful", "g.js:3", ""}, "k1"}));
    // An unknown level falls back to Log and a key that is no string reads as empty, but a post
    // without a text string is dropped whole.
    EXPECT_EQ(ReadConsolePost(R"({"level":"shout","text":"x","frameKey":7})"),
              (ConsolePost{{ConsoleLevel::Log, "x", "", ""}, ""}));
    EXPECT_FALSE(ReadConsolePost(R"({"level":"log"})"));
    EXPECT_FALSE(ReadConsolePost(R"({"text":5})"));
    EXPECT_FALSE(ReadConsolePost("not json"));
}

}  // namespace
}  // namespace Platform
