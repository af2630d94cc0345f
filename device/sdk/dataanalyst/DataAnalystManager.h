#pragma once

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "sdk/Text.h"
#include "sdk/bridge/IDeepLinkHelper.h"
#include "sdk/dataanalyst/DataAnalystConfig.h"

#include <memory>
#include <optional>

namespace Qavo::Sdk::Veyl::DataAnalyst {

// The SDK's analytics entry: forwards registration, login, step, tutorial and level events to
// the platform helper, and holds the settings of the custom event record that is posted to the
// platform's event endpoint. Main thread only.
class DataAnalystManager {
public:
    // Over the platform helper, as the SDK root builds it: platform "Android", no config.
    explicit DataAnalystManager(std::shared_ptr<Mobile::IDeepLinkHelper> deepLink);
    // Without a helper: event records run on the first behaviour of `go`; the config carries
    // the application's identifier and version. ArgumentException if `go` is absent.
    DataAnalystManager(Text serviceId, const Engine::Handle<Engine::GameObject>& go);

    // Each forwards to the helper at once. Without a helper they throw
    // InvalidOperationException.
    void Registration();
    void Login();
    void StepCompletion(const Text& stepId, const Text& stepName, bool isSuccess);
    void TutorialCompletion(const Text& tutorialId, const Text& tutorialName);
    void LevelAchieved(int level, int score);

    void SetServiceToken(Text serviceToken) { m_serviceToken = std::move(serviceToken); }
    void SetUserSn(Text userSn) { m_userSn = std::move(userSn); }
    void GameStart() { isGameStarted = true; }
    void SetSingularOn(bool isOn);
    void SetMatomoOn(bool isOn);
    void SetCustomEventRecordOn(bool isOn);
    // Stores the domain followed by "/" (always appended), logging the value before and after.
    void SetEventRecordDomainURL(const Text& domainURL);

    const std::optional<DataAnalystConfig>& Config() const { return m_config; }
    const Text& Platform() const { return m_platform; }
    const Text& ServiceId() const { return m_serviceId; }
    const Text& EventRecordDomainURL() const { return m_customEventRecordDomainURL; }
    bool IsSingularOn() const { return m_isSingularOn; }
    bool IsMatomoOn() const { return m_isMatomoOn; }
    bool IsCustomEventRecordOn() const { return m_isCustomEventRecordOn; }
    bool IsGameStarted() const { return isGameStarted; }

    // Logs the record and, with the record switch on and a domain set, posts it to
    // "<domain>cps/track" with the service token as a bearer token. No SDK operation calls it.
    void CustomEventRecord(const Text& eventTypeName, const Text& eventValue);
    // The record's JSON text at the current UTC time.
    std::string CustomEventRecordBody(const Text& eventTypeName, const Text& eventValue) const;

private:
    Mobile::IDeepLinkHelper& Helper() const;

    std::shared_ptr<Mobile::IDeepLinkHelper> m_deepLink;
    // The behaviour whose routines carry the event record requests.
    Engine::Handle<Engine::Behaviour> m_requestRunner;
    Text m_version;
    Text m_platform;
    Text m_channel;
    Text m_serviceId;
    Text m_userSn;
    Text m_serviceToken;
    Text m_customEventRecordDomainURL;
    std::optional<DataAnalystConfig> m_config;
    bool m_isSingularOn = true;
    bool m_isMatomoOn = true;
    bool m_isCustomEventRecordOn = true;
    bool isGameStarted = false;
};

}  // namespace Qavo::Sdk::Veyl::DataAnalyst
