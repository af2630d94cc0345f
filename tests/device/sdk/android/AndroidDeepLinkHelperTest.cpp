/*
 * Tests the Android deep link helper against a scripted Java SDK. A test typically scripts the
 * platform's next answer, calls an operation, and then compares up to three records: the calls
 * that reached Java, the answers handed to the C++ actions, and the log. The script must be set
 * before the call it is meant for. Answers can arrive on another thread, so they are normally read
 * through Answers(), which waits first. The last test covers Java exceptions, which the operations
 * turn into a log entry and, where a failure action exists, an answer.
 */
#include "engine/Json.h"
#include "engine/LogSinks.h"
#include "platform/java/JavaException.h"
#include "sdk/bridge/android/AndroidDeepLinkHelper.h"
#include "tests/device/sdk/android/StandIn.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace Qavo::Sdk::Veyl::Android::Testing {
namespace {

using Engine::LogEntry;
using Engine::LogLevel;
using Platform::Java::JavaException;

// CONSTRUCTED below repeats these five values in the form in which the Java side records its
// constructor call, so the two constants have to change together.
constexpr const char* CONFIG =
    R"({"merchantId":"m","serviceId":"s","environment":"sandbox","languageCode":"zh-TW","hideLogo":false})";
constexpr const char* CONSTRUCTED =
    "QavoSDK(activity=android.app.Activity,merchantId=m,serviceId=s,environment=sandbox,languageCode=zh-TW,"
    "hideLogo=false)";

// Keeps null apart from empty text in the recorded answers: a null token shows as <null>, an empty
// one as nothing.
std::string Show(const Text& text) {
    return text ? *text : "<null>";
}

// The actions built here write into recorder through this, and logs captures what the helper
// writes. Both gather entries over a whole test unless it clears them, so the expected lists grow
// from step to step.
class AndroidDeepLinkHelperTest : public ::testing::Test {
protected:
    // Scripts and recorded calls sit behind static Java methods and so outlast a single fixture.
    // Without the reset, one test's leftovers could show up in the next.
    void SetUp() override { ResetStandIn(); }

    // The actions capture the fixture, so an answer still on its way after this point would write
    // into a destroyed recorder.
    void TearDown() override { EXPECT_TRUE(AwaitAnswers()); }

    // A helper over a fresh platform SDK object; the constructor's own call is checked and
    // then cleared from the record.
    std::unique_ptr<AndroidDeepLinkHelper> MakeHelper() {
        auto helper = std::make_unique<AndroidDeepLinkHelper>(Engine::Json::Read<ParameterConfig>(CONFIG));
        EXPECT_EQ(Calls(), Strings{CONSTRUCTED});
        StandInClass::CallStatic(StandInClass::Method::ClearCalls);
        logs.Clear();
        return helper;
    }

    // This and the three factories below return functions that hold this and are valid just as
    // long as the fixture. They record the action's name with its arguments, so a wrong action, a
    // wrong value or a second answer shows up in a single comparison.
    Mobile::IDeepLinkHelper::FailureAction Failure() {
        return [this](const Text& message) { recorder.Add("failure(" + Show(message) + ")"); };
    }
    Mobile::IDeepLinkHelper::LoginSuccessAction LoginSuccess() {
        return [this](const Text& token, bool newUser) {
            recorder.Add("loginSuccess(" + Show(token) + "," + (newUser ? "true" : "false") + ")");
        };
    }
    Mobile::IDeepLinkHelper::ValidateSuccessAction ValidateSuccess() {
        return [this](const Text& userSn, const Text& userId) {
            recorder.Add("validateSuccess(" + Show(userSn) + "," + Show(userId) + ")");
        };
    }
    Mobile::IDeepLinkHelper::PaySuccessAction PaySuccess() {
        return [this](const Text& paymentId, std::int64_t orderTime, const Text& url) {
            recorder.Add("paySuccess(" + Show(paymentId) + "," + std::to_string(orderTime) + "," + Show(url) + ")");
        };
    }

    // Answers arrive on the stand-in's threads; wait for them before looking.
    Strings Answers() {
        EXPECT_TRUE(AwaitAnswers());
        return recorder.Events();
    }

    // Builds a new object on each call, so a test may change its copy, as the one that sets item
    // to null does. The image address is null and the message is empty, which lets the recorded
    // request show that the two stay distinct.
    static std::shared_ptr<Payment::PaymentData> Purchase() {
        auto item = std::make_shared<Payment::PaymentItem>(Text("i"), Text("n"), 0.1, 1, std::nullopt, Text("d"));
        return std::make_shared<Payment::PaymentData>(Text("o-1"), Text("https://game.example/cb"), Text(""), item,
                                                      Text("TWD"));
    }

    Engine::ScopedLogCapture logs;
    Recorder recorder;
};

// --- Construction -------------------------------------------------------------------------

TEST_F(AndroidDeepLinkHelperTest, ConstructorBuildsThePlatformSdkFromActivityAndConfig) {
    auto helper = MakeHelper();

    // InitSDK builds a new SDK object and never answers.
    bool called = false;
    helper->InitSDK(Engine::Json::Read<ParameterConfig>(R"({"merchantId":"m2","hideLogo":true})"),
                    [&] { called = true; });
    EXPECT_FALSE(called);
    // MakeHelper has cleared the first construction, so this second one stands alone. Settings
    // missing from the JSON, such as serviceId, reach Java as null and not as empty text.
    EXPECT_EQ(Calls(), Strings{"QavoSDK(activity=android.app.Activity,merchantId=m2,serviceId=null,environment=null,"
                               "languageCode=null,hideLogo=true)"});
    EXPECT_TRUE(logs.Entries().empty());
}

TEST_F(AndroidDeepLinkHelperTest, ConstructorFailsWithoutAnActivity) {
    // The activity is looked up during construction, so it has to be taken away beforehand.
    SetNoActivity();
    try {
        AndroidDeepLinkHelper helper(Engine::Json::Read<ParameterConfig>(CONFIG));
        FAIL() << "constructed without an activity";
    } catch (const Engine::InvalidOperationException& e) {
        EXPECT_EQ(std::string(e.what()), "engine.Player.currentActivity is null: there is no activity");
    }
    // The missing activity is noticed before the Java constructor runs, so no call is recorded.
    EXPECT_TRUE(Calls().empty());
}

TEST_F(AndroidDeepLinkHelperTest, ConstructorLetsThePlatformFailureThrough) {
    // The constructor is scripted under the class name, where ordinary operations use their method
    // name.
    StandInClass::CallStatic(StandInClass::Method::ScriptThrow, "QavoSDK", "SDK init failed");
    try {
        AndroidDeepLinkHelper helper(Engine::Json::Read<ParameterConfig>(CONFIG));
        FAIL() << "constructed over a failing SDK";
    } catch (const JavaException& e) {
        EXPECT_EQ(std::string(e.what()), "SDK init failed");
        EXPECT_EQ(e.ClassName(), "java.lang.RuntimeException");
    }
    // Construction has no guard around it: the exception goes to the caller and nothing is logged,
    // whereas a failing login or pay is logged and answered.
    EXPECT_TRUE(logs.Entries().empty());
}

// --- Login and logout ---------------------------------------------------------------------

TEST_F(AndroidDeepLinkHelperTest, LoginSuccessPassesTokenAndFlagButLogsOnlyTheFlag) {
    auto helper = MakeHelper();
    struct Case {
        bool newUser;
        std::string logged;
    };
    // The log spells the flag True or False, while the recorder writes true or false. The log is
    // compared as a whole, so an entry that contained the token would fail the test.
    for (const Case& c : {Case{true, "loginSuccess : newUserInSerivce : True"},
                          Case{false, "loginSuccess : newUserInSerivce : False"}}) {
        SCOPED_TRACE(c.logged);
        recorder.Clear();
        logs.Clear();
        StandInClass::CallStatic(StandInClass::Method::ScriptLoginSuccess, "tok-secret-1", c.newUser);
        helper->Login(LoginSuccess(), Failure());
        EXPECT_EQ(Answers(), Strings{"loginSuccess(tok-secret-1," + std::string(c.newUser ? "true" : "false") + ")"});
        EXPECT_EQ(logs.Entries(), (std::vector<LogEntry>{{LogLevel::Info, c.logged}}));
    }
    // The loop clears the answers and the log but not the Java calls, so both logins are listed
    // here.
    EXPECT_EQ(Calls(), (Strings{"login()", "login()"}));
}

TEST_F(AndroidDeepLinkHelperTest, LoginAndLogoutFailuresAreLoggedAndPassedOn) {
    auto helper = MakeHelper();
    StandInClass::CallStatic(StandInClass::Method::ScriptLoginFailure, "用户取消");
    helper->Login(LoginSuccess(), Failure());
    // Answers() waits for the login to finish before the next answer is scripted, which fixes the
    // order of the answers and of the log entries compared at the end. The recorder is not cleared
    // in between, so the list gains one entry per step.
    ASSERT_EQ(Answers(), Strings{"failure(用户取消)"});

    StandInClass::CallStatic(StandInClass::Method::ScriptLogoutFailure, "Not logged in");
    helper->Logout([this] { recorder.Add("logoutSuccess"); }, Failure());
    ASSERT_EQ(Answers(), (Strings{"failure(用户取消)", "failure(Not logged in)"}));

    StandInClass::CallStatic(StandInClass::Method::ScriptLogoutSuccess);
    helper->Logout([this] { recorder.Add("logoutSuccess"); }, Failure());
    EXPECT_EQ(Answers(), (Strings{"failure(用户取消)", "failure(Not logged in)", "logoutSuccess"}));

    // Failures are logged as errors and successes as information. The log adds the operation's
    // name in front, while the caller receives the platform's bare message.
    EXPECT_EQ(logs.Entries(), (std::vector<LogEntry>{{LogLevel::Error, "loginFailure : 用户取消"},
                                                     {LogLevel::Error, "logoutFailure : Not logged in"},
                                                     {LogLevel::Info, "logoutSuccess"}}));
    EXPECT_EQ(Calls(), (Strings{"login()", "logout()", "logout()"}));
}

// A missing action drops the answer but not its log entry, for a success as well as for a failure.
TEST_F(AndroidDeepLinkHelperTest, AbsentActionsAreSkipped) {
    auto helper = MakeHelper();
    StandInClass::CallStatic(StandInClass::Method::ScriptLoginSuccess, "t", false);
    helper->Login(nullptr, nullptr);
    StandInClass::CallStatic(StandInClass::Method::ScriptLogoutFailure, "x");
    helper->Logout(nullptr, nullptr);
    // Nothing reaches the recorder here, so the wait is made directly. Without it the log could be
    // compared before the answers have been written to it.
    EXPECT_TRUE(AwaitAnswers());
    EXPECT_EQ(logs.Entries(), (std::vector<LogEntry>{{LogLevel::Info, "loginSuccess : newUserInSerivce : False"},
                                                     {LogLevel::Error, "logoutFailure : x"}}));
}

TEST_F(AndroidDeepLinkHelperTest, AnswersArriveOnThePlatformThread) {
    auto helper = MakeHelper();
    StandInClass::CallStatic(StandInClass::Method::ScriptLoginSuccess, "t", false);
    helper->Login(LoginSuccess(), Failure());
    ASSERT_EQ(Answers().size(), 1u);
    // Threads() runs parallel to Events(): index 0 is the thread that delivered the first answer.
    EXPECT_NE(recorder.Threads()[0], std::this_thread::get_id());

    // An SDK that answers before returning answers on the caller's thread, through the same proxy.
    StandInClass::CallStatic(StandInClass::Method::ScriptAnswerOnCallerThread, "login", true);
    helper->Login(LoginSuccess(), Failure());
    // Events() is read without waiting, because an answer given on the caller's thread must be
    // there as soon as Login returns. The assertion also guards the access to index 1 below.
    ASSERT_EQ(recorder.Events().size(), 2u);
    EXPECT_EQ(recorder.Threads()[1], std::this_thread::get_id());
}

// --- Validation ---------------------------------------------------------------------------

TEST_F(AndroidDeepLinkHelperTest, ValidateAnswers) {
    struct Case {
        const char* name;
        int status;
        Text data;
        Text exception;
        std::string answer;
        std::string logged;
    };
    const std::string ok = R"({"code":0,"data":{"userSn":"sn-1","uuid":"u-1"},"message":"OK"})";
    // Success takes code 0 or 200, filled ids and no exception text. The "code 200" row passes an
    // empty exception, which counts as none. The last row has a valid code 0 body and still fails
    // with HTTP 500, so the exception outranks the body. The body's uuid is what the caller
    // receives as the user id.
    const Case cases[] = {
        {"code 0", 200, ok, std::nullopt, "validateSuccess(sn-1,u-1)",
         "httpCallback : statusCode : 200, data : " + ok + ", exception : "},
        {"code 200", 200, R"({"code":200,"data":{"userSn":"sn-2","uuid":"u-2"},"message":"OK"})", Text(""),
         "validateSuccess(sn-2,u-2)",
         R"(httpCallback : statusCode : 200, data : {"code":200,"data":{"userSn":"sn-2","uuid":"u-2"},"message":"OK"}, exception : )"},
        {"empty uuid", 200, R"({"code":0,"data":{"userSn":"sn-1","uuid":""},"message":"OK"})", std::nullopt,
         "failure(UserSn or UserId is empty)",
         R"(httpCallback : statusCode : 200, data : {"code":0,"data":{"userSn":"sn-1","uuid":""},"message":"OK"}, exception : )"},
        {"platform error", 200, R"({"code":-1,"data":null,"message":"Invalid merchant"})", std::nullopt,
         "failure(Invalid merchant)",
         R"(httpCallback : statusCode : 200, data : {"code":-1,"data":null,"message":"Invalid merchant"}, exception : )"},
        {"transport failure", 0, std::nullopt, Text("java.net.ConnectException: Connection refused"),
         "failure(java.net.ConnectException: Connection refused)",
         "httpCallback : statusCode : 0, data : , exception : java.net.ConnectException: Connection refused"},
        {"exception beats a success body", 500, ok, Text("HTTP 500"), "failure(HTTP 500)",
         "httpCallback : statusCode : 500, data : " + ok + ", exception : HTTP 500"},
    };
    auto helper = MakeHelper();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        logs.Clear();
        StandInClass::CallStatic(StandInClass::Method::ScriptHttpResult, "validate", c.status, c.data, c.exception);
        helper->Validate(Text("abc"), ValidateSuccess(), Failure());
        EXPECT_EQ(Answers(), Strings{c.answer});
        // One entry at information level is expected whatever the outcome, so a refused validation
        // is not logged a second time as an error. Null data or a null exception is written as
        // empty text.
        EXPECT_EQ(logs.Entries(), (std::vector<LogEntry>{{LogLevel::Info, c.logged}}));
    }
    // Six rows give six identical calls, since the Java record is not cleared inside the loop.
    EXPECT_EQ(Calls(), Strings(std::size(cases), "validate(token=abc)"));
}

TEST_F(AndroidDeepLinkHelperTest, TheTokenNeverReachesTheLog) {
    auto helper = MakeHelper();
    // A platform that echoes the token it was given, in the body and in the error.
    StandInClass::CallStatic(StandInClass::Method::ScriptHttpResult, "validate", 401,
                             R"({"code":401,"message":"Invalid token tok-9f3e"})", "HTTP 401 for tok-9f3e");
    // The token passed here is the one the helper has to find and mask in the platform's reply.
    helper->Validate(Text("tok-9f3e"), ValidateSuccess(), Failure());
    // Masking touches the log alone. The caller still gets "HTTP 401 for tok-9f3e", while the log
    // shows "HTTP 401 for ***", and the copy inside the body is masked too.
    EXPECT_EQ(Answers(), Strings{"failure(HTTP 401 for tok-9f3e)"});
    EXPECT_EQ(
        logs.Entries(),
        (std::vector<LogEntry>{
            {LogLevel::Info,
             R"(httpCallback : statusCode : 401, data : {"code":401,"message":"Invalid token ***"}, exception : HTTP 401 for ***)"}}));
}

// --- Payment ------------------------------------------------------------------------------

TEST_F(AndroidDeepLinkHelperTest, PayBuildsTheJavaRequest) {
    auto helper = MakeHelper();
    // Payment reports success with code 1, unlike validation. The order time 1700000000123 does
    // not fit in 32 bits, so a narrowing anywhere on the way back would change the answer.
    StandInClass::CallStatic(
        StandInClass::Method::ScriptHttpResult, "pay", 200,
        R"({"code":1,"data":{"paymentId":"p-1","orderTime":1700000000123,"transactionUrl":"https://pay.example/p-1"},"message":"OK"})",
        nullptr);
    helper->Pay(Purchase(), Text("tok"), PaySuccess(), Failure());
    EXPECT_EQ(Answers(), Strings{"paySuccess(p-1,1700000000123,https://pay.example/p-1)"});
    // The empty message and the null image address arrive as they were given, and the token
    // travels as a separate argument after the request.
    EXPECT_EQ(Calls(), Strings{"pay(orderId=o-1,callbackUrl=https://game.example/cb,message=,currency=TWD,"
                               "item=(itemId=i,itemName=n,unitPrice=0.1,quantity=1,imageUrl=null,description=d),"
                               "token=tok)"});
}

TEST_F(AndroidDeepLinkHelperTest, PayFailures) {
    struct Case {
        const char* name;
        int status;
        Text data;
        Text exception;
        std::string answer;
    };
    // Codes 0 and 200, which mean success for validation, are failures here and pass on the
    // platform's message. Code 1 is not enough by itself: an empty payment id or page address
    // fails as well, and an exception text overrides a complete body.
    const Case cases[] = {
        {"empty payment id", 200,
         R"({"code":1,"data":{"paymentId":"","orderTime":5,"transactionUrl":"https://pay.example/x"},"message":"OK"})",
         std::nullopt, "failure(PaymentId or transactionUrl is empty)"},
        {"empty page address", 200,
         R"({"code":1,"data":{"paymentId":"p","orderTime":5,"transactionUrl":""},"message":"OK"})", std::nullopt,
         "failure(PaymentId or transactionUrl is empty)"},
        {"creation error", 200, R"({"code":0,"data":null,"message":"Creation failed"})", std::nullopt,
         "failure(Creation failed)"},
        {"code 200 is no success here", 200, R"({"code":200,"data":null,"message":"Unexpected code"})", std::nullopt,
         "failure(Unexpected code)"},
        {"exception beats a success body", 502,
         R"({"code":1,"data":{"paymentId":"p","orderTime":5,"transactionUrl":"https://pay.example/p"},"message":"OK"})",
         Text("HTTP 502"), "failure(HTTP 502)"},
    };
    auto helper = MakeHelper();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        StandInClass::CallStatic(StandInClass::Method::ScriptHttpResult, "pay", c.status, c.data, c.exception);
        helper->Pay(Purchase(), Text("tok"), PaySuccess(), Failure());
        EXPECT_EQ(Answers(), Strings{c.answer});
    }
}

TEST_F(AndroidDeepLinkHelperTest, PayWithoutARequestIsLoggedAndNotSent) {
    auto helper = MakeHelper();
    helper->Pay(nullptr, Text("tok"), PaySuccess(), Failure());
    // A non-null request gets past the first check, so this call reaches the check on the item.
    auto noItem = Purchase();
    noItem->item = nullptr;
    helper->Pay(noItem, Text("tok"), PaySuccess(), Failure());
    // Both refusals are answered although nothing was sent to Java, so the caller is not left
    // waiting.
    EXPECT_EQ(Answers(), (Strings{"failure(paymentData is null)", "failure(paymentData.item is null)"}));
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(logs.Entries(),
              (std::vector<LogEntry>{{LogLevel::Error, "Exception in pay : paymentData is null"},
                                     {LogLevel::Error, "Exception in pay : paymentData.item is null"}}));
}

TEST_F(AndroidDeepLinkHelperTest, OpenPaymentURLHandsThePageToThePlatform) {
    auto helper = MakeHelper();
    helper->OpenPaymentURL(Text("https://pay.example/p-1"), Text("p-1"), Failure());
    EXPECT_EQ(Calls(), Strings{"openPaymentURL(url=https://pay.example/p-1,paymentId=p-1)"});
    // A page that opens without trouble produces no answer; the action passed in is there for
    // failures.
    EXPECT_TRUE(Answers().empty());
    EXPECT_EQ(OpenedPaymentPages(), Strings{"url=https://pay.example/p-1,paymentId=p-1"});
}

// --- Analytics ----------------------------------------------------------------------------

TEST_F(AndroidDeepLinkHelperTest, EachEventFetchesTheAnalyticsObjectAnew) {
    auto helper = MakeHelper();
    helper->CompletedRegistrationEvent();
    helper->LoginEvent();
    helper->LoginEvent();
    helper->StepCompletionEvent(Text("s1"), Text("第一步"), true);
    helper->TutorialCompletionEvent(Text("t1"), std::nullopt);
    helper->LevelAchievedEvent(3, -100);
    // Six events make twelve calls in pairs, the fetch first and the event second. The helper
    // therefore does not hold on to the analytics object, and the null name and the negative score
    // pass through unchanged.
    EXPECT_EQ(Calls(), (Strings{"getDataAnalystManager()", "completedRegistrationEvent()", "getDataAnalystManager()",
                                "loginEvent()", "getDataAnalystManager()", "loginEvent()", "getDataAnalystManager()",
                                "stepCompletionEvent(stepId=s1,stepName=第一步,isSuccess=true)",
                                "getDataAnalystManager()", "tutorialCompletionEvent(tutorialId=t1,tutorialName=null)",
                                "getDataAnalystManager()", "levelAchievedEvent(level=3,score=-100)"}));
    EXPECT_TRUE(logs.Entries().empty());
}

// --- The guard ----------------------------------------------------------------------------

// Logged as before; an operation that answers then answers with its failure and the
// exception's message, so its caller is never left waiting. Analytics answer nothing.
TEST_F(AndroidDeepLinkHelperTest, AJavaExceptionIsLoggedUnderTheOperationsNameAndAnsweredAsAFailure) {
    struct Case {
        // Serves both as the name under which the Java method is scripted to throw and as the
        // start of the message, so login throws "login broke".
        const char* javaMethod;
        std::function<void(AndroidDeepLinkHelper&)> call;
        // The name in the log is not derived from the Java method: login is logged as Login, and a
        // failing getDataAnalystManager under the event that asked for it.
        std::string logged;
        Strings answers;
    };
    // The rows that expect an answer capture this to reach the recorder. The analytics rows have
    // no action to pass and expect an empty list.
    const Case cases[] = {
        {"login",
         [this](AndroidDeepLinkHelper& h) { h.Login(LoginSuccess(), Failure()); },
         "Exception in Login : login broke",
         {"failure(login broke)"}},
        {"logout",
         [this](AndroidDeepLinkHelper& h) { h.Logout([this] { recorder.Add("logoutSuccess"); }, Failure()); },
         "Exception in logout : logout broke",
         {"failure(logout broke)"}},
        {"validate",
         [this](AndroidDeepLinkHelper& h) { h.Validate(Text("abc"), ValidateSuccess(), Failure()); },
         "Exception in validate : validate broke",
         {"failure(validate broke)"}},
        {"pay",
         [this](AndroidDeepLinkHelper& h) { h.Pay(Purchase(), Text("tok"), PaySuccess(), Failure()); },
         "Exception in pay : pay broke",
         {"failure(pay broke)"}},
        {"openPaymentURL",
         [this](AndroidDeepLinkHelper& h) { h.OpenPaymentURL(Text("u"), Text("p"), Failure()); },
         "Exception in openPaymentURL : openPaymentURL broke",
         {"failure(openPaymentURL broke)"}},
        {"completedRegistrationEvent",
         [](AndroidDeepLinkHelper& h) { h.CompletedRegistrationEvent(); },
         "Exception in completedRegistrationEvent : completedRegistrationEvent broke",
         {}},
        {"loginEvent",
         [](AndroidDeepLinkHelper& h) { h.LoginEvent(); },
         "Exception in loginEvent : loginEvent broke",
         {}},
        {"stepCompletionEvent",
         [](AndroidDeepLinkHelper& h) { h.StepCompletionEvent(Text("a"), Text("b"), false); },
         "Exception in stepCompletionEvent : stepCompletionEvent broke",
         {}},
        {"tutorialCompletionEvent",
         [](AndroidDeepLinkHelper& h) { h.TutorialCompletionEvent(Text("a"), Text("b")); },
         "Exception in tutorialCompletionEvent : tutorialCompletionEvent broke",
         {}},
        {"levelAchievedEvent",
         [](AndroidDeepLinkHelper& h) { h.LevelAchievedEvent(1, 2); },
         "Exception in levelAchievedEvent : levelAchievedEvent broke",
         {}},
        // The analytics object itself cannot be had: logged under the event's name.
        {"getDataAnalystManager",
         [](AndroidDeepLinkHelper& h) { h.LoginEvent(); },
         "Exception in loginEvent : getDataAnalystManager broke",
         {}},
    };
    auto helper = MakeHelper();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.javaMethod);
        logs.Clear();
        recorder.Clear();
        StandInClass::CallStatic(StandInClass::Method::ScriptThrow, c.javaMethod, std::string(c.javaMethod) + " broke");
        // An exception escaping from the helper would leave the loop here and fail the test.
        c.call(*helper);
        // The log is compared before any waiting, so the entry has to be written before the call
        // returns. Comparing the full list also rules out a second entry for the same exception.
        EXPECT_EQ(logs.Entries(), (std::vector<LogEntry>{{LogLevel::Error, c.logged}}));
        EXPECT_EQ(Answers(), c.answers);
    }
}

}  // namespace
}  // namespace Qavo::Sdk::Veyl::Android::Testing
