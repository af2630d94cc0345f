/*
 * Runs login, logout, validation and purchase through the facade while the sandbox platform
 * misbehaves, and checks what the callback receives. Each row of the case table becomes one test:
 * it initialises the SDK, signs in where the row needs a user, brings on the fault, runs the
 * operation and compares the outcome with the row. The sign-in has to come before the fault and
 * before the platform's reset, so that only the operation under test meets them. A purchase takes
 * its own path because a payment that was created is answered only after a pause and resume.
 */
#include "tests/integration/IntegrationFixture.h"

#include "sdk/AuthClient.h"
#include "sdk/QavoSDK.h"
#include "sdk/SdkException.h"
#include "sdk/auth/LoginResult.h"
#include "sdk/auth/LogoutResult.h"
#include "sdk/auth/ValidateResult.h"
#include "sdk/payment/PurchaseResult.h"

#include "engine/Exception.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace Qavo::Sdk::Veyl::Integration {
namespace {

using Engine::LogLevel;
namespace StandIn = TestSupport::SdkStandIn;

enum class Operation { Login, Logout, Validate, Purchase };
// What the SDK holds when the operation starts.
enum class Setup { SignedIn, WrongMerchant, UnknownToken };

// The Java exception's own text, class name included: a dropped login passes it on unchanged,
// while validation and purchase replace it with the fixed messages below.
constexpr const char* DROPPED = "java.io.IOException: HTTP/1.1 header parser received no bytes";
constexpr const char* VALIDATE_FAILED = "UserSn or UserId is empty";
constexpr const char* PAYMENT_FAILED = "PaymentId or TransactionUrl is empty";

// Rows fill this by position, so the order of the fields is part of the table, and a row that
// needs a later field must spell out those before it.
struct FaultCase {
    const char* name;
    Operation operation;
    Setup setup;
    const char* endpoint;  // null: no fault
    Sandbox::Fault fault;
    std::optional<std::string> failure;  // the message the facade's callback gets; absent: success
    bool prefixOnly = false;             // the message carries a parser's detail after this
    const char* reason = nullptr;        // the platform's message kept behind it; null: not checked
};

// These stand above the table because objects in one source file are initialised from top to
// bottom and the rows copy them.
const Sandbox::Fault DROP{.drop = true};
const Sandbox::Fault k503{.status = 503};
const Sandbox::Fault MALFORMED{.malformed = true};
// Far below the 20 seconds that StepUntilAnswered allows, so a delayed answer must still count as
// a success.
const Sandbox::Fault DELAY{.delayMs = 300};

// For example, ValidateUnavailable signs in, makes "validate" answer 503 and expects exactly
// "UserSn or UserId is empty" in the callback, with "HTTP 503" kept as the reason behind it. The
// false in that row is there only to reach the reason.
const FaultCase CASES[] = {
    {"LoginDropped", Operation::Login, Setup::SignedIn, "login", DROP, DROPPED},
    {"LoginUnavailable", Operation::Login, Setup::SignedIn, "login", k503, "HTTP 503"},
    {"LoginMalformed", Operation::Login, Setup::SignedIn, "login", MALFORMED, "Malformed login answer: ", true},
    {"LoginDelayed", Operation::Login, Setup::SignedIn, "login", DELAY, std::nullopt},
    {"LoginWrongMerchant", Operation::Login, Setup::WrongMerchant, nullptr, {}, "Invalid merchantId or serviceId"},

    {"ValidateDropped", Operation::Validate, Setup::SignedIn, "validate", DROP, VALIDATE_FAILED},
    {"ValidateUnavailable", Operation::Validate, Setup::SignedIn, "validate", k503, VALIDATE_FAILED, false, "HTTP 503"},
    {"ValidateMalformed", Operation::Validate, Setup::SignedIn, "validate", MALFORMED, VALIDATE_FAILED},
    {"ValidateDelayed", Operation::Validate, Setup::SignedIn, "validate", DELAY, std::nullopt},
    {"ValidateWrongMerchant", Operation::Validate, Setup::WrongMerchant, nullptr, {}, VALIDATE_FAILED},
    {"ValidateUnknownToken", Operation::Validate, Setup::UnknownToken, nullptr, {}, VALIDATE_FAILED},

    {"PurchaseDropped", Operation::Purchase, Setup::SignedIn, "payment", DROP, PAYMENT_FAILED},
    {"PurchaseUnavailable", Operation::Purchase, Setup::SignedIn, "payment", k503, PAYMENT_FAILED, false, "HTTP 503"},
    {"PurchaseMalformed", Operation::Purchase, Setup::SignedIn, "payment", MALFORMED, PAYMENT_FAILED},
    {"PurchaseDelayed", Operation::Purchase, Setup::SignedIn, "payment", DELAY, std::nullopt},
    {"PurchaseWrongMerchant", Operation::Purchase, Setup::WrongMerchant, nullptr, {}, PAYMENT_FAILED},
    {"PurchaseUnknownToken", Operation::Purchase, Setup::UnknownToken, nullptr, {}, PAYMENT_FAILED},

    // A failed logout is a failure: the user is still signed in.
    {"LogoutUnavailable", Operation::Logout, Setup::SignedIn, "logout", k503, "HTTP 503"},
};

// How one operation ended, as the facade's callback saw it.
struct Outcome {
    // False means the wait ran out; a null error then says nothing about success.
    bool answered = false;
    std::exception_ptr error;
    // One entry for each time the callback ran, so its length also shows a repeated answer.
    std::vector<std::thread::id> threads;
};

class SdkFaultTest : public IntegrationFixture, public ::testing::WithParamInterface<FaultCase> {
protected:
    // The threads are copied after the wait, so a callback that had run twice by then yields two
    // ids and fails the test's comparison with a single main thread.
    template <class Result>
    Outcome Await(const Answers<Result>& answers) {
        Outcome outcome;
        outcome.answered = StepUntilAnswered([&] { return answers.Count() > 0; });
        if (outcome.answered) {
            outcome.error = answers.Last()->Exception();
            outcome.threads = answers.Threads();
        }
        return outcome;
    }

    Outcome Run(Operation operation) {
        const auto manager = QavoManager::Instance();
        switch (operation) {
        case Operation::Login: {
            Answers<Auth::LoginResult> answers;
            manager->Login(answers.Callback());
            Outcome outcome = Await(answers);
            if (outcome.answered && !outcome.error) {
                EXPECT_FALSE(IsEmpty(answers.Last()->Token()));
            }
            return outcome;
        }
        case Operation::Logout: {
            Answers<Auth::LogoutResult> answers;
            manager->Logout(answers.Callback());
            Outcome outcome = Await(answers);
            // The token must be gone exactly when the logout succeeded. With a 503 the right side
            // is false, so the token must still be held.
            EXPECT_EQ(IsEmpty(QavoSDK::AuthClient()->Info().Token()), outcome.answered && !outcome.error);
            return outcome;
        }
        case Operation::Validate: {
            Answers<Auth::ValidateResult> answers;
            manager->Validate(answers.Callback());
            Outcome outcome = Await(answers);
            if (outcome.answered && !outcome.error) {
                EXPECT_EQ(answers.Last()->UserSn(), server.Status()["users"][0]["userSn"].get<std::string>());
            }
            return outcome;
        }
        case Operation::Purchase:
            return RunPurchase(*manager);
        }
        return {};
    }

    // A failed creation is answered at once; a created payment only after the user came back.
    Outcome RunPurchase(QavoManager& manager) {
        const auto order = Order();
        Answers<Payment::PurchaseResult> answers;
        manager.Purchase(order, answers.Callback());
        Outcome outcome;
        // Either event ends the wait: an answer means the creation failed, an opened page means
        // the payment exists and its answer is still held back.
        outcome.answered =
            StepUntilAnswered([&] { return answers.Count() > 0 || !StandIn::OpenedPaymentPages().empty(); });
        if (!outcome.answered) {
            return outcome;
        }
        if (answers.Count() == 0) {
            EXPECT_EQ(StandIn::OpenedPaymentPages().size(), 1u);
            // No frame is stepped after this, so the answer has to arrive within the pause and
            // resume itself.
            driver.PauseAndResume();
        } else {
            EXPECT_EQ(StandIn::OpenedPaymentPages(), Strings{}) << "no page for a failed creation";
        }
        EXPECT_EQ(answers.Count(), 1u);
        // The count check above doesn't stop the test, and Last() is null when nothing was
        // answered.
        if (const auto result = answers.Last()) {
            EXPECT_EQ(result->Data(), order);
            // Payment info and an exception exclude each other, and one of them must be present.
            EXPECT_EQ(bool(result->Info()), !result->Exception());
            outcome.error = result->Exception();
        }
        outcome.threads = answers.Threads();
        return outcome;
    }
};

TEST_P(SdkFaultTest, ReachesTheFacadeAsTheRulesSay) {
    const FaultCase& c = GetParam();
    // Initialising with the wrong merchant isn't expected to fail here; the refusal shows up in
    // the operation's own answer.
    InitializeSdk(c.setup == Setup::WrongMerchant ? "someone-else" : MERCHANT_ID);
    // A login row must make its own first sign-in, and a wrong merchant can't sign in at all, so
    // those rows start without a token.
    if (c.operation != Operation::Login && c.setup != Setup::WrongMerchant) {
        ASSERT_FALSE(IsEmpty(Login()));
    }
    if (c.setup == Setup::UnknownToken) {
        // The SDK still holds its copy, so the operation sends a token that was valid a moment
        // ago.
        server.Reset();  // the platform forgets every token it issued
    }
    if (c.endpoint) {
        server.SetFault(c.endpoint, c.fault);
    }
    // Drops the lines from initialising and signing in, so the exact log comparison at the end
    // sees the operation alone.
    driver.ClearLogs();

    const Outcome outcome = Run(c.operation);
    ASSERT_TRUE(outcome.answered) << "the facade's callback never ran";
    // Comparing with a one-element list checks two things: the callback ran once, and on the
    // test's main thread.
    EXPECT_EQ(outcome.threads, std::vector{mainThread});
    if (!c.failure) {
        EXPECT_FALSE(outcome.error) << Engine::ExceptionMessage(outcome.error);
        return;
    }
    ASSERT_TRUE(outcome.error);
    const std::string message = Engine::ExceptionMessage(outcome.error);
    if (c.prefixOnly) {
        // A search limited to position 0 matches only at the start, so "Malformed login answer: "
        // may be followed by whatever detail the parser adds.
        EXPECT_EQ(message.rfind(*c.failure, 0), 0u) << message;
    } else {
        EXPECT_EQ(message, *c.failure);
    }
    if (c.reason) {
        EXPECT_EQ(ReasonOf(outcome.error), c.reason);
    }
    if (c.operation == Operation::Login) {
        EXPECT_EQ(driver.LogTexts(LogLevel::Error), Strings{"loginFailure : " + message});
    }
}

// The row's name becomes the last part of the test's name, as in
// Faults/SdkFaultTest.ReachesTheFacadeAsTheRulesSay/LoginDropped, so it must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Faults, SdkFaultTest, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Qavo::Sdk::Veyl::Integration
