/*
 * Checks the JSON layer in two parts: records mapped through a static Members function, and raw
 * text being parsed and dumped. Item and Order are sample records whose visit calls define both
 * the member names and the order of writing. The error tests compare complete messages in most
 * cases, so rewording one means changing it here as well. The text tests cover strict input
 * length, a nesting limit, and indented output cut to a byte budget.
 */
#include "engine/Json.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace Json = Engine::Json;

struct Item {
    std::optional<std::string> itemId;
    double unitPrice = 0;
    int quantity = 0;
    // Self is deduced, so one list can serve a mutable record being read and a const one being
    // written.
    template <class Self, class V>
    static void Members(Self& self, V& visit) {
        visit("itemId", self.itemId);
        visit("unitPrice", self.unitPrice);
        visit("quantity", self.quantity);
    }
};

// Travels as its number: 1 reads as One, and Zero is written as 0.
enum class Code : int { Zero = 0, One = 1 };

struct Order {
    int code = -5;
    // A distinctive default, so a test can tell a member left alone from one overwritten with an
    // empty string.
    std::string message = "default";
    std::optional<std::string> note;
    bool flag = false;
    std::int64_t time = 0;
    Code kind = Code::Zero;
    std::shared_ptr<Item> item;
    std::vector<int> tags;
    template <class Self, class V>
    static void Members(Self& self, V& visit) {
        visit("code", self.code);
        visit("message", self.message);
        visit("note", self.note);
        visit("flag", self.flag);
        visit("time", self.time);
        visit("kind", self.kind);
        visit("item", self.item);
        visit("tags", self.tags);
    }
};

TEST(JsonRecords, ReadByMemberNameKeepingDefaultsForMissingMembers) {
    // The unknown member "extra" is ignored and the order of members in the text doesn't matter.
    // The time value needs more than 32 bits, so it would be lost if read through an int.
    const auto order = Json::Read<Order>(
        R"({"extra":1,"time":1700000000123,"code":1,"item":{"itemId":"sword","unitPrice":0.1,"quantity":2.0},"kind":1,"tags":[1,2]})");
    EXPECT_EQ(order.code, 1);
    EXPECT_EQ(order.message, "default");
    EXPECT_FALSE(order.note.has_value());
    EXPECT_EQ(order.time, 1700000000123);
    EXPECT_EQ(order.kind, Code::One);
    ASSERT_TRUE(order.item);
    EXPECT_EQ(order.item->itemId, "sword");
    EXPECT_DOUBLE_EQ(order.item->unitPrice, 0.1);
    EXPECT_EQ(order.item->quantity, 2) << "a whole number written with a fraction is accepted";
    EXPECT_EQ(order.tags, (std::vector<int>{1, 2}));
}

TEST(JsonRecords, NullIsAbsentAndKeptApartFromEmpty) {
    const auto nulls = Json::Read<Order>(R"({"note":null,"item":null,"message":null})");
    EXPECT_FALSE(nulls.note.has_value());
    EXPECT_FALSE(nulls.item);
    // Null clears an optional or a pointer, but a plain string cannot be absent, so it keeps its
    // default.
    EXPECT_EQ(nulls.message, "default");
    const auto empty = Json::Read<Order>(R"({"note":""})");
    ASSERT_TRUE(empty.note.has_value());
    EXPECT_EQ(*empty.note, "");
}

TEST(JsonRecords, WrongKindsAndBadTextFailClearly) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The messages name the full path, as in "item.quantity", so an error in a nested record can
    // be located. 4294967296 is 2 to the power 32, a whole number but too large for the int
    // member, hence a different message from 1.5.
    const Case cases[] = {
        {R"({"code":"1"})", R"(JSON member "code" must be a whole number, got a string)"},
        {R"({"code":1.5})", R"(JSON member "code" is not a whole number in range: 1.5)"},
        {R"({"code":4294967296})", R"(JSON member "code" is out of range: 4294967296)"},
        {R"({"flag":1})", R"(JSON member "flag" must be true or false, got a number)"},
        {R"({"item":[]})", R"(JSON member "item" must be an object, got an array)"},
        {R"({"item":{"quantity":"x"}})", R"(JSON member "item.quantity" must be a whole number, got a string)"},
        {R"([1,2])", "Expected a JSON object, got an array"},
    };
    for (const auto& c : cases) {
        try {
            (void)Json::Read<Order>(c.text);
            // ADD_FAILURE records the failure and carries on, so the remaining cases are still
            // checked.
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const Json::Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.text;
        }
    }
    EXPECT_THROW((void)Json::Read<Order>("{"), Json::Error);
    EXPECT_THROW((void)Json::Read<Order>(""), Json::Error);
}

TEST(JsonRecords, WriteCompactlyInDeclarationOrderWithNulls) {
    Order order;
    order.code = 1;
    order.message = "it's \"ok\"";
    order.item = std::make_shared<Item>();
    order.item->unitPrice = 0.1;
    // Absent optionals are written as null rather than left out, so the output has every member
    // that Members visits.
    EXPECT_EQ(
        Json::Write(order),
        R"({"code":1,"message":"it's \"ok\"","note":null,"flag":false,"time":0,"kind":0,"item":{"itemId":null,"unitPrice":0.1,"quantity":0},"tags":[]})");
}

TEST(JsonText, DumpNeverThrowsOnBytesThatAreNotUtf8) {
    Json::Value value = Json::Value::object();
    value["text"] = std::string("ok\xff", 3);
    // The lone 0xFF byte can't occur in UTF-8 and comes out as EF BF BD, the encoding of the
    // replacement character U+FFFD.
    EXPECT_EQ(Json::Dump(value), "{\"text\":\"ok\xEF\xBF\xBD\"}");
}

TEST(JsonText, TheWholeTextIsReadByItsLength) {
    // The explicit length of 33 takes in 25 bytes of valid JSON, the NUL and 7 more bytes. A
    // parser that stopped at the NUL would accept it.
    const std::string afterNul("{\"callback\":\"r\",\"item\":5}\0garbage", 33);
    EXPECT_THROW(Json::Parse(afterNul), Json::Error);
    EXPECT_THROW(Json::ParseObject(std::string("{}\0", 3)), Json::Error);
    EXPECT_THROW(Json::Parse(std::string("\"a\0b\"", 5)), Json::Error) << "not even inside a string";
    // An escaped NUL is legal JSON and yields a one-byte string, whereas the raw byte above is
    // refused.
    EXPECT_EQ(Json::Parse(R"({"a":"\u0000"})")["a"].get<std::string>(), std::string(1, '\0'));
}

// Wraps inner in depth arrays: Nested(2, "1") gives [[1]].
std::string Nested(std::size_t depth, const std::string& inner = "") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(JsonText, ADepthLimitRefusesDeeperTextBeforeParsingIt) {
    const Json::ParseLimits limits{64};
    EXPECT_NO_THROW(Json::Parse(Nested(64), limits));
    EXPECT_NO_THROW(Json::ParseObject("{\"a\":" + Nested(63) + "}", limits));
    // The object counts as a level too: 1 + 63 = 64 just fits, while 1 + 64 = 65 is refused.
    EXPECT_THROW(Json::ParseObject("{\"a\":" + Nested(64) + "}", limits), Json::LimitError);
    EXPECT_THROW(Json::Parse(Nested(100000), limits), Json::LimitError);
    // Brackets inside strings, escaped quotes included, are no nesting.
    EXPECT_NO_THROW(Json::Parse("[\"" + std::string(100, '[') + "\\\"{{{\"]", Json::ParseLimits{1}));
    // The counterpart to the line above: two real levels exceed a limit of 1, while brackets in a
    // string did not.
    EXPECT_THROW(Json::Parse("[[1]]", Json::ParseLimits{1}), Json::LimitError);
    try {
        Json::Parse(Nested(70), limits);
        FAIL();
    } catch (const Json::Error& error) {
        // The 65th opening bracket is the first beyond the limit, so the position counts bytes
        // from 1. Only the start of the message is fixed.
        EXPECT_EQ(std::string(error.what()).find("Invalid JSON: nested deeper than 64 levels at byte 65"), 0u)
            << error.what();
    }
}

TEST(JsonText, AnIndentedPrefixIsDumpIndentedCutAtACharacter) {
    const auto value = Json::Parse(R"({"a":[1,{"b":"你好"},[],{}],"c":null,"d":"it's","e":1.5})");
    const std::string full = Json::DumpIndented(value);
    // Receives the length of the complete indented text, whatever the limit, so a caller can tell
    // how much was cut off.
    std::size_t size = 0;
    EXPECT_EQ(Json::DumpIndentedPrefix(value, 100000, size), full);
    EXPECT_EQ(size, full.size());
    // Tries each possible cut, including 0 and the full length, so some fall inside the three-byte
    // characters of the sample.
    for (std::size_t cut = 0; cut <= full.size(); ++cut) {
        SCOPED_TRACE(cut);
        const std::string prefix = Json::DumpIndentedPrefix(value, cut, size);
        EXPECT_EQ(size, full.size());
        // The bytes of a character come whole or not at all.
        std::size_t expected = cut;
        // UTF-8 continuation bytes have the form 10xxxxxx. If a character starts at byte p and the
        // cut is p+2, the loop steps back over p+1 and stops at p, whose lead byte doesn't match,
        // so the character is left out whole.
        while (expected < full.size() && (static_cast<unsigned char>(full[expected]) & 0xC0) == 0x80) {
            --expected;
        }
        EXPECT_EQ(prefix, full.substr(0, expected));
    }
    const auto small = Json::Parse("[[1],2]");
    EXPECT_EQ(Json::DumpIndentedPrefix(small, 1000, size, 2), Json::DumpIndented(small, 2));
}

TEST(JsonText, AnIndentedPrefixCountsAHugeIndentationWithoutWritingIt) {
    // 64 levels around 100,000 numbers: over 25 MB when indented.
    std::string text = std::string(64, '[');
    // Each number stands on its own line behind 64 levels of 4 spaces, 256 bytes, so 100,000 of
    // them pass 25 million bytes although the compact text is only about 200 KB.
    for (int i = 0; i < 100000; ++i) {
        text += i ? ",1" : "1";
    }
    text += std::string(64, ']');
    const auto value = Json::Parse(text, Json::ParseLimits{64});
    std::size_t size = 0;
    const std::string prefix = Json::DumpIndentedPrefix(value, 4096, size);
    const std::string full = Json::DumpIndented(value);
    EXPECT_GT(full.size(), 25'000'000u);
    EXPECT_EQ(size, full.size());
    // The output is plain ASCII, so no character straddles the cut and the prefix is exactly 4096
    // bytes.
    EXPECT_EQ(prefix, full.substr(0, 4096));
}

}  // namespace
