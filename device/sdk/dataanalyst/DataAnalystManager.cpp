#include "sdk/dataanalyst/DataAnalystManager.h"

#include "engine/Exception.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "sdk/dataanalyst/GameTrackingData.h"
#include "sdk/util/APIUtil.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace Qavo::Sdk::Veyl::DataAnalyst {
namespace {

constexpr std::string_view TRACK_ENDPOINT = "cps/track";

std::string BoolText(bool value) {
    return value ? "True" : "False";
}

Engine::Json::Value TextValue(const Text& text) {
    return text ? Engine::Json::Value(*text) : Engine::Json::Value(nullptr);
}

std::int64_t UtcMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

DataAnalystManager::DataAnalystManager(std::shared_ptr<Mobile::IDeepLinkHelper> deepLink)
    : m_deepLink(std::move(deepLink)), m_platform("Android") {}

DataAnalystManager::DataAnalystManager(Text serviceId, const Engine::Handle<Engine::GameObject>& go)
    : m_serviceId(std::move(serviceId)) {
    if (!go) {
        throw Engine::ArgumentException("DataAnalystManager needs a scene object to run event records on.");
    }
    m_requestRunner = go->GetComponent<Engine::Behaviour>();
    m_config.emplace();
    m_config->SetAppId(Engine::Application::Identifier());
    m_config->SetAppVersionName(Engine::Application::Version());
}

Mobile::IDeepLinkHelper& DataAnalystManager::Helper() const {
    if (!m_deepLink) {
        throw Engine::InvalidOperationException("This DataAnalystManager has no platform helper to send events to.");
    }
    return *m_deepLink;
}

void DataAnalystManager::Registration() {
    Helper().CompletedRegistrationEvent();
}

void DataAnalystManager::Login() {
    Helper().LoginEvent();
}

void DataAnalystManager::StepCompletion(const Text& stepId, const Text& stepName, bool isSuccess) {
    Helper().StepCompletionEvent(stepId, stepName, isSuccess);
}

void DataAnalystManager::TutorialCompletion(const Text& tutorialId, const Text& tutorialName) {
    Helper().TutorialCompletionEvent(tutorialId, tutorialName);
}

void DataAnalystManager::LevelAchieved(int level, int score) {
    Helper().LevelAchievedEvent(level, score);
}

void DataAnalystManager::SetSingularOn(bool isOn) {
    m_isSingularOn = isOn;
    Engine::Log::Info("setSingularOn : " + BoolText(isOn));
}

void DataAnalystManager::SetMatomoOn(bool isOn) {
    m_isMatomoOn = isOn;
    Engine::Log::Info("setMatomoOn : " + BoolText(isOn));
}

void DataAnalystManager::SetCustomEventRecordOn(bool isOn) {
    m_isCustomEventRecordOn = isOn;
    Engine::Log::Info("setCustomEventRecordOn : " + BoolText(isOn));
}

void DataAnalystManager::SetEventRecordDomainURL(const Text& domainURL) {
    Engine::Log::Info("Before SetBackUpEventRecordDomainURL : " + ValueOr(m_customEventRecordDomainURL));
    m_customEventRecordDomainURL = ValueOr(domainURL) + "/";
    Engine::Log::Info("After SetBackUpEventRecordDomainURL : " + ValueOr(m_customEventRecordDomainURL));
}

std::string DataAnalystManager::CustomEventRecordBody(const Text& eventTypeName, const Text& eventValue) const {
    const GameTrackingData tracking(m_platform, m_serviceId, m_channel, m_userSn);
    Engine::Json::Value body = Engine::Json::Value::object();
    body["eventName"] = TextValue(eventTypeName);
    body["eventValue"] = TextValue(eventValue);
    body["eventData"] = Engine::Json::Write(tracking);
    body["timestamp"] = UtcMilliseconds();
    body["sdkVersion"] = TextValue(m_version);
    body["metaData"] = m_config ? Engine::Json::Write(*m_config) : std::string("null");
    return Engine::Json::Dump(body);
}

void DataAnalystManager::CustomEventRecord(const Text& eventTypeName, const Text& eventValue) {
    const std::string body = CustomEventRecordBody(eventTypeName, eventValue);
    const std::string authorization = "Bearer " + ValueOr(m_serviceToken);
    const std::string name = ValueOr(eventTypeName);
    Engine::Log::Info(name + " : " + body);
    if (!m_isCustomEventRecordOn || IsEmpty(m_customEventRecordDomainURL)) {
        return;
    }
    Util::APIUtil::Post(
        m_customEventRecordDomainURL, std::string(TRACK_ENDPOINT), std::nullopt, authorization, body,
        [name, body](const std::shared_ptr<const RawResponse>&) {
            Engine::Log::Info("Event sent : " + name + " : " + body);
        },
        m_requestRunner);
}

}  // namespace Qavo::Sdk::Veyl::DataAnalyst
