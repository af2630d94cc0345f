/*
 * Checks the plain helpers behind the page bridge: which callback names pass, how a reply becomes
 * JavaScript, which origins are trusted, and how page parameters are decoded, read and quoted. A
 * reply goes from a JSON value through JsonText to text, is wrapped by BuildCall or BuildScript,
 * and the script's result string is turned into an outcome by ReadResult. Some script tests
 * compare the produced text; others run it in Node and are skipped where Node is missing. The
 * tests share no state, except that the locale test swaps the process-wide locale and has to put
 * it back.
 */
#include "app/PageParameters.h"
#include "app/PageReply.h"
#include "app/TrustedOrigins.h"

#include "engine/Json.h"
#include "testing/support/NodeScript.h"
#include "testing/support/PageMessageCases.h"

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
    // The names come from a case table grouped by verdict, so a name added to a group there is
    // tested here without a change to this code.
    const auto names = TestSupport::PageMessageCases().at("callbackNames");
    for (const std::string name : names.at("accepted")) {
        EXPECT_TRUE(PageReply::IsValidCallbackName(name)) << name;
    }
    for (const std::string name : names.at("refused")) {
        EXPECT_FALSE(PageReply::IsValidCallbackName(name)) << name;
    }
    // A browser global's own code would get the reply text; after the first segment its name is the page's.
    for (const std::string global : names.at("browserGlobals")) {
        // A bare global is refused, and so is a path that starts with it, while the same word
        // after "game." passes. The check against browser globals must therefore look at the first
        // segment alone.
        EXPECT_FALSE(PageReply::IsValidCallbackName(global)) << global;
        EXPECT_FALSE(PageReply::IsValidCallbackName(global + ".rec")) << global;
        EXPECT_TRUE(PageReply::IsValidCallbackName("game." + global)) << global;
    }
    // No segment may walk to a prototype or a constructor, and from there to Function.
    for (const std::string segment : names.at("prototypeSegments")) {
        // The segment is tried at the end and in the middle of a path, because a walk through a
        // prototype is as harmful on the way as at its end.
        EXPECT_FALSE(PageReply::IsValidCallbackName("rec." + segment)) << segment;
        EXPECT_FALSE(PageReply::IsValidCallbackName("game." + segment + ".rec")) << segment;
    }
}

// The reply text is placed in a single-quoted JavaScript literal. Backslashes have to be doubled
// before the apostrophe gets its own: in the other order the backslash of it\'s would be doubled
// too, and the apostrophe after it would end the literal early.
TEST(PageReplyCall, EscapesBackslashThenApostropheAndLineTerminators) {
    EXPECT_EQ(PageReply::BuildCall("onVeylCallback", R"({"success":true})"),
              R"(window.onVeylCallback('{"success":true}'))");
    EXPECT_EQ(PageReply::BuildCall("cb", R"({"token":"it's"})"), R"(window.cb('{"token":"it\'s"}'))");
    // Each backslash of the JSON text doubles: the one before the inner quote becomes two, and the
    // two before c become four. JavaScript halves them again, so the page parses the original
    // JSON.
    EXPECT_EQ(PageReply::BuildCall("cb", R"({"m":"a\"b\\c"})"), R"(window.cb('{"m":"a\\"b\\\\c"}'))");
    // Here the input holds real line terminators, while the expected raw string holds a backslash
    // and a letter or code for each. A raw newline inside a quoted literal would be a syntax
    // error.
    EXPECT_EQ(PageReply::BuildCall("cb", "a\nb\rc\u2028d\u2029e"), R"(window.cb('a\nb\rc\u2028d\u2029e'))");
}

// The page must receive exactly the JSON text: run the call in a real JavaScript engine.
std::string RunInNode(const std::string& script) {
    // Node has no window, so globalThis stands in for it. The stub callback keeps its argument in
    // got, and process.stdout.write adds no newline, which leaves the output comparable with the
    // JSON text character by character.
    return TestSupport::RunNode("const window = globalThis; let got;\nwindow.cb = (s) => { got = s; };\n" + script +
                                ";\nprocess.stdout.write(got);\n");
}

TEST(PageReplyCall, ThePageReceivesTheJsonTextUnchanged) {
    if (!TestSupport::HaveNode()) {
        GTEST_SKIP() << "node is not installed";
    }
    Engine::Json::Value reply = Engine::Json::Value::object();
    reply["success"] = false;
    // The message mixes the characters that need escaping, in JSON or in the literal around it,
    // with characters of three and four UTF-8 bytes, so a wrong escape or a broken encoding shows
    // up as a difference.
    reply["message"] = "it's a \"quote\", a back\\slash, a line\nbreak, \u2028, 😀 and 中文";
    const std::string json = Engine::Json::Dump(reply);
    EXPECT_EQ(RunInNode(PageReply::BuildCall("cb", json)), json);
}

TEST(PageReplyCall, RepliesAreHtmlSafeAndStillTheSameJsonValue) {
    const Engine::Json::Value reply{{"success", false}, {"error", "<script src=//127.1></script> & 'x'"}};
    const std::string text = PageReply::JsonText(reply);
    EXPECT_EQ(text, R"({"success":false,"error":"\u003cscript src=//127.1\u003e\u003c/script\u003e \u0026 'x'"})");
    EXPECT_EQ(Engine::Json::Parse(text), reply);
}

// The whole text the page runs for a reply: the document's key checked first, with operators
// only; the reply text last, after every check.
TEST(PageReplyCall, TheReplyScriptChecksTheDocumentThenTheCallbackThenCalls) {
    // Compared character by character, so a change to the script has to be made here too. The key,
    // the split path and the escaped reply text are the parts filled in from the arguments. The
    // lookup reads property descriptors, not the properties, so no getter on the path runs. Bound
    // functions print as native code, so they are recognised by a name starting with "bound " and
    // the lack of an own prototype property. The final apply hands over the last holder as this,
    // which keeps methods such as game.onReply working.
    EXPECT_EQ(PageReply::BuildScript("k1", "game.onReply", R"({"m":"it's"})"), R"js((function () {
'use strict';
var host = window.qavoHost;
if (typeof host !== 'object' || host === null || host.frameKey !== 'k1') { return 'qavo-reply:gone'; }
var path = ['game', 'onReply'];
var getPrototype = Object.getPrototypeOf, describe = Object.getOwnPropertyDescriptor;
var objectPrototype = Object.prototype, functionText = Function.prototype.toString, apply = Function.prototype.apply;
var nativeCode = /^function\b[^(]*\(\)\s*\{\s*\[native code\]\s*\}$/;
function isPageFunction(f) {
  if (typeof f !== 'function') { return false; }
  var text;
  try { text = functionText.call(f); } catch (e) { return false; }
  if (!nativeCode.test(text)) { return true; }
  var name = describe(f, 'name');
  return !!name && typeof name.value === 'string' && name.value.indexOf('bound ') === 0 && !describe(f, 'prototype');
}
function isPageObject(o) {
  if (typeof o === 'function') { return isPageFunction(o); }
  if (typeof o !== 'object' || o === null || o === window || o === window.document || o === window.location) { return false; }
  for (var p = getPrototype(o), depth = 0; p !== null; p = getPrototype(p), depth++) {
    if (depth > 64) { return false; }
    if (p === objectPrototype) { continue; }
    var made = describe(p, 'constructor');
    if (made && (!describe(made, 'value') || !isPageFunction(made.value))) { return false; }
  }
  return true;
}
function lookUp(o, name) {
  for (var depth = 0; o !== null && depth <= 64; o = getPrototype(o), depth++) {
    var slot = describe(o, name);
    if (slot) { return slot; }
  }
  return undefined;
}
var holder = window, value;
for (var i = 0; i < path.length; i++) {
  var slot = lookUp(holder, path[i]);
  if (!slot) { return 'qavo-reply:refused:missing:' + i; }
  if (!describe(slot, 'value')) { return 'qavo-reply:refused:getter:' + i; }
  value = slot.value;
  if (i + 1 < path.length) {
    if (!isPageObject(value)) { return 'qavo-reply:refused:object:' + i; }
    holder = value;
  }
}
if (!isPageFunction(value)) { return 'qavo-reply:refused:function:' + (path.length - 1); }
apply.call(value, holder, ['{"m":"it\'s"}']);
return 'qavo-reply:delivered';
})())js");
}

// What a reply script does in a page, run in a real JavaScript engine: `setup` builds the page's
// globals; the result is what the script evaluated to, then what the page recorded.
std::string RunReply(const std::string& setup, const std::string& callback, const std::string& key = "k1") {
    return TestSupport::RunNode("const window = globalThis; const got = [];\n" +
                                std::string("window.qavoHost = { frameKey: 'k1' };\n") + setup + ";\nconst result = " +
                                PageReply::BuildScript(key, callback, R"({"token":"t\u003c1"})") +
                                ";\nprocess.stdout.write(result + ' ' + JSON.stringify(got));\n");
}

TEST(PageReplyScript, OnlyTheAskingDocumentsOwnFunctionsGetTheReply) {
    if (!TestSupport::HaveNode()) {
        GTEST_SKIP() << "node is not installed";
    }
    struct Case {
        const char* name;
        std::string setup;
        std::string callback;
        std::string outcome;  // what the script evaluated to, and what the page recorded
    };
    // The page stringifies the text once when recording it and the harness stringifies the record
    // again, so the single backslash before u003c becomes two and then four. The true after it
    // shows that the callback ran with the expected this, in the cases that compare it.
    const std::string delivered = R"(qavo-reply:delivered [["\"{\\\"token\\\":\\\"t\\\\u003c1\\\"}\"",true]])";
    // The number that ends a refusal is the zero-based index of the segment that failed: for
    // game.cb a getter at cb gives 1. An empty list after the result shows that no page code
    // recorded anything, so the getter case would reveal a getter that ran. List fails although
    // its own constructor is the page's, because the walk goes on to Array.prototype, whose
    // constructor is native.
    const Case cases[] = {
        {"a plain function", "window.rec = function (s) { got.push([JSON.stringify(s), this === window]); }", "rec",
         delivered},
        {"a class method, called on its object",
         "class Game { onReply(s) { got.push([JSON.stringify(s), this === window.game]); } } window.game = new Game()",
         "game.onReply", delivered},
        {"an arrow function in a plain object, through a prototype-held member",
         "const base = { cb: (s) => got.push([JSON.stringify(s), true]) }; window.ns = Object.create(base)", "ns.cb",
         delivered},
        {"a page function standing as a namespace, and a bound function",
         "const me = {}; function Ns() {} Ns.cb = function (s) { got.push([JSON.stringify(s), this === me]); }.bind(me); "
         "window.Ns = Ns",
         "Ns.cb", delivered},
        {"an object without a prototype", "window.bare = Object.create(null); window.bare.cb = (s) => got.push([JSON.stringify(s), true])",
         "bare.cb", delivered},
        {"another document: its key differs", "window.rec = (s) => got.push(s)", "rec",
         "qavo-reply:gone []"},
        {"a document without a key", "delete window.qavoHost; window.rec = (s) => got.push(s)", "rec",
         "qavo-reply:gone []"},
        {"a name the page does not define", "", "nothing", "qavo-reply:refused:missing:0 []"},
        {"a getter on the way",
         "window.game = { get cb() { got.push('getter ran'); return (s) => got.push(s); } }", "game.cb",
         "qavo-reply:refused:getter:1 []"},
        {"a built-in object on the way (as a DOM node is)", "window.log = new Map()", "log.set",
         "qavo-reply:refused:object:0 []"},
        {"an object of a class built on a built-in", "class List extends Array {} window.list = new List(); "
                                                     "window.list.cb = (s) => got.push(s)",
         "list.cb", "qavo-reply:refused:object:0 []"},
        {"the window under another name", "window.rec = (s) => got.push(s); window.w = { win: globalThis }",
         "w.win.rec", "qavo-reply:refused:object:1 []"},
        {"a built-in function at the end", "window.game = { write: JSON.parse }", "game.write",
         "qavo-reply:refused:function:1 []"},
        {"something that is not a function", "window.game = { cb: 'text' }", "game.cb",
         "qavo-reply:refused:function:1 []"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name selects the key: a name beginning with "another document" asks with k2
        // while the page holds k1. Renaming that case would make it ask with k1, and its reply
        // would be delivered.
        const bool otherDocument = std::string(c.name).rfind("another document", 0) == 0;
        EXPECT_EQ(RunReply(c.setup, c.callback, otherDocument ? "k2" : "k1"), c.outcome);
    }
}

// Another document's code may run while the key is read (a getter, a proxy), but strict mode
// hides the script from it: it reaches neither the script's functions nor the reply text.
TEST(PageReplyScript, AnotherDocumentsCodeReachesNothingOfTheReply) {
    if (!TestSupport::HaveNode()) {
        GTEST_SKIP() << "node is not installed";
    }
    // The getter tries two ways back to its caller: the caller property, and V8's stack frames
    // with their functions. For a strict caller the first gives null and the second exposes no
    // function, so the record reads null|0. The returned guess is not the key, so the script stops
    // there.
    const std::string spy = R"(
      function look(getter) {
        const seen = [String(getter.caller)];
        Error.prepareStackTrace = (e, frames) => frames.map((f) => String(f.getFunction()));
        seen.push(new Error().stack.filter((text) => text.startsWith('function () {') &&
                                                     text.indexOf('qavo-reply') >= 0).length);
        delete Error.prepareStackTrace;
        got.push(seen.join('|'));
        return 'guess';
      }
      window.rec = (s) => got.push(s);
      window.qavoHost = Object.defineProperty({}, 'frameKey', { get: function () { return look(arguments.callee); } }))";
    EXPECT_EQ(RunReply(spy, "rec"), R"(qavo-reply:gone ["null|0"])");
    // The proxy notes each property read from it. A single frameKey in the record shows that the
    // script asks for nothing else, and the answer k1x, which merely starts with the right key, is
    // still a mismatch.
    const std::string proxy = "window.rec = (s) => got.push(s); window.qavoHost = new Proxy({}, { get(t, name, r) { "
                              "got.push(String(name)); return 'k1x'; } })";
    EXPECT_EQ(RunReply(proxy, "rec"), R"(qavo-reply:gone ["frameKey"])");
}

TEST(PageReplyScript, ResultsReadAsOutcomesWithTheSegmentNamed) {
    using Outcome = PageReply::Outcome;
    struct Case {
        const char* result;
        Outcome outcome;
        std::string why;
    };
    // The index picks how much of the name is quoted: with log.ownerDocument.write, 0 quotes log,
    // 1 quotes log.ownerDocument and 2 the whole name. Index 3 lies past the last segment and x is
    // no number, so both fall back to a general reason but still count as refused. A result
    // without the expected form reads as Unknown.
    const Case cases[] = {
        {"qavo-reply:delivered", Outcome::Delivered, ""},
        {"qavo-reply:gone", Outcome::DocumentGone, ""},
        {"qavo-reply:refused:missing:0", Outcome::CallbackRefused, "\"log\" is not defined in the page"},
        {"qavo-reply:refused:object:0", Outcome::CallbackRefused,
         "\"log\" is not a plain object of the page's own (it is a DOM node, the window, the document, the location "
         "or a built-in object)"},
        {"qavo-reply:refused:getter:1", Outcome::CallbackRefused,
         "\"log.ownerDocument\" is a getter, not a value the page stored"},
        {"qavo-reply:refused:function:2", Outcome::CallbackRefused,
         "\"log.ownerDocument.write\" is not a function the page's script defined"},
        {"qavo-reply:refused:object:3", Outcome::CallbackRefused, "the page refused it"},
        {"qavo-reply:refused:object:x", Outcome::CallbackRefused, "the page refused it"},
        {"", Outcome::Unknown, ""},
        {"null", Outcome::Unknown, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        const auto reading = PageReply::ReadResult("log.ownerDocument.write", c.result);
        EXPECT_EQ(reading.outcome, c.outcome);
        EXPECT_EQ(reading.why, c.why);
    }
}

TEST(Origins, ComparedAsParsedSchemeHostAndPortNeverByPrefix) {
    // The first argument is a whole page address, of which the path and query play no part in the
    // comparison. The second lists further origins, one of them unparsable on purpose.
    const TrustedOrigins trusted("https://game.example.com/index.html?x=1", {"http://127.0.0.1:8080", "nonsense"});
    struct Case {
        const char* url;
        bool trusted;
    };
    // Letter case in scheme and host does not matter, and port 443 equals no port for https. A
    // different scheme or port is a different origin. The evil.test entries hold the trusted text
    // or a user part in places where a prefix or substring search could be misled.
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
    // An entry that cannot be parsed is set aside and reported, and the valid entries beside it
    // keep working.
    EXPECT_EQ(trusted.Rejected(), (std::vector<std::string>{"nonsense"}));
}

TEST(Parameters, PercentDecodingGoesSequenceBySequence) {
    // The failure names the first sequence that did not decode, at its one-based position in the
    // encoded text: before %FF stand 16 characters, hence byte 17. Malformed escapes such as %zz
    // are kept as plain text and not reported, and a plus sign stays a plus. In %E4%B8 %AD%41 the
    // space breaks the three-byte character, so its escapes stay while %41 still becomes A.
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
    EXPECT_EQ(PageParameters::Excerpt(std::string(40, 'x')), std::string(32, 'x') + "…");
    // The limit is 32 bytes before the ellipsis. After 31 letters the next character needs three
    // bytes and would end at byte 34, so it is dropped whole and not split.
    EXPECT_EQ(PageParameters::Excerpt(std::string(31, 'x') + "中文"), std::string(31, 'x') + "…");
}

TEST(Parameters, MemberTextsFollowTheirJsonKinds) {
    // One member of each JSON kind. The 2.0 and 1e20 entries show that a whole number is written
    // without a fraction or an exponent, whichever way the page spelled it.
    const auto object = Engine::Json::ParseObject(
        R"({"s":"text","i":2,"f":2.0,"d":0.1,"n":null,"o":{"a":1},"a":[1],"b":true,"big":1e20})");
    EXPECT_EQ(PageParameters::MemberText(object, "s"), "text");
    EXPECT_EQ(PageParameters::MemberText(object, "i"), "2");
    EXPECT_EQ(PageParameters::MemberText(object, "f"), "2");
    EXPECT_EQ(PageParameters::MemberText(object, "d"), "0.1");
    // A null member gives an empty text, whereas a missing one gives no value at all, so callers
    // can tell the two apart.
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
    // A null text means that the digits are too many to spell out here; such a case is still held
    // to the two general checks in the loop. In the last case a double keeps about 17 significant
    // digits, so 12345678901234567 is followed by zeros.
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
        const auto object = Engine::Json::ParseObject(std::string(R"({"v":)") + c.json + "}");
        const std::string text = *PageParameters::MemberText(object, "v");
        if (c.text) {
            EXPECT_EQ(text, c.text);
        }
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        // Reading the text back must give exactly the same double, so the comparison allows no
        // tolerance.
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), object["v"].get<double>()) << text;
    }
}

TEST(Parameters, NumbersParseAsAStandardNumberParseDoes) {
    // Surrounding white space, a leading plus and a missing zero before the point are accepted.
    // The second argument of the parsers names the parameter for the error message.
    const struct {
        const char* text;
        double value;
    } prices[] = {{"0.1", 0.1}, {" 2.5 ", 2.5}, {"+3", 3}, {"-1e2", -100}, {"\t7\n", 7}, {".5", 0.5}};
    for (const auto& c : prices) {
        EXPECT_DOUBLE_EQ(PageParameters::ParseDouble(c.text, "unitPrice"), c.value) << c.text;
    }
    const struct {
        const char* text;
        std::int32_t value;
    } quantities[] = {{"2", 2}, {" 1", 1}, {"+4 ", 4}, {"-2147483648", -2147483648}, {" -0 ", 0}};
    for (const auto& c : quantities) {
        EXPECT_EQ(PageParameters::ParseInt32(c.text, "quantity"), c.value) << c.text;
    }
    // 2147483648 is one more than the largest 32-bit value and must fail, not wrap around. 2.0 is
    // refused although it is whole, since a quantity has to be written as an integer.
    for (const char* bad : {"", " ", "abc", "1.5", "2.0", "2147483648", "1x", "+", "++1", "+-1", "- 1", "1 2"}) {
        EXPECT_THROW(PageParameters::ParseInt32(bad, "quantity"), std::exception) << bad;
    }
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
    // The locale takes ownership of the facet, so the new needs no delete. Streams created from
    // here on use the comma, which would expose a parser that depends on the global locale.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const struct {
        const char* text;
        double value;
    } good[] = {{"1.5", 1.5}, {"-0.25", -0.25}, {"1e3", 1000}, {" 1.5\t", 1.5}, {"2E-1", 0.2}, {"5.", 5}};
    for (const auto& c : good) {
        EXPECT_DOUBLE_EQ(PageParameters::ParseDouble(c.text, "unitPrice"), c.value) << c.text;
    }
    // Even with a comma as the locale's decimal mark, 1,5 is refused. 5. passes but a lone point
    // has no digit, and 1e400 is beyond the range of a double.
    for (const char* bad : {"1,5", " ", "1.5x", "1e", "1e+", ".", "-", "1..5", "0x1p3", "infinity", "1e400", "1 .5"}) {
        EXPECT_THROW(PageParameters::ParseDouble(bad, "unitPrice"), std::exception) << bad;
    }
    // The locale belongs to the whole process, so leaving the comma in place would affect tests
    // that run later. The failed expectations above do not return early, so this line is still
    // reached after them.
    std::locale::global(previous);
}

TEST(Parameters, ANumberFailureQuotesOnlyAnExcerptOfThePagesText) {
    // Far longer than the excerpt limit and full of markup, so the exact message below proves that
    // just the first 32 bytes, up to "documen", are repeated.
    const std::string hostile = "<img src=x onerror=alert(document.cookie)>" + std::string(100, 'x');
    try {
        PageParameters::ParseDouble(hostile, "unitPrice");
        // Reached when nothing was thrown; without it the test would pass without checking a
        // message.
        FAIL();
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()), "\"unitPrice\" is not a number: \"" + hostile.substr(0, 32) + "…\"");
    }
}

}  // namespace
