#include "desktop/JavaHost.h"

#include "desktop/InspectorFeed.h"

#include "android-framework/AndroidStandInClasses.h"
#include "platform-sdk/PlatformSdkStandInClasses.h"
#include "platform/java/AndroidClasses.h"
#include "platform/java/EngineClasses.h"
#include "platform/java/Jvm.h"
#include "platform/java/Proxy.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

namespace Desktop {

using Platform::Java::GlobalRef;
using Platform::Java::Jvm;
using Platform::Java::Proxy;
using Platform::Java::ProxyCall;
using Platform::Java::ProxyValue;
using Platform::Java::Android::ActivityClass;
using StandIns::Android::AlertDialogClass;
using StandIns::Android::AndroidStandInClass;
using StandIns::Android::UiThreadClass;
namespace PlatformSdk = StandIns::PlatformSdk;

namespace {

std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> entries;
    std::stringstream stream(path);
    for (std::string entry; std::getline(stream, entry, ':');) {
        if (!entry.empty()) {
            entries.push_back(entry);
        }
    }
    return entries;
}

// The VM of a host that runs a few stand-in classes, not a server; chosen by measuring the
// host's peak memory and start-up on the sample game (peak RSS of the main process 199 ->
// 193 -> 189 -> 184 -> 183 MiB): the serial collector and a small heap instead of G1 sized for
// the machine, with a young generation of 512 KiB (the stand-ins keep little, and collecting
// it costs nothing the round trip shows) and a string table sized for a few thousand strings,
// not 65,536 (together 1 MiB less); the interpreter only (the stand-ins run little Java per
// request, so compiling it saved no time; the compiler threads and code cache cost 3-4 MiB);
// no performance-data file; and the host's own class-data archive where the build made one
// for this class path: it holds the ~700 classes the host loads to start, where the JDK's
// default archive holds ~1,400 and the VM copies all of it to relocate it (7.5 MiB resident
// instead of 11.6; without any archive every class is parsed from the modules at start, for
// about the same memory). QAVO_JVM_OPTIONS (space separated) adds options after these, so
// that one given there wins.
std::vector<std::string> VmOptions(const std::string& classPath) {
    std::vector<std::string> options{
        "-XX:+UseSerialGC", "-Xms4m", "-Xmn512k", "-Xmx128m", "-Xint", "-XX:-UsePerfData", "-XX:StringTableSize=1024"};
    if (const auto archive = JavaHost::ClassArchiveFor(classPath)) {
        options.push_back("-XX:SharedArchiveFile=" + *archive);
    }
    if (const char* extra = std::getenv("QAVO_JVM_OPTIONS")) {
        std::stringstream words(extra);
        for (std::string word; words >> word;) {
            options.push_back(word);
        }
    }
    return options;
}

// --platform scripted: the stand-in answers at once on its callback thread, as the sandbox
// would for player1, without a request. The payment's page is the sandbox's result page, which
// the payment window closes by itself, so a purchase completes unattended.
void ScriptPlatform(const std::string& pageBase) {
    using Sdk = PlatformSdk::StandInClass;
    Sdk::CallStatic(Sdk::Method::UseScripted);
    Sdk::CallStatic(Sdk::Method::ScriptLoginSuccess, std::string(JavaHost::SCRIPTED_TOKEN), false);
    Sdk::CallStatic(Sdk::Method::ScriptLogoutSuccess);
    Sdk::CallStatic(Sdk::Method::ScriptHttpResult, std::string("validate"), 200,
                    std::string(R"({"code":0,"data":{"userSn":"100001","uuid":"00000000-0000-4000-8000-000000000001"},)"
                                R"("message":"OK"})"),
                    std::optional<std::string>());
    const std::string payment = "scripted-payment";
    Sdk::CallStatic(Sdk::Method::ScriptHttpResult, std::string("pay"), 200,
                    std::string(R"({"code":1,"data":{"paymentId":")" + payment +
                                R"(","paymentStatus":0,"orderTime":0,"transactionUrl":")" + pageBase + "/pay/" +
                                payment + R"(/result"},"message":"OK"})"),
                    std::optional<std::string>());
}

std::string Text(const GlobalRef& dialog, AlertDialogClass::Method method) {
    return AlertDialogClass::Call<std::optional<std::string>>(dialog, method).value_or("");
}

}  // namespace

std::optional<std::string> JavaHost::ClassArchiveFor(const std::string& classPath) {
    namespace fs = std::filesystem;
    const auto entries = SplitPath(classPath);
    if (entries.empty()) {
        return std::nullopt;
    }
    const fs::path folder = fs::path(entries.front()).parent_path();
    const fs::path archive = folder / CLASS_ARCHIVE;
    std::error_code error;
    std::string madeFrom;
    if (!fs::is_regular_file(archive, error) || !std::getline(std::ifstream(folder / CLASS_ARCHIVE_PATH), madeFrom)) {
        return std::nullopt;
    }
    // A VM given an archive of another class path shares no classes at all, the JDK's neither.
    const auto jars = SplitPath(madeFrom);
    if (jars.empty() || jars.size() > entries.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < jars.size(); ++i) {
        if (!fs::equivalent(jars[i], entries[i], error)) {
            return std::nullopt;
        }
    }
    return archive.string();
}

void JavaHost::Start(const Settings& settings, Callbacks callbacks) {
    Platform::Java::JvmOptions options;
    if (settings.classPath) {
        options.classPath = SplitPath(*settings.classPath);
    }
    options.systemProperties.emplace_back("qavo.sandbox.url", settings.sandboxUrl);
    if (settings.user) {
        options.systemProperties.emplace_back("qavo.sandbox.user", *settings.user);
    }
    options.vmOptions = VmOptions(Jvm::ResolveClassPath(options));
    Jvm::Start(options);
    Platform::Java::EnginePlayerClass::SetStatic(Platform::Java::EnginePlayerClass::Field::CurrentActivity,
                                                 ActivityClass::New(ActivityClass::Method::Construct));

    auto shared = std::make_shared<Callbacks>(std::move(callbacks));
    auto androidHost = Proxy::Create({"android/host/AndroidHost"}, [shared](const ProxyCall& call) -> ProxyValue {
        const std::string& method = call.Method();
        if (method == "showToast") {
            shared->showToast(call.StringArg(0).value_or(""), call.IntArg(1));
        } else if (method == "showDialog") {
            shared->showDialog(GlobalRef(call.Env(), call.Arg(0)));
        } else if (method == "dismissDialog") {
            shared->dismissDialog(GlobalRef(call.Env(), call.Arg(0)));
        } else if (method == "finishActivity") {
            shared->finishActivity();
        }
        return {};
    });
    AndroidStandInClass::CallStatic(AndroidStandInClass::Method::SetHost, androidHost);

    auto opener =
        Proxy::Create({"games/qavo/sdk/sandbox/PaymentPageOpener"}, [shared](const ProxyCall& call) -> ProxyValue {
            if (call.Method() == "open") {
                shared->openPaymentPage(call.StringArg(0).value_or(""), call.StringArg(1).value_or(""));
            }
            return {};
        });
    PlatformSdk::StandInClass::CallStatic(PlatformSdk::StandInClass::Method::SetPaymentPageOpener, opener);

    // A report the host cannot read fails the stand-in's call to the listener, which says so on
    // standard error; the SDK's call goes on.
    auto listener =
        Proxy::Create({"games/qavo/sdk/sandbox/StandInListener"}, [shared](const ProxyCall& call) -> ProxyValue {
            if (call.Method() == "onRecord") {
                shared->platformRecord(PlatformCallRecord::Read(static_cast<std::uint64_t>(call.LongArg(0)),
                                                                call.StringArg(1).value_or(""),
                                                                call.StringArg(2).value_or(""),
                                                                call.StringArg(3).value_or(""),
                                                                InspectorFeed::Now()));
            }
            return {};
        });
    PlatformSdk::StandInClass::CallStatic(PlatformSdk::StandInClass::Method::SetListener, listener);
    if (settings.scripted) {
        ScriptPlatform(settings.sandboxUrl);
    }
}

void JavaHost::SetRequestId(std::uint64_t id) {
    PlatformSdk::StandInClass::CallStatic(PlatformSdk::StandInClass::Method::SetRequestId,
                                          static_cast<std::int64_t>(id));
}

GlobalRef JavaHost::CurrentActivity() {
    using Platform::Java::EnginePlayerClass;
    auto activity =
        EnginePlayerClass::GetStatic<Platform::Java::LocalRef<jobject>>(EnginePlayerClass::Field::CurrentActivity);
    return GlobalRef(Jvm::Env(), activity.Get());
}

JavaHost::DialogTexts JavaHost::ReadDialog(const GlobalRef& dialog) {
    DialogTexts texts;
    texts.title = Text(dialog, AlertDialogClass::Method::GetTitleText);
    texts.message = Text(dialog, AlertDialogClass::Method::GetMessageText);
    texts.button = Text(dialog, AlertDialogClass::Method::GetPositiveButtonText);
    texts.cancelable = AlertDialogClass::Call<bool>(dialog, AlertDialogClass::Method::IsCancelable);
    return texts;
}

void JavaHost::PressPositiveButton(const GlobalRef& dialog) {
    // The listener runs on the activity's UI thread.
    AlertDialogClass::Call<bool>(dialog, AlertDialogClass::Method::PerformPositiveClick);
}

void JavaHost::PressBack(const GlobalRef& dialog) {
    // As on a device, the back key reaches the dialog on the UI thread.
    auto runnable =
        Proxy::Runnable([target = dialog] { AlertDialogClass::Call(target, AlertDialogClass::Method::OnBackPressed); });
    UiThreadClass::CallStatic(UiThreadClass::Method::Post, runnable);
}

bool JavaHost::SameObject(const GlobalRef& a, const GlobalRef& b) {
    return Jvm::Env()->IsSameObject(a.Get(), b.Get()) == JNI_TRUE;
}

bool JavaHost::AwaitUiIdle(int timeoutMs) {
    return AndroidStandInClass::CallStatic<bool>(AndroidStandInClass::Method::AwaitUiIdle, timeoutMs);
}

}  // namespace Desktop
