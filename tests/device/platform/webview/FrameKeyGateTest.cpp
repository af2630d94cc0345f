#include "platform/webview/FrameKeyGate.h"

#include <gtest/gtest.h>

namespace Platform {
namespace {

TEST(FrameKeyGate, AMessageMatchesOnlyWithTheCurrentDocumentsKey) {
    FrameKeyGate gate;
    gate.Adopt("k1");
    struct Case {
        const char* url;
        const char* rest;
        bool keyed;
        bool matches;
    };
    const Case cases[] = {
        {"webpane://qavo?method=m&frameKey=k1", "webpane://qavo?method=m", true, true},
        {"webpane://qavo?method=m&frameKey=k0", "webpane://qavo?method=m", true, false},
        {"webpane://qavo?method=m", "webpane://qavo?method=m", false, false},
        // An empty key is no key.
        {"webpane://qavo?method=m&frameKey=", "webpane://qavo?method=m", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto verdict = gate.Check(c.url);
        EXPECT_EQ(verdict.url, c.rest);
        EXPECT_EQ(verdict.keyed, c.keyed);
        EXPECT_EQ(verdict.matches, c.matches);
    }
}

TEST(FrameKeyGate, BeforeTheFirstDocumentNothingMatchesNotEvenAnEmptyKey) {
    FrameKeyGate gate;
    EXPECT_FALSE(gate.HasKey());
    EXPECT_FALSE(gate.Matches(""));
    EXPECT_FALSE(gate.Check("webpane://qavo?frameKey=").matches);
    EXPECT_EQ(gate.DocumentKey(), "");
}

TEST(FrameKeyGate, ARenewedKeyRetiresTheOldOne) {
    FrameKeyGate gate;
    const std::string first = gate.Renew();
    EXPECT_TRUE(gate.Matches(first));
    const std::string second = gate.Renew();
    EXPECT_NE(first, second);
    EXPECT_FALSE(gate.Matches(first));
    EXPECT_TRUE(gate.Check("webpane://qavo?frameKey=" + second).matches);
    EXPECT_EQ(gate.DocumentKey(), second);
}

}  // namespace
}  // namespace Platform
