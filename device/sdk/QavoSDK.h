#pragma once

#include "sdk/AuthClient.h"
#include "sdk/MainThreadDispatcher.h"
#include "sdk/ParameterConfig.h"
#include "sdk/PaymentClient.h"
#include "sdk/ResumeQueue.h"
#include "sdk/SdkNames.h"
#include "sdk/bridge/Bridge.h"
#include "sdk/bridge/IDeepLinkHelper.h"

#include "engine/Behaviour.h"
#include "engine/GameObject.h"

#include <functional>
#include <memory>
#include <string>

namespace Qavo::Sdk::Veyl {

namespace DataAnalyst {
class DataAnalystManager;
}

// The root of the platform SDK: a behaviour on a scene object of its own that survives scene
// changes. Initialising builds the services from the "qavo_conf" resource in a fixed order; the
// static accessors reach the services of the current root, initialising on first use.
class QavoSDK final : public Engine::Behaviour {
public:
    static constexpr std::string_view PLATFORM_NAME = SDK_PLATFORM_NAME;
    static std::string GO_NAME() { return std::string(SDK_OBJECT_NAME); }

    // Builds the platform helper from the config. The default constructs the Android helper over
    // the platform's Java SDK; a build without the Java bridge, or a test, installs another.
    using PlatformHelperFactory = std::function<std::shared_ptr<Mobile::IDeepLinkHelper>(const Veyl::ParameterConfig&)>;
    static void SetPlatformHelperFactory(PlatformHelperFactory factory);

    // Builds a new root unless a live one is recorded, records it and then runs `callback`.
    // Failures propagate; the callback is then not run, the recorded root stays as it was and
    // the half-built root's scene object is destroyed (at the end of the frame).
    static void Initialize(const std::function<void()>& callback = {});
    static Engine::Handle<QavoSDK> Instance();
    // Whether a live root exists; unlike the accessors, never builds one.
    static bool IsInitialized() { return HasLiveRoot(); }

    static std::shared_ptr<Veyl::ParameterConfig> ParameterConfig();
    static std::shared_ptr<DataAnalyst::DataAnalystManager> DataAnalystManager();
    static std::shared_ptr<Veyl::AuthClient> AuthClient();
    static std::shared_ptr<Veyl::PaymentClient> PaymentClient();

    // The services of this root.
    const Engine::Handle<Veyl::ResumeQueue>& ResumeQueue() const { return m_resumeQueue; }
    const Engine::Handle<MainThreadDispatcher>& Dispatcher() const { return m_mainThreadDispatcher; }
    const std::shared_ptr<Mobile::IDeepLinkHelper>& DeepLink() const { return m_deepLink; }
    const std::shared_ptr<Veyl::Bridge>& Bridge() const { return m_bridge; }

private:
    static Engine::Handle<QavoSDK> Build();
    static bool HasLiveRoot();
    void Init(const Engine::Handle<Engine::GameObject>& sceneObject);
    Veyl::ParameterConfig ReadParameterConfig();
    std::string DetectLangaugeCode();

    static constexpr std::string_view SDK_VERSION = "1.5.8";
    static Engine::Handle<QavoSDK> m_instance;

    Engine::Handle<Veyl::ResumeQueue> m_resumeQueue;
    Engine::Handle<MainThreadDispatcher> m_mainThreadDispatcher;
    std::shared_ptr<Veyl::ParameterConfig> m_parameterConfig;
    std::shared_ptr<Mobile::IDeepLinkHelper> m_deepLink;
    std::shared_ptr<DataAnalyst::DataAnalystManager> m_dataAnalystManager;
    std::shared_ptr<Veyl::Bridge> m_bridge;
    std::shared_ptr<Veyl::AuthClient> m_authClient;
    std::shared_ptr<Veyl::PaymentClient> m_paymentClient;
};

}  // namespace Qavo::Sdk::Veyl
