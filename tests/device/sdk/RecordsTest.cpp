/*
 * Checks the records that turn a raw response, or values passed in directly, into either a usable
 * result or an exception, and the payment records that are written as JSON. Login, validation and
 * purchase results report failure through Exception() instead of throwing, and their values are
 * then absent. For a response, a transport exception comes first, then the shape of the body, then
 * its code. Validation and payment run through the same kind of case table but accept different
 * success codes.
 */
#include "engine/Exception.h"
#include "engine/Json.h"
#include "sdk/RawResponse.h"
#include "sdk/auth/LoginResult.h"
#include "sdk/auth/LogoutResult.h"
#include "sdk/auth/ValidateResult.h"
#include "sdk/payment/PaymentData.h"
#include "sdk/payment/PurchaseResult.h"

#include "sdk/payment/PaymentRequestBody.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <set>
#include <string>

namespace {

using namespace Qavo::Sdk::Veyl;
using Auth::ValidateResult;
using Payment::PaymentData;
using Payment::PaymentItem;
using Payment::PurchaseResult;

// Returns a shared response so that tests can check by pointer that a result hands back the very
// object it was given.
std::shared_ptr<const RawResponse> Response(Text data, Text exception = std::nullopt, int status = 200) {
    return std::make_shared<const RawResponse>(status, std::move(data), exception);
}

// Gives the text of a held exception. Comparing two exception_ptr values directly tests whether
// they refer to the same exception object, not whether their messages match.
std::string Message(const std::exception_ptr& e) {
    return Engine::ExceptionMessage(e);
}

TEST(RawResponseTest, EmptyOrAbsentExceptionTextMeansNoException) {
    EXPECT_FALSE(RawResponse(200, "body", std::nullopt).Exception());
    EXPECT_FALSE(RawResponse(200, "body", "").Exception());

    const RawResponse failed(503, "body", "timeout");
    ASSERT_TRUE(failed.Exception());
    EXPECT_EQ(Message(failed.Exception()), "timeout");
    // The status and the body stay readable beside the exception.
    EXPECT_EQ(failed.StatusCode(), 503);
    EXPECT_EQ(failed.Data(), "body");
}

// The argument's type picks the constructor: a Text is a token, an exception_ptr is a failure.
TEST(LoginResultTest, TokenAndExceptionConstructors) {
    const Auth::LoginResult success(Text("tok"));
    EXPECT_EQ(success.Token(), "tok");
    EXPECT_FALSE(success.Exception());
    // Unchecked: an empty token is kept as given.
    EXPECT_EQ(Auth::LoginResult(Text("")).Token(), "");

    auto error = std::make_exception_ptr(Engine::Exception("denied"));
    const Auth::LoginResult failure(error);
    EXPECT_EQ(failure.Exception(), error);
    EXPECT_FALSE(failure.Token());

    EXPECT_FALSE(Auth::LogoutResult().Exception());
    EXPECT_EQ(Auth::LogoutResult(error).Exception(), error);
}

// Values passed in directly are all or nothing: one empty or absent text fails the result and
// clears both. There is no response to return in this form.
TEST(ValidateResultTest, ValueCheckNeedsBothTexts) {
    const ValidateResult both(Text("sn"), Text("id"));
    EXPECT_FALSE(both.Exception());
    EXPECT_EQ(both.UserSn(), "sn");
    EXPECT_EQ(both.UserId(), "id");
    EXPECT_FALSE(both.Response());

    for (const auto& [sn, id] :
         {std::pair<Text, Text>{"sn", ""}, {"", "id"}, {std::nullopt, "id"}, {"sn", std::nullopt}}) {
        const ValidateResult result(sn, id);
        ASSERT_TRUE(result.Exception());
        EXPECT_EQ(Message(result.Exception()), "UserSn or UserId is empty");
        // A supplied value is dropped too.
        EXPECT_FALSE(result.UserSn());
        EXPECT_FALSE(result.UserId());
    }
}

// One row of a case table, used by both parameterised suites. The name becomes part of the test's
// name, so it must be unique within its table and hold only letters, digits or underscores. The
// success flag is needed because an empty message is also a valid failure text, as in
// FailureWithoutMessage.
struct AnswerCase {
    const char* name;
    const char* body;
    bool success;
    const char* exceptionMessage;  // when !success
};

class ValidationAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ValidationAnswer, ParsesTheBody) {
    const auto& c = GetParam();
    // An empty body becomes an empty text here, not an absent one.
    auto response = Response(c.body);
    const ValidateResult result(response);
    // Checked before the branch because the response is kept even when its body could not be
    // parsed.
    EXPECT_EQ(result.Response(), response);
    if (c.success) {
        // The streamed message is evaluated only if the check fails, so Message is not called on a
        // null exception.
        EXPECT_FALSE(result.Exception()) << Message(result.Exception());
        EXPECT_EQ(result.UserSn(), "S1");
        EXPECT_EQ(result.UserId(), "U1");
    } else {
        ASSERT_TRUE(result.Exception());
        EXPECT_EQ(Message(result.Exception()), c.exceptionMessage);
        EXPECT_FALSE(result.UserSn());
        EXPECT_FALSE(result.UserId());
    }
}

// Codes 0 and 200 succeed, provided there is a data object. Other codes fail with the body's own
// message, unprefixed: -1 gives "bad merchant" even though its data is complete. A body of the
// wrong shape gets the "Invalid validation response: " prefix and, for a nested member, its path,
// as in "data.userSn". A code of 99999999999 is reported as out of range instead of being cut down
// to fit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValidationAnswer,
    ::testing::Values(
        AnswerCase{"Code0", R"({"code":0,"data":{"userSn":"S1","uuid":"U1"},"message":"ok"})", true, ""},
        AnswerCase{"Code200", R"({"code":200,"data":{"userSn":"S1","uuid":"U1","extra":1},"x":[]})", true, ""},
        AnswerCase{"CodeMinus1", R"({"code":-1,"data":{"userSn":"S1","uuid":"U1"},"message":"bad merchant"})", false,
                   "bad merchant"},
        AnswerCase{"CodeMinus99", R"({"code":-99,"message":"失败"})", false, "失败"},
        AnswerCase{"Code1IsNotValidationSuccess", R"({"code":1,"message":"no"})", false, "no"},
        AnswerCase{"FailureWithoutMessage", R"({"code":-1})", false, ""},
        AnswerCase{"EmptyData", "", false, "Invalid validation response: the data is empty"},
        AnswerCase{"NotAnObject", "[1,2]", false, "Invalid validation response: Expected a JSON object, got an array"},
        AnswerCase{"CodeWrongKind", R"({"code":"200"})", false,
                   "Invalid validation response: JSON member \"code\" must be a whole number, got a string"},
        AnswerCase{"DataWrongKind", R"({"code":200,"data":"x"})", false,
                   "Invalid validation response: JSON member \"data\" must be an object, got a string"},
        AnswerCase{"MemberWrongKind", R"({"code":200,"data":{"userSn":5,"uuid":"U1"}})", false,
                   "Invalid validation response: JSON member \"data.userSn\" must be a string, got a number"},
        AnswerCase{"SuccessWithoutData", R"({"code":200,"message":"ok"})", false,
                   "Invalid validation response: code 200 without a data object"},
        AnswerCase{"SuccessWithNullData", R"({"code":0,"data":null})", false,
                   "Invalid validation response: code 0 without a data object"},
        AnswerCase{"CodeOutOfRange", R"({"code":99999999999})", false,
                   "Invalid validation response: JSON member \"code\" is out of range: 99999999999"}),
    [](const auto& info) { return std::string(info.param.name); });

// Parse errors carry the parser's own wording; only the opening is ours.
TEST(ValidateResultTest, NotJsonSaysSo) {
    const ValidateResult result(Response("<html>"));
    ASSERT_TRUE(result.Exception());
    EXPECT_TRUE(Message(result.Exception()).starts_with("Invalid validation response: Invalid JSON: "))
        << Message(result.Exception());
}

// The exception is passed on unchanged, and the body is not used although it would succeed on its
// own with code 200.
TEST(ValidateResultTest, TransportFailureIsTheSameObjectAndTheBodyIsIgnored) {
    auto response = Response(R"({"code":200,"data":{"userSn":"S1","uuid":"U1"}})", "connection reset");
    const ValidateResult result(response);
    EXPECT_EQ(result.Exception(), response->Exception());
    EXPECT_FALSE(result.UserSn());
    EXPECT_EQ(result.Response(), response);
}

// Unlike the two-text constructor, a parsed success accepts an empty uuid and keeps it as an empty
// text.
TEST(ValidateResultTest, SuccessDoesNotCheckEmptiness) {
    const ValidateResult result(Response(R"({"code":200,"data":{"userSn":"S1","uuid":""}})"));
    EXPECT_FALSE(result.Exception());
    EXPECT_EQ(result.UserSn(), "S1");
    EXPECT_EQ(result.UserId(), "");
}

TEST(ValidateResultTest, AbsentResponseFails) {
    // The typed null pointer selects the response constructor, which yields a failed result
    // instead of throwing.
    const ValidateResult result(std::shared_ptr<const RawResponse>{});
    EXPECT_EQ(Message(result.Exception()), "Invalid validation response: there is no response");
}

// A separate fixture from ValidationAnswer, since a table is bound to its fixture and the two
// suites disagree on which codes succeed.
class PaymentAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(PaymentAnswer, ParsesTheBody) {
    const auto& c = GetParam();
    auto data = std::make_shared<PaymentData>();
    auto response = Response(c.body);
    const PurchaseResult result(data, response);
    // The caller's payment data is handed back on success and on failure alike.
    EXPECT_EQ(result.Data(), data);
    EXPECT_EQ(result.Response(), response);
    if (c.success) {
        EXPECT_FALSE(result.Exception()) << Message(result.Exception());
        // An assertion that stops the test, because the lines below dereference Info().
        ASSERT_TRUE(result.Info());
        EXPECT_EQ(result.Info()->PaymentId(), "P1");
        // This value does not fit in 32 bits, so a narrower order time would fail here.
        EXPECT_EQ(result.Info()->OrderTime(), 1717171717171);
        EXPECT_EQ(result.Info()->TransactionUrl(), "https://pay/1");
    } else {
        ASSERT_TRUE(result.Exception());
        EXPECT_EQ(Message(result.Exception()), c.exceptionMessage);
        EXPECT_FALSE(result.Info());
    }
}

// Shared by the Code1 row and the transport failure test, where the same body must not count as a
// success.
constexpr const char* PAYMENT_SUCCESS =
    R"({"code":1,"data":{"paymentId":"P1","paymentStatus":3,"orderTime":1717171717171,"transactionUrl":"https://pay/1"}})";

// Only code 1 succeeds in this table: 0 and 200, which validation accepts, fail here with the
// body's message. A missing code counts as 0, so a body with just "message":"m" fails with "m".
// Code 1 still needs a data object.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaymentAnswer,
    ::testing::Values(
        AnswerCase{"Code1", PAYMENT_SUCCESS, true, ""},
        AnswerCase{"Code0IsCreationError", R"({"code":0,"message":"creation failed"})", false, "creation failed"},
        AnswerCase{"Code200Fails", R"({"code":200,"data":{"paymentId":"P1"},"message":"wrong code"})", false,
                   "wrong code"},
        AnswerCase{"CodeMinus2", R"({"code":-2,"message":"bad ids"})", false, "bad ids"},
        AnswerCase{"MissingCodeIsZero", R"({"message":"m"})", false, "m"},
        AnswerCase{"EmptyData", "", false, "Invalid payment response: the data is empty"},
        AnswerCase{"NotAnObject", "\"text\"", false, "Invalid payment response: Expected a JSON object, got a string"},
        AnswerCase{"OrderTimeWrongKind", R"({"code":1,"data":{"orderTime":"soon"}})", false,
                   "Invalid payment response: JSON member \"data.orderTime\" must be a whole number, got a string"},
        AnswerCase{"SuccessWithoutData", R"({"code":1})", false,
                   "Invalid payment response: code 1 without a data object"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PurchaseResultTest, TransportFailureIsTheSameObjectEvenOverASuccessBody) {
    auto response = Response(PAYMENT_SUCCESS, "TLS failure", 0);
    const PurchaseResult result(std::make_shared<PaymentData>(), response);
    EXPECT_EQ(result.Exception(), response->Exception());
    EXPECT_EQ(Message(result.Exception()), "TLS failure");
    EXPECT_FALSE(result.Info());
}

TEST(PurchaseResultTest, SuccessDoesNotCheckEmptiness) {
    // An empty data object is enough for success, whereas a missing one fails as in
    // SuccessWithoutData. Absent members then read as no payment id and an order time of 0.
    const PurchaseResult result(std::make_shared<PaymentData>(), Response(R"({"code":1,"data":{}})"));
    EXPECT_FALSE(result.Exception());
    ASSERT_TRUE(result.Info());
    EXPECT_FALSE(result.Info()->PaymentId());
    EXPECT_EQ(result.Info()->OrderTime(), 0);
}

// With values passed in directly, both the id and the URL must be non-empty. On failure the
// payment data is kept, but Info() is absent, so the order time of 42 is dropped with the rest.
TEST(PurchaseResultTest, ValueCheck) {
    auto data = std::make_shared<PaymentData>();
    const PurchaseResult ok(data, Text("P1"), 42, Text("https://pay/1"));
    EXPECT_FALSE(ok.Exception());
    EXPECT_EQ(ok.Data(), data);
    ASSERT_TRUE(ok.Info());
    EXPECT_EQ(ok.Info()->PaymentId(), "P1");
    EXPECT_EQ(ok.Info()->OrderTime(), 42);
    EXPECT_EQ(ok.Info()->TransactionUrl(), "https://pay/1");
    EXPECT_FALSE(ok.Response());

    for (const auto& [id, url] :
         {std::pair<Text, Text>{"", "https://pay/1"}, {"P1", ""}, {std::nullopt, std::nullopt}}) {
        const PurchaseResult failed(data, id, 42, url);
        EXPECT_EQ(Message(failed.Exception()), "PaymentId or TransactionUrl is empty");
        EXPECT_EQ(failed.Data(), data);
        EXPECT_FALSE(failed.Info());
        EXPECT_FALSE(failed.Response());
    }
}

TEST(PaymentDataTest, OrderIdsAreFreshVersion4Uuids) {
    // A version 4 UUID has a 4 at the start of its third group and 8, 9, a or b at the start of
    // its fourth. The pattern also demands lowercase digits.
    const std::regex uuid4("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const PaymentData data;
        ASSERT_TRUE(data.orderId);
        EXPECT_TRUE(std::regex_match(*data.orderId, uuid4)) << *data.orderId;
        // A set ignores repeats, so a size of 200 after 200 rounds means that no id came up twice.
        seen.insert(*data.orderId);
        EXPECT_FALSE(data.callbackUrl);
        EXPECT_FALSE(data.item);
    }
    EXPECT_EQ(seen.size(), 200u);

    auto item = std::make_shared<PaymentItem>();
    // Four arguments leave the order id to be generated; five supply it first. A supplied id is
    // kept as it is, so "order-7" need not be a UUID.
    const PaymentData withoutId("https://cb", "msg", item, "USD");
    EXPECT_TRUE(std::regex_match(*withoutId.orderId, uuid4));
    EXPECT_EQ(withoutId.item, item);
    const PaymentData withId("order-7", "https://cb", "msg", item, "USD");
    EXPECT_EQ(withId.orderId, "order-7");
}

// The output is compared as text, so member order counts: the item is written last although the
// constructor takes it before the currency. Absent texts are written as null, not left out.
TEST(PaymentDataTest, SerialisesMembersInOrder) {
    auto item = std::make_shared<PaymentItem>("sku", "Gems", 4.99, 3, std::nullopt, "100 gems");
    const PaymentData data("o-1", "https://cb", std::nullopt, item, "USD");
    EXPECT_EQ(Engine::Json::Write(data),
              R"({"orderId":"o-1","callbackUrl":"https://cb","message":null,"currency":"USD",)"
              R"("item":{"itemId":"sku","itemName":"Gems","unitPrice":4.99,"quantity":3,"imageUrl":null,)"
              R"("description":"100 gems"}})");

    // Reading the text back turns null into an absent value again, as the image URL shows.
    const auto back = Engine::Json::Read<PaymentData>(Engine::Json::Write(data));
    EXPECT_EQ(back.orderId, "o-1");
    ASSERT_TRUE(back.item);
    EXPECT_EQ(back.item->quantity, 3);
    EXPECT_DOUBLE_EQ(back.item->unitPrice, 4.99);
    EXPECT_FALSE(back.item->imageUrl);
}

// The body of a payment-creation request, as the platform reads it: thirteen members in their
// order, the logo flag as a text, the item and the analytics config as objects.
TEST(PaymentRequestBodyTest, WritesTheThirteenMembersInTheirOrder) {
    auto item = std::make_shared<PaymentItem>("sku", "Gems", 4.99, 3, std::nullopt, "100 gems");
    auto data = std::make_shared<PaymentData>("o-1", "https://cb", std::nullopt, item, "USD");
    // Only two of the five analytics members are set; the others must still appear in the body, as
    // null.
    Qavo::Sdk::Veyl::DataAnalyst::DataAnalystConfig config;
    config.SetDevKey("dev");
    config.SetAppId("app");
    for (const bool hideLogo : {true, false}) {
        const Qavo::Sdk::Veyl::Payment::PaymentRequestBody body(data, config, "m-1", "s-1", "game", "cpc",
                                                               "https://game.example", hideLogo, "1.5.8");
        // The first literal stops just after the opening quote of the hideLogo value, the flag's
        // word is spliced in, and the next literal begins with the closing quote. That gives
        // "hideLogo":"true" with the value as a string, not a JSON boolean.
        EXPECT_EQ(Engine::Json::Write(body),
                  std::string(R"({"orderId":"o-1","callbackUrl":"https://cb","message":null,"currency":"USD",)"
                              R"("merchantId":"m-1","serviceId":"s-1","utm_source":"game","utm_medium":"cpc",)"
                              R"("applicationUrl":"https://game.example","hideLogo":")") +
                      (hideLogo ? "true" : "false") +
                      R"(","sdkVersion":"1.5.8",)"
                      R"("item":{"itemId":"sku","itemName":"Gems","unitPrice":4.99,"quantity":3,"imageUrl":null,)"
                      R"("description":"100 gems"},)"
                      R"("dataAnalystConfig":{"DevKey":"dev","AppsflyerId":null,"AdvertisingId":null,"AppId":"app",)"
                      R"("AppVersionName":null}})");
    }
    // Missing payment data is refused by the constructor itself, before anything is written. This
    // one throws, unlike the result records above, which store their failures.
    EXPECT_THROW(Qavo::Sdk::Veyl::Payment::PaymentRequestBody(nullptr, config, "m", "s", "", "", "", false, "1"),
                 Engine::ArgumentException);
}

}  // namespace
