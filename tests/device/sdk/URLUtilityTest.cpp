/*
 * Checks how a URL's query is split into decoded key and value pairs, how the token is read from
 * them, and how deep links are joined. The table cases put one URL through both TokenCollection
 * and GetAuthorizationToken, so the two must agree. The other tests cover absent input, repeated
 * keys and refused URIs.
 */
#include "sdk/DuplicateKeyException.h"
#include "sdk/TokenCollection.h"
#include "sdk/URLUtility.h"
#include "sdk/UriFormatException.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Qavo::Sdk::Veyl::DuplicateKeyException;
using Qavo::Sdk::Veyl::Text;
using Qavo::Sdk::Veyl::TokenCollection;
using Qavo::Sdk::Veyl::UriFormatException;
using Qavo::Sdk::Veyl::URLUtility;

// count is the number of pairs kept, not of segments between "&" signs. A segment without exactly
// one "=" is dropped: "token=a%20b&x" counts 1 and "token=a=b" counts 0.
struct TokenCase {
    const char* url;
    const char* token;  // "" when there is none
    std::size_t count;
};

class TokenParsing : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenParsing, ReadsTheToken) {
    const auto& c = GetParam();
    const auto collection = TokenCollection::Parse(Text(c.url));
    EXPECT_EQ(collection.GetValue("token", ""), c.token);
    EXPECT_EQ(collection.Count(), c.count);
    EXPECT_EQ(URLUtility::GetAuthorizationToken(Text(c.url)), c.token);
}

// "x=1&&token=t&" splits into x=1, an empty segment, token=t and another empty one; the empty ones
// are dropped, which leaves 2. "=v" and "k=" stay, since an empty key or value still makes a pair.
// Keys are case-sensitive, "+" is not turned into a space, and the fragment is not read.
INSTANTIATE_TEST_SUITE_P(
    Cases, TokenParsing,
    ::testing::Values(TokenCase{"qavo://qavo.games/pkg", "", 0}, TokenCase{"https://host/path?token=abc", "abc", 1},
                      TokenCase{"https://host/?token=a%20b&x", "a b", 1}, TokenCase{"https://host/?token=a=b", "", 0},
                      TokenCase{"https://host/?token=a+b", "a+b", 1}, TokenCase{"https://host/?x=1&&token=t&", "t", 2},
                      TokenCase{"https://host/?token=&=v&k=", "", 3}, TokenCase{"https://host/?Token=abc", "", 1},
                      TokenCase{"https://host/?token=abc#token=frag", "abc", 1}, TokenCase{"https://host/?", "", 0},
                      TokenCase{"https://host/?t%6Fken=%41%4a", "AJ", 1},
                      TokenCase{"https://host/?token=%E4%BD%A0%e5%a5%bd", "你好", 1},
                      // A "?" inside the query is data; only the delimiter goes.
                      TokenCase{"https://host/?token=a?b&c=d", "a?b", 2},
                      TokenCase{"mailto:someone@example.org?token=m", "m", 1}));

TEST(TokenCollectionTest, EmptyOrAbsentUrlGivesAnEmptyCollection) {
    EXPECT_EQ(TokenCollection::Parse(Text("")).Count(), 0u);
    EXPECT_EQ(TokenCollection::Parse(std::nullopt).Count(), 0u);
    EXPECT_EQ(URLUtility::GetAuthorizationToken(std::nullopt), "");
    // A fallback other than "" proves that the caller's default comes back.
    EXPECT_EQ(TokenCollection::Parse(std::nullopt).GetValue("token", "fallback"), "fallback");
}

TEST(TokenCollectionTest, DecodedValueKeepsAnEmbeddedNul) {
    // The explicit length 2 is needed: built from the bare pointer, the expected string would end
    // at the NUL and be empty.
    EXPECT_EQ(TokenCollection::Parse(Text("https://host/?token=%00x")).GetValue("token", ""), std::string("\0x", 2));
}

TEST(TokenCollectionTest, RepeatedDecodedKeyIsADuplicateKeyError) {
    // Keys are compared after decoding, so t%6Fken collides with token, and two empty keys collide
    // as well.
    for (const char* url :
         {"https://host/?token=1&token=2", "https://host/?token=1&t%6Fken=2", "https://host/?=a&=b"}) {
        EXPECT_THROW(TokenCollection::Parse(Text(url)), DuplicateKeyException) << url;
    }
    try {
        TokenCollection::Parse(Text("https://host/?token=secret&token=2"));
    } catch (const DuplicateKeyException& e) {
        EXPECT_EQ(std::string(e.what()), "Duplicate query key: token");
    }
}

TEST(TokenCollectionTest, NonAbsoluteOrMalformedUriIsAnInvalidUriError) {
    for (const char* url : {"/relative?token=x", "token=x", "?token=x", "https://host/a b?token=x", "ht^tp://host/",
                            "https://[::1/?token=x", "://host/?token=x", "https://host/?token=%zz"}) {
        EXPECT_THROW(TokenCollection::Parse(Text(url)), UriFormatException) << url;
    }
    // The URI, which may carry a token, stays out of the message.
    try {
        TokenCollection::Parse(Text("https://host/?token=secret value"));
        ADD_FAILURE() << "accepted a space";
    } catch (const UriFormatException& e) {
        EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << e.what();
        EXPECT_TRUE(std::string(e.what()).starts_with("Invalid URI: ")) << e.what();
    }
    // The two failures are told apart.
    static_assert(!std::is_base_of_v<UriFormatException, DuplicateKeyException>);
    // With inheritance either way, a handler for one error would also catch the other.
    static_assert(!std::is_base_of_v<DuplicateKeyException, UriFormatException>);
}

// A null and an empty second argument both add nothing, not even a slash. The space in "pay done"
// stays unescaped.
TEST(URLUtilityTest, DeepLinkUrls) {
    EXPECT_EQ(URLUtility::GetDeepLinkURL("games.qavo.host", ""), "qavo://qavo.games/games.qavo.host");
    EXPECT_EQ(URLUtility::GetDeepLinkURL("games.qavo.host", std::nullopt), "qavo://qavo.games/games.qavo.host");
    EXPECT_EQ(URLUtility::GetDeepLinkURL("games.qavo.host", "pay done"), "qavo://qavo.games/games.qavo.host/pay done");
}

}  // namespace
