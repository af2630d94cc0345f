#include "app/PageParameters.h"
#include "app/PageReply.h"
#include "app/TrustedOrigins.h"

#include "engine/Json.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

using AppShell::PageParameters;
using AppShell::PageReply;
using AppShell::TrustedOrigins;

TEST(PageReplyCall, CallbackNamesMustBeIdentifiersOrDottedPaths) {
    for (const char* good : {"onVeylCallback", "qavoBridge._reply.login", "$cb", "_a1.b2"}) {
        EXPECT_TRUE(PageReply::IsValidCallbackName(good)) << good;
    }
    for (const char* bad : {"", "a.", ".a", "a..b", "1a", "alert(1)", "a;b", "a b", "a['b']", "a-b", "回调"}) {
        EXPECT_FALSE(PageReply::IsValidCallbackName(bad)) << bad;
    }
}

TEST(PageReplyCall, EscapesBackslashThenApostropheAndLineTerminators) {
    EXPECT_EQ(PageReply::BuildCall("onVeylCallback", R"({"success":true})"),
              R"(window.onVeylCallback('{"success":true}'))");
    EXPECT_EQ(PageReply::BuildCall("cb", R"({"token":"it's"})"), R"(window.cb('{"token":"it\'s"}'))");
    EXPECT_EQ(PageReply::BuildCall("cb", R"({"m":"a\"b\\c"})"), R"(window.cb('{"m":"a\\"b\\\\c"}'))");
    EXPECT_EQ(PageReply::BuildCall("cb", "a\nb\rc\u2028d\u2029e"), R"(window.cb('a\nb\rc\u2028d\u2029e'))");
}

// The page must receive exactly the JSON text: run the call in a real JavaScript engine.
std::string RunInNode(const std::string& script) {
    const std::string path = ::testing::TempDir() + "reply-check.js";
    std::ofstream(path) << "const window = globalThis; let got;\n"
                        << "window.cb = (s) => { got = s; };\n"
                        << script << ";\nprocess.stdout.write(got);\n";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(("node " + path).c_str(), "r"), &::pclose);
    std::string out;
    std::array<char, 4096> buffer{};
    while (pipe && std::fgets(buffer.data(), buffer.size(), pipe.get())) {
        out += buffer.data();
    }
    return out;
}

TEST(PageReplyCall, ThePageReceivesTheJsonTextUnchanged) {
    if (std::system("node --version > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "node is not installed";
    }
    Engine::Json::Value reply = Engine::Json::Value::object();
    reply["success"] = false;
    reply["message"] = "it's a \"quote\", a back\\slash, a line\nbreak, \u2028, 😀 and 中文";
    const std::string json = Engine::Json::Dump(reply);
    EXPECT_EQ(RunInNode(PageReply::BuildCall("cb", json)), json);
}

TEST(Origins, ComparedAsParsedSchemeHostAndPortNeverByPrefix) {
    const TrustedOrigins trusted("https://game.example.com/index.html?x=1", {"http://127.0.0.1:8080", "nonsense"});
    struct Case {
        const char* url;
        bool trusted;
    };
    const Case cases[] = {
        {"https://game.example.com/other/page.html", true},
        {"HTTPS://GAME.example.com:443/", true},
        {"http://127.0.0.1:8080/game/index.html", true},
        {"https://game.example.com.evil.test/", false},
        {"https://evil.test/?https://game.example.com/", false},
        {"http://game.example.com/", false},
        {"https://game.example.com:8443/", false},
        {"http://127.0.0.1:8081/", false},
        {"https://user@evil.test/", false},
        {"about:blank", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trusted.IsTrusted(c.url), c.trusted) << c.url;
    }
    EXPECT_EQ(trusted.Rejected(), (std::vector<std::string>{"nonsense"}));
}

TEST(Parameters, PercentDecodingLeavesWhatDoesNotDecode) {
    EXPECT_EQ(PageParameters::PercentDecode("%7B%22a%22%3A1%7D"), R"({"a":1})");
    EXPECT_EQ(PageParameters::PercentDecode("100%25 + %zz %4"), "100% + %zz %4");
    EXPECT_EQ(PageParameters::PercentDecode("%E4%B8%AD"), "中");
    EXPECT_THROW(PageParameters::PercentDecode("%FF"), std::exception);
}

TEST(Parameters, MemberTextsFollowTheirJsonKinds) {
    const auto object = Engine::Json::ParseObject(
        R"({"s":"text","i":2,"f":2.0,"d":0.1,"n":null,"o":{"a":1},"a":[1],"b":true,"big":1e20})");
    EXPECT_EQ(PageParameters::MemberText(object, "s"), "text");
    EXPECT_EQ(PageParameters::MemberText(object, "i"), "2");
    EXPECT_EQ(PageParameters::MemberText(object, "f"), "2");
    EXPECT_EQ(PageParameters::MemberText(object, "d"), "0.1");
    EXPECT_EQ(PageParameters::MemberText(object, "n"), "");
    EXPECT_EQ(PageParameters::MemberText(object, "o"), R"({"a":1})");
    EXPECT_EQ(PageParameters::MemberText(object, "a"), "[1]");
    EXPECT_EQ(PageParameters::MemberText(object, "b"), "true");
    EXPECT_EQ(PageParameters::MemberText(object, "big"), "1e+20");
    EXPECT_FALSE(PageParameters::MemberText(object, "missing").has_value());
}

TEST(Parameters, NumbersParseStrictly) {
    EXPECT_DOUBLE_EQ(PageParameters::ParseDouble("0.1", "unitPrice"), 0.1);
    EXPECT_EQ(PageParameters::ParseInt32("2", "quantity"), 2);
    EXPECT_EQ(PageParameters::ParseInt32("-2147483648", "quantity"), -2147483648);
    for (const char* bad : {"", "abc", "1.5", "2.0", "2147483648", " 1", "1x"}) {
        EXPECT_THROW(PageParameters::ParseInt32(bad, "quantity"), std::exception) << bad;
    }
    for (const char* bad : {"", "abc", "nan", "inf", "1,5"}) {
        EXPECT_THROW(PageParameters::ParseDouble(bad, "unitPrice"), std::exception) << bad;
    }
}

}  // namespace
