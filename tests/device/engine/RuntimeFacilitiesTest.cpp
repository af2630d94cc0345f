/*
 * Small engine services are exercised through their static entry points, with a TestDriver
 * supplying the surroundings: resource texts, language, screen size, opened URLs and captured log
 * entries. A test sets up the driver first, calls the service as game code would, then compares
 * the result or what the driver recorded. The exception tests and the console sink test need no
 * driver and work on exception pointers and a temporary file.
 */
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/LogSinks.h"
#include "engine/Resources.h"
#include "testing/engine/TestDriver.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "testing/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace {

using Engine::LogEntry;
using Engine::LogLevel;
using Engine::SystemLanguage;
using Engine::TestDriver;

TEST(Resources, TextsAndSettingsAssetsByNameFromMemoryOrFolder) {
    TestDriver driver;
    driver.Resources().AddText("qavo_conf", R"({"environment":"sandbox"})");
    EXPECT_EQ(Engine::Resources::LoadText("qavo_conf"), R"({"environment":"sandbox"})");
    EXPECT_FALSE(Engine::Resources::LoadText("missing").has_value());

    const TestSupport::TempFolder temp("qavo-resources-");
    const auto& folder = temp.Path();
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(folder / "portal.txt") << "https://example.test/";
    std::ofstream(folder / "NorvaneSDKSettings.asset.json") << "{}";
    driver.Resources().SetFolder(folder);
    // Callers pass the bare name; the file behind it is portal.txt here, and the settings asset
    // below has the suffix .asset.json.
    EXPECT_EQ(Engine::Resources::LoadText("portal"), "https://example.test/");
    EXPECT_EQ(Engine::Resources::LoadSettingsAsset("NorvaneSDKSettings"), "{}");
    EXPECT_FALSE(Engine::Resources::LoadText("../portal").has_value()) << "names never leave the folder";
}

TEST(Platform, LanguageScreenBuildFlagsAndOpenUrlComeFromTheDriver) {
    TestDriver driver;
    driver.SetSystemLanguage(SystemLanguage::ChineseTraditional);
    driver.SetScreenSize(1080, 2340);
    driver.SetDevelopmentBuild(true);
    EXPECT_EQ(Engine::Application::SystemLanguage(), SystemLanguage::ChineseTraditional);
    EXPECT_EQ(Engine::ToString(Engine::Application::SystemLanguage()), "ChineseTraditional");
    EXPECT_EQ(Engine::Screen::Width(), 1080);
    EXPECT_EQ(Engine::Screen::Height(), 2340);
    EXPECT_TRUE(Engine::Application::IsDevelopmentBuild());
    Engine::Application::OpenURL("https://example.test/help");
    EXPECT_EQ(driver.OpenedUrls(), (std::vector<std::string>{"https://example.test/help"}));
}

TEST(Platform, LocalesMapToSystemLanguages) {
    // The region decides between the two Chinese scripts: TW and HK give Traditional, CN gives
    // Simplified, and a bare zh stays the general Chinese value. An encoding suffix such as .UTF-8
    // has no influence.
    const std::pair<const char*, SystemLanguage> cases[] = {
        {"en_US.UTF-8", SystemLanguage::English},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh_HK", SystemLanguage::ChineseTraditional},
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh", SystemLanguage::Chinese},
        {"ja_JP.UTF-8", SystemLanguage::Japanese},
        {"C", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
    };
    for (const auto& [locale, language] : cases) {
        EXPECT_EQ(Engine::SystemLanguageFromLocale(locale), language) << locale;
    }
}

TEST(Ui, AButtonRunsEveryListenerAndLogsAFailingOne) {
    TestDriver driver;
    auto object = Engine::GameObject::Create("Screen");
    auto button = object->AddComponent<Engine::Button>();
    auto text = object->AddComponent<Engine::Text>();
    // The throwing listener is registered first, so the changed text proves that a failure does
    // not stop the listeners after it.
    button->AddClickListener([] { throw std::runtime_error("no SDK"); });
    button->AddClickListener([&] { text->SetText("clicked"); });
    button->Click();
    EXPECT_EQ(text->GetText(), "clicked");
    EXPECT_EQ(driver.LogEntries(), (std::vector<LogEntry>{{LogLevel::Error, "std::runtime_error: no SDK"}}));
}

TEST(Logging, CapturedLinesKeepTheirLevelAndExactText) {
    TestDriver driver;
    Engine::Log::Info("Qavo SDK 初始化完成");
    Engine::Log::Warning("未知方法: QavoLogin");
    Engine::Log::Error("H5 加载失败：net::ERR");
    // The whole list is compared, so an extra, missing or reordered entry fails as well as altered
    // text.
    EXPECT_EQ(driver.LogEntries(), (std::vector<LogEntry>{{LogLevel::Info, "Qavo SDK 初始化完成"},
                                                          {LogLevel::Warning, "未知方法: QavoLogin"},
                                                          {LogLevel::Error, "H5 加载失败：net::ERR"}}));
}

TEST(Logging, TheConsoleGetsValidUtf8WhateverTheTextHolds) {
    // The temporary file is closed through the deleter on every exit, including a failed
    // assertion; a null pointer from tmpfile is not passed to fclose.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), &std::fclose);
    ASSERT_TRUE(file);
    Engine::StderrLogSink sink(file.get());
    // 0xFF can never occur in UTF-8, and 0xC3 needs a continuation byte but is followed by a
    // space. Each becomes the replacement character EF BF BD, while the complete sequence E4 BD A0
    // passes through.
    sink.Write(LogLevel::Info, "params=\xFF \xC3 ok \xE4\xBD\xA0");
    // Switching a stream from writing to reading requires a flush or a reposition in between;
    // rewind does that and returns to the start.
    std::rewind(file.get());
    char buffer[64] = {};
    // The expected line is 29 bytes, so it fits; a longer text would need a larger buffer, since
    // the read stops at 64.
    const std::size_t n = std::fread(buffer, 1, sizeof(buffer), file.get());
    EXPECT_EQ(std::string(buffer, n), "[info] params=\xEF\xBF\xBD \xEF\xBF\xBD ok \xE4\xBD\xA0\n");
}

TEST(Exceptions, EngineFailuresDescribeKindMessageAndTrace) {
    try {
        throw Engine::ArgumentException("Illegal environment parameter: Production");
    } catch (...) {
        const auto error = std::current_exception();
        EXPECT_EQ(Engine::ExceptionMessage(error), "Illegal environment parameter: Production");
        EXPECT_EQ(Engine::ExceptionTypeName(error), "Engine::ArgumentException");
        const std::string description = Engine::DescribeException(error);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. The frames after the first "at" depend on the build and are left out.
        EXPECT_EQ(description.rfind("Engine::ArgumentException: Illegal environment parameter: Production\n  at ", 0),
                  0u)
            << description;
    }
    EXPECT_EQ(Engine::ExceptionMessage(nullptr), "");
}

}  // namespace

namespace TraceFixture {

// The trace test matches this qualified name literally, so the function must not be inlined,
// renamed or moved into an unnamed namespace, which would change its demangled name.
[[gnu::noinline]] void RaiseInvalidOperation(int depth) {
    if (depth > 0) {
        RaiseInvalidOperation(depth - 1);
        asm volatile("");  // not a tail call: every level keeps its frame
        return;
    }
    throw Engine::InvalidOperationException("no frame to run");
}

}  // namespace TraceFixture

namespace {

// The trace of a logged failure names its functions as the source does, with file and line,
// starting where the error was raised rather than inside the exception's constructors.
TEST(Exceptions, TracesNameDemangledFunctionsFromWhereTheErrorWasRaised) {
    try {
        // Depth 1 calls itself once with depth 0, which throws, so the trace should hold two
        // frames of this function.
        TraceFixture::RaiseInvalidOperation(1);
        FAIL() << "nothing was raised";
    } catch (...) {
        const std::string trace = Engine::ExceptionStackTrace(std::current_exception());
        const std::string raiser = "  at TraceFixture::RaiseInvalidOperation(int) (";
        EXPECT_EQ(trace.rfind(raiser, 0), 0u) << trace;
        // The first frame opens the text with no newline before it, so this pattern can match only
        // a later frame.
        const auto second = trace.find('\n' + raiser);
        EXPECT_NE(second, std::string::npos) << "the recursive call has a frame of its own:\n" << trace;
        EXPECT_NE(trace.find("RuntimeFacilitiesTest.cpp:"), std::string::npos) << trace;
        EXPECT_EQ(trace.find("_ZN"), std::string::npos) << "a mangled name:\n" << trace;
        EXPECT_EQ(trace.find("Exception::"), std::string::npos) << "a constructor frame:\n" << trace;
    }
}

}  // namespace
