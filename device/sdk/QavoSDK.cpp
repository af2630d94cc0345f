#include "sdk/QavoSDK.h"

#include "sdk/PlatformEnvironment.h"
#include "sdk/bridge/MobileBridge.h"
#include "sdk/dataanalyst/DataAnalystManager.h"

#include "engine/Exception.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/TextEncoding.h"

#if QAVO_HAS_ANDROID_HELPER
#include "sdk/bridge/android/AndroidDeepLinkHelper.h"
#endif

namespace Qavo::Sdk::Veyl {
namespace {

std::shared_ptr<Mobile::IDeepLinkHelper> CreateDefaultPlatformHelper(const Veyl::ParameterConfig& config) {
#if QAVO_HAS_ANDROID_HELPER
    return std::make_shared<Android::AndroidDeepLinkHelper>(config);
#else
    (void)config;
    throw Engine::InvalidOperationException("The platform's Android SDK is not available in this build.");
#endif
}

QavoSDK::PlatformHelperFactory& HelperFactory() {
    static QavoSDK::PlatformHelperFactory factory = CreateDefaultPlatformHelper;
    return factory;
}

}  // namespace

Engine::Handle<QavoSDK> QavoSDK::m_instance;

void QavoSDK::SetPlatformHelperFactory(PlatformHelperFactory factory) {
    HelperFactory() = factory ? std::move(factory) : PlatformHelperFactory(CreateDefaultPlatformHelper);
}

Engine::Handle<QavoSDK> QavoSDK::Build() {
    auto sceneObject = Engine::GameObject::Create(GO_NAME());
    auto root = sceneObject->AddComponent<QavoSDK>();
    try {
        root->Init(sceneObject);
    } catch (...) {
        // A root that could not be built serves nobody: its object must not pile up with retries.
        Engine::GameObject::Destroy(sceneObject);
        throw;
    }
    Engine::GameObject::DontDestroyOnLoad(sceneObject);
    return root;
}

bool QavoSDK::HasLiveRoot() {
    return m_instance && m_instance->GetGameObject();
}

void QavoSDK::Initialize(const std::function<void()>& callback) {
    // A working root keeps its services, and with them the signed-in user.
    if (!HasLiveRoot()) {
        m_instance = Build();
    }
    if (callback) {
        callback();
    }
}

Engine::Handle<QavoSDK> QavoSDK::Instance() {
    if (!HasLiveRoot()) {
        m_instance = Build();
    }
    return m_instance;
}

std::shared_ptr<Veyl::ParameterConfig> QavoSDK::ParameterConfig() {
    return Instance()->m_parameterConfig;
}
std::shared_ptr<DataAnalyst::DataAnalystManager> QavoSDK::DataAnalystManager() {
    return Instance()->m_dataAnalystManager;
}
std::shared_ptr<Veyl::AuthClient> QavoSDK::AuthClient() {
    return Instance()->m_authClient;
}
std::shared_ptr<Veyl::PaymentClient> QavoSDK::PaymentClient() {
    return Instance()->m_paymentClient;
}

void QavoSDK::Init(const Engine::Handle<Engine::GameObject>& sceneObject) {
    m_parameterConfig = std::make_shared<Veyl::ParameterConfig>(ReadParameterConfig());
    m_resumeQueue = sceneObject->AddComponent<Veyl::ResumeQueue>();
    m_mainThreadDispatcher = sceneObject->AddComponent<MainThreadDispatcher>();
    if (IsEmpty(m_parameterConfig->LanguageCode())) {
        m_parameterConfig->setLanguageCode(DetectLangaugeCode());
    }
    // Only validates the environment name: an illegal one aborts the initialisation here.
    (void)PlatformEnvironment(m_parameterConfig->Environment());
    m_deepLink = HelperFactory()(*m_parameterConfig);
    m_dataAnalystManager = std::make_shared<DataAnalyst::DataAnalystManager>(m_deepLink);
    m_bridge = std::make_shared<MobileBridge>(m_deepLink);
    m_authClient = std::make_shared<Veyl::AuthClient>(m_bridge, m_mainThreadDispatcher);
    m_paymentClient =
        std::make_shared<Veyl::PaymentClient>(m_bridge, m_authClient, m_resumeQueue, m_mainThreadDispatcher);
    if (m_parameterConfig->PayAnswerTimeoutSeconds() > 0) {
        m_paymentClient->SetPayAnswerTimeout(m_parameterConfig->PayAnswerTimeoutSeconds());
    }
}

Veyl::ParameterConfig QavoSDK::ReadParameterConfig() {
    const std::string name = Engine::TextEncoding::AsciiLower(PLATFORM_NAME) + "_conf";
    const auto text = Engine::Resources::LoadText(name);
    if (!text) {
        throw Engine::InvalidOperationException("The config resource \"" + name + "\" is missing.");
    }
    return Engine::Json::Read<Veyl::ParameterConfig>(*text);
}

std::string QavoSDK::DetectLangaugeCode() {
    const auto language = Engine::Application::SystemLanguage();
    Engine::Log::Info("[" + GO_NAME() + "] Current system langauge : " + std::string(Engine::ToString(language)));
    switch (language) {
    case Engine::SystemLanguage::English:
        return "en-US";
    case Engine::SystemLanguage::ChineseTraditional:
        return "zh-TW";
    default:
        return "zh-CN";
    }
}

}  // namespace Qavo::Sdk::Veyl
