/*
 * Checks that constructing an ErrorResult stores its fields and also reports it to the engine log,
 * in development builds and in the editor but not in release builds. The severity chooses the log
 * level or silence, and the code, message and exception make up the line. Because the report is a
 * side effect of construction, several tests build unnamed temporaries and then look only at the
 * driver's log. A final test covers LoggerProvider, whose loggers leave that log untouched.
 */
#include "engine/Exception.h"
#include "testing/engine/TestDriver.h"
#include "shared/ErrorResult.h"
#include "shared/Logger.h"
#include "shared/LoggerProvider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Engine::LogEntry;
using Engine::LogLevel;
using namespace Norvane_SDK;

class ErrorResultTest : public ::testing::Test {
protected:
    // Reporting depends on the kind of build, so it is switched on for all tests here; the release
    // test switches it off again.
    ErrorResultTest() { driver.SetDevelopmentBuild(true); }
    Engine::TestDriver driver;
};

TEST_F(ErrorResultTest, DefaultsReportOneErrorLine) {
    const ErrorResult result;
    EXPECT_EQ(result.errorCode, ErrorCode::Unknown);
    EXPECT_EQ(result.message, "An error occurred.");
    EXPECT_FALSE(result.exception);
    EXPECT_EQ(driver.LogEntries(),
              (std::vector<LogEntry>{{LogLevel::Error, "[Norvane SDK] An error occurred. (errorCode: Unknown)"}}));
}

TEST_F(ErrorResultTest, SeverityChoosesTheLevel) {
    struct Case {
        LogSeverity type;
        std::vector<LogEntry> expected;
    };
    const std::string line = "[Norvane SDK] cancelled (errorCode: Login_Cancel)";
    // Assert, Exception without an exception, and a value outside the enumeration all write
    // nothing, so an unknown severity does not fall back to an error line.
    for (const auto& c : std::vector<Case>{{LogSeverity::Error, {{LogLevel::Error, line}}},
                                           {LogSeverity::Warning, {{LogLevel::Warning, line}}},
                                           {LogSeverity::Log, {{LogLevel::Info, line}}},
                                           {LogSeverity::Assert, {}},
                                           {LogSeverity::Exception, {}},  // no exception given: nothing
                                           {static_cast<LogSeverity>(9), {}}}) {
        // Each case compares the whole log, so the line of the previous one has to go first.
        driver.ClearLogs();
        ErrorResult(ErrorCode::Login_Cancel, "cancelled", nullptr, c.type);
        EXPECT_EQ(driver.LogEntries(), c.expected) << static_cast<int>(c.type);
    }
}

TEST_F(ErrorResultTest, CodeTextAndAbsentMessage) {
    // The number 2004 is the value of Login_Cancel and prints as that name, while 7 has no name
    // and prints as a number. The absent message becomes empty text, which leaves two spaces in
    // the line.
    ErrorResult(static_cast<ErrorCode>(2004), std::nullopt);
    ErrorResult(static_cast<ErrorCode>(7), "m");
    ErrorResult(ErrorCode::LogOut_NotLoggedIn, "m");
    ErrorResult(ErrorCode::Internal_SDK_Prefabs_Load_Failed, "m");
    EXPECT_EQ(driver.LogTexts(LogLevel::Error),
              (std::vector<std::string>{"[Norvane SDK]  (errorCode: Login_Cancel)", "[Norvane SDK] m (errorCode: 7)",
                                        "[Norvane SDK] m (errorCode: LogOut_NotLoggedIn)",
                                        "[Norvane SDK] m (errorCode: Internal_SDK_Prefabs_Load_Failed)"}));
}

TEST_F(ErrorResultTest, ExceptionTextIsItsFullDescription) {
    auto error = std::make_exception_ptr(Engine::InvalidOperationException("boom"));
    // The expected text is computed because the description may go on after the type and message,
    // which are the only parts checked literally.
    const std::string full = Engine::DescribeException(error);
    ASSERT_TRUE(full.starts_with("Engine::InvalidOperationException: boom")) << full;

    ErrorResult(ErrorCode::Init_Required, "init", error, LogSeverity::Warning);
    // With this severity the log gets the bare description at error level; the prefix, "init" and
    // the code are left out, unlike the warning before it.
    ErrorResult(ErrorCode::Init_Required, "init", error, LogSeverity::Exception);
    EXPECT_EQ(driver.LogEntries(),
              (std::vector<LogEntry>{
                  {LogLevel::Warning, "[Norvane SDK] init (errorCode: Init_Required, exception: " + full + ")"},
                  {LogLevel::Error, full}}));
}

TEST_F(ErrorResultTest, ReleaseBuildsWriteNothingButKeepTheFields) {
    driver.SetDevelopmentBuild(false);
    auto error = std::make_exception_ptr(Engine::Exception("x"));
    for (auto type : {LogSeverity::Error, LogSeverity::Warning, LogSeverity::Log, LogSeverity::Exception}) {
        const ErrorResult result(ErrorCode::Account_Bind_Failed, "bind", error, type);
        EXPECT_EQ(result.errorCode, ErrorCode::Account_Bind_Failed);
        EXPECT_EQ(result.message, "bind");
        // Equal exception pointers refer to the same exception object, so this proves that the
        // original was kept and not rebuilt.
        EXPECT_EQ(result.exception, error);
    }
    EXPECT_TRUE(driver.LogEntries().empty());

    driver.GetRuntime().Platform().isEditor = true;  // the editor reports like a development build
    ErrorResult(ErrorCode::Account_Bind_Failed, "bind");
    EXPECT_EQ(driver.LogEntries().size(), 1u);
}

TEST_F(ErrorResultTest, CreateMatchesTheConstructor) {
    auto error = std::make_exception_ptr(Engine::Exception("x"));
    const auto made = ErrorResult::Create(ErrorCode::Floating_Button_Locked, "locked", error, LogSeverity::Log);
    // A copy, so it still holds the lines of Create after the log is cleared for the constructor's
    // turn.
    const auto logs = driver.LogEntries();
    driver.ClearLogs();
    const ErrorResult built(ErrorCode::Floating_Button_Locked, "locked", error, LogSeverity::Log);
    EXPECT_EQ(driver.LogEntries(), logs);
    EXPECT_EQ(made.errorCode, built.errorCode);
    EXPECT_EQ(made.message, built.message);
    EXPECT_EQ(made.exception, built.exception);

    driver.ClearLogs();
    const auto defaults = ErrorResult::Create();
    EXPECT_EQ(defaults.message, "An error occurred.");
    // Exactly one line shows that Create does not report a second time on top of the constructor.
    EXPECT_EQ(driver.LogEntries().size(), 1u);
}

TEST_F(ErrorResultTest, LoggersAreNewEachTimeAndSilent) {
    LoggerProvider provider("Norvane");
    auto first = provider.GetLogger("Auth");
    auto second = provider.GetLogger("Auth");
    ASSERT_TRUE(first);
    // Both loggers are still held here, so different addresses really mean two objects and no
    // caching by module name.
    EXPECT_NE(first.get(), second.get());
    // The cast to the concrete class gives access to the system and module names.
    const auto* logger = dynamic_cast<const Logger*>(first.get());
    ASSERT_NE(logger, nullptr);
    EXPECT_EQ(logger->SystemName(), "Norvane");
    EXPECT_EQ(logger->ModuleName(), "Auth");
    first->Info(std::string("a"));
    first->Warn(42);
    first->Error(std::any{});
    // The fixture has development logging on, so the silence comes from the loggers themselves. An
    // int and an empty any are accepted as well as text.
    EXPECT_TRUE(driver.LogEntries().empty());
}

}  // namespace
