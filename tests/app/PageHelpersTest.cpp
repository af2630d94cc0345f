/*
 * Pins down how text crosses between a page and the app: which callback names a reply may call,
 * how its JSON is quoted into a script, which origins count as trusted, and how parameters become
 * text and numbers. Most tests run a table of inputs through one function. The quoting is checked
 * twice, against expected text and by running the call in Node.
 */
#include "app/PageParameters.h"
#include "app/PageReply.h"
#include "app/TrustedOrigins.h"

#include "engine/Json.h"
#include "tests/support/NodeScript.h"
#include "tests/support/PageMessageCases.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <locale>

#include <string>

namespace {

using AppShell::PageParameters;
using AppShell::PageReply;
using AppShell::TrustedOrigins;

// The page-side tests hold their stand-in host to the same names.
TEST(PageReplyCall, CallbackNamesLeadOnlyToFunctionsOfThePagesOwn) {
    // The lists are looked up with at(), so a missing one is an error and not a loop that checks
    // nothing.
    const auto names = TestSupport::PageMessageCases().at("callbackNames");
    for (const std::string name : names.at("accepted")) {
        EXPECT_TRUE(PageReply::IsValidCallbackName(name)) << name;
    }
    for (const std::string name : names.at("refused")) {
        EXPECT_FALSE(PageReply::IsValidCallbackName(name)) << name;
    }
    // A browser global's own code would get the reply text; after the first segment its name is the page's.
    for (const std::string global : names.at("browserGlobals")) {
        EXPECT_FALSE(PageReply::IsValidCallbackName(global)) << global;
        EXPECT_FALSE(PageReply::IsValidCallbackName(global + ".rec")) << global;
        EXPECT_TRUE(PageReply::IsValidCallbackName("game." + global)) << global;
    }
    // No segment may walk to a prototype or a constructor, and from there to Function.
    for (const std::string segment : names.at("prototypeSegments")) {
        EXPECT_FALSE(PageReply::IsValidCallbackName("rec." + segment)) << segment;
        EXPECT_FALSE(PageReply::IsValidCallbackName("game." + segment + ".rec")) << segment;
    }
}

// The order matters: were the apostrophe escaped first, the backslash put before it would itself
// be doubled, and the apostrophe would end the literal.
TEST(PageReplyCall, EscapesBackslashThenApostropheAndLineTerminators) {
    EXPECT_EQ(PageReply::BuildCall("onVeylCallback", R"({"success":true})"),
              R"(window.onVeylCallback('{"success":true}'))");
    EXPECT_EQ(PageReply::BuildCall("cb", R"({"token":"it's"})"), R"(window.cb('{"token":"it\'s"}'))");
    // The JSON already holds backslashes, and each one doubles. JavaScript undoes that when it
    // reads the literal, which leaves the JSON escapes for the page's parser.
    EXPECT_EQ(PageReply::BuildCall("cb", R"({"m":"a\"b\\c"})"), R"(window.cb('{"m":"a\\"b\\\\c"}'))");
    // The input holds the real characters, while the raw string expects a backslash followed by
    // letters and digits. A bare line feed or carriage return would break a quoted JavaScript
    // literal.
    EXPECT_EQ(PageReply::BuildCall("cb", "a\nb\rc\u2028d\u2029e"), R"(window.cb('a\nb\rc\u2028d\u2029e'))");
}

// The page must receive exactly the JSON text: run the call in a real JavaScript engine.
std::string RunInNode(const std::string& script) {
    // Aliasing window to the global object lets the built call run outside a browser. The write
    // adds no line break, so the output can be compared exactly.
    return TestSupport::RunNode("const window = globalThis; let got;\nwindow.cb = (s) => { got = s; };\n" + script +
                                ";\nprocess.stdout.write(got);\n");
}

TEST(PageReplyCall, ThePageReceivesTheJsonTextUnchanged) {
    if (!TestSupport::HaveNode()) {
        GTEST_SKIP() << "node is not installed";
    }
    Engine::Json::Value reply = Engine::Json::Value::object();
    reply["success"] = false;
    reply["message"] = "it's a \"quote\", a back\\slash, a line\nbreak, \u2028, 😀 and 中文";
    const std::string json = Engine::Json::Dump(reply);
    EXPECT_EQ(RunInNode(PageReply::BuildCall("cb", json)), json);
}

TEST(Origins, ComparedAsParsedSchemeHostAndPortNeverByPrefix) {
    // The first argument is a whole page address, of which the path and query play no part in the
    // comparison. The entry that is no origin lands in Rejected() and does not stop the others
    // from working.
    const TrustedOrigins trusted("https://game.example.com/index.html?x=1", {"http://127.0.0.1:8080", "nonsense"});
    struct Case {
        const char* url;
        bool trusted;
    };
    // The second row matches because scheme and host ignore case and 443 is the default port of
    // https. The refused rows include a longer host that begins with the trusted one, a trusted
    // address that appears only in the query, another scheme and another port.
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

TEST(Parameters, PercentDecodingGoesSequenceBySequence) {
    // Byte positions count from 1 in the encoded input: in the row with %FF inside JSON, 16 bytes
    // come before it. Malformed escapes such as %zz stay without a failure. In the row with a
    // space inside a character, %E4%B8 and %AD stay, %41 still becomes A, and the failure names
    // the first problem.
    const struct {
        const char* in;
        const char* out;
        const char* failure;  // "" when every escape decoded
    } cases[] = {
        {"%7B%22a%22%3A1%7D", R"({"a":1})", ""},
        {"100%25 + %zz %4", "100% + %zz %4", ""},
        {"%E4%B8%AD", "中", ""},
        // What does not decode stays; the rest around it still decodes.
        {"%FF", "%FF", "\"%FF\" at byte 1 is not part of a UTF-8 character; it stays as it is"},
        {"%7B%22a%22%3A%22%FF%E4%B8%AD%22%7D", R"({"a":"%FF中"})",
         "\"%FF\" at byte 17 is not part of a UTF-8 character; it stays as it is"},
        {"%E4%B8 %AD%41", "%E4%B8 %ADA", "\"%E4\" at byte 1 is not part of a UTF-8 character; it stays as it is"},
        {"%C0%AF", "%C0%AF", "\"%C0\" at byte 1 is not part of a UTF-8 character; it stays as it is"},
        {"%F0%9F%98%80!", "😀!", ""},
    };
    for (const auto& c : cases) {
        const auto decoded = PageParameters::PercentDecode(c.in);
        EXPECT_EQ(decoded.text, c.out) << c.in;
        EXPECT_EQ(decoded.failure, c.failure) << c.in;
    }
}

TEST(Parameters, ExcerptsAreShortAndCutAtACharacter) {
    EXPECT_EQ(PageParameters::Excerpt("short"), "short");
    // The limit is 32 bytes, not counting the ellipsis.
    EXPECT_EQ(PageParameters::Excerpt(std::string(40, 'x')), std::string(32, 'x') + "…");
    // The first Chinese character takes bytes 32 to 34 and would be split by the limit, so the cut
    // moves back to 31.
    EXPECT_EQ(PageParameters::Excerpt(std::string(31, 'x') + "中文"), std::string(31, 'x') + "…");
}

TEST(Parameters, MemberTextsFollowTheirJsonKinds) {
    const auto object = Engine::Json::ParseObject(
        R"({"s":"text","i":2,"f":2.0,"d":0.1,"n":null,"o":{"a":1},"a":[1],"b":true,"big":1e20})");
    EXPECT_EQ(PageParameters::MemberText(object, "s"), "text");
    EXPECT_EQ(PageParameters::MemberText(object, "i"), "2");
    EXPECT_EQ(PageParameters::MemberText(object, "f"), "2");
    EXPECT_EQ(PageParameters::MemberText(object, "d"), "0.1");
    // A null member gives empty text while an absent one gives no value, so callers can tell them
    // apart.
    EXPECT_EQ(PageParameters::MemberText(object, "n"), "");
    EXPECT_EQ(PageParameters::MemberText(object, "o"), R"({"a":1})");
    EXPECT_EQ(PageParameters::MemberText(object, "a"), "[1]");
    EXPECT_EQ(PageParameters::MemberText(object, "b"), "true");
    EXPECT_EQ(PageParameters::MemberText(object, "big"), "100000000000000000000");
    EXPECT_FALSE(PageParameters::MemberText(object, "missing").has_value());
}

// Numbers are written in plain decimal, never in exponent form, with the shortest digits that
// read back as the same double.
TEST(Parameters, NumberTextsAreTheShortestPlainDecimal) {
    // A null text marks values whose plain form runs to hundreds of digits; those rows check just
    // the missing exponent and the round trip. In the last row 17 significant digits identify the
    // double, and zeros fill the remaining places.
    const struct {
        const char* json;
        const char* text;
    } cases[] = {
        {"1e21", "1000000000000000000000"},
        {"-1.5e22", "-15000000000000000000000"},
        {"1e-7", "0.0000001"},
        {"-2.5e-9", "-0.0000000025"},
        {"123456.789e3", "123456789"},
        {"1.7976931348623157e308", nullptr},
        {"5e-324", nullptr},
        {"0.30000000000000004", "0.30000000000000004"},
        {"1234.5678", "1234.5678"},
        {"1.5e18", "1500000000000000000"},
        {"12345678901234567890.5", "12345678901234567000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // The number is spliced in as text, so it takes the same way through the JSON parser as a
        // page's number.
        const auto object = Engine::Json::ParseObject(std::string(R"({"v":)") + c.json + "}");
        const std::string text = *PageParameters::MemberText(object, "v");
        if (c.text) {
            EXPECT_EQ(text, c.text);
        }
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        // Exact equality is meant here: the text must lead back to the same double, not to a near
        // one.
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), object["v"].get<double>()) << text;
    }
}

TEST(Parameters, NumbersParseAsAStandardNumberParseDoes) {
    const struct {
        const char* text;
        double value;
    } prices[] = {{"0.1", 0.1}, {" 2.5 ", 2.5}, {"+3", 3}, {"-1e2", -100}, {"\t7\n", 7}, {".5", 0.5}};
    for (const auto& c : prices) {
        EXPECT_DOUBLE_EQ(PageParameters::ParseDouble(c.text, "unitPrice"), c.value) << c.text;
    }
    // Blanks around the number and one leading sign are accepted, down to the smallest 32-bit
    // value.
    const struct {
        const char* text;
        std::int32_t value;
    } quantities[] = {{"2", 2}, {" 1", 1}, {"+4 ", 4}, {"-2147483648", -2147483648}, {" -0 ", 0}};
    for (const auto& c : quantities) {
        EXPECT_EQ(PageParameters::ParseInt32(c.text, "quantity"), c.value) << c.text;
    }
    // 2147483648 is one above the largest 32-bit value. A fraction is refused even when it is
    // zero, as in "2.0".
    for (const char* bad : {"", " ", "abc", "1.5", "2.0", "2147483648", "1x", "+", "++1", "+-1", "- 1", "1 2"}) {
        EXPECT_THROW(PageParameters::ParseInt32(bad, "quantity"), std::exception) << bad;
    }
    // The C library's strtod would accept "nan", "inf" and "0x10", so these rows hold the parser
    // to plain decimal numbers.
    for (const char* bad : {"", "abc", "nan", "inf", "1,5", "+-1", "--1", "0x10"}) {
        EXPECT_THROW(PageParameters::ParseDouble(bad, "unitPrice"), std::exception) << bad;
    }
}

// A locale whose decimal mark is ",", as an app's users may have set: the page's numbers
// still use ".".
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(Parameters, DecimalsReadTheSameUnderAnyLocale) {
    // The locale owns the facet and deletes it, so the new needs no matching delete.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const struct {
        const char* text;
        double value;
    } good[] = {{"1.5", 1.5}, {"-0.25", -0.25}, {"1e3", 1000}, {" 1.5\t", 1.5}, {"2E-1", 0.2}, {"5.", 5}};
    for (const auto& c : good) {
        EXPECT_DOUBLE_EQ(PageParameters::ParseDouble(c.text, "unitPrice"), c.value) << c.text;
    }
    // "1e400" is too large for a double and must throw instead of becoming infinity. A lone "."
    // has no digit, unlike "5." above.
    for (const char* bad : {"1,5", " ", "1.5x", "1e", "1e+", ".", "-", "1..5", "0x1p3", "infinity", "1e400", "1 .5"}) {
        EXPECT_THROW(PageParameters::ParseDouble(bad, "unitPrice"), std::exception) << bad;
    }
    // The global locale belongs to the whole process; left changed, it would carry over into later
    // tests.
    std::locale::global(previous);
}

TEST(Parameters, ANumberFailureQuotesOnlyAnExcerptOfThePagesText) {
    const std::string hostile = "<img src=x onerror=alert(document.cookie)>" + std::string(100, 'x');
    try {
        PageParameters::ParseDouble(hostile, "unitPrice");
        // Reached when nothing was thrown; without it, accepting the text would pass unnoticed.
        FAIL();
    } catch (const std::exception& error) {
        // The quote ends after 32 bytes, within the word "document", so the rest of the text does
        // not reach the message.
        EXPECT_EQ(std::string(error.what()), "\"unitPrice\" is not a number: \"" + hostile.substr(0, 32) + "…\"");
    }
}

}  // namespace
