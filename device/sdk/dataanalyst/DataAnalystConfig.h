#pragma once

#include "sdk/Text.h"

#include <utility>

namespace Qavo::Sdk::Veyl::DataAnalyst {

// The app's attribution identifiers, carried as the "metaData" of custom event records and in
// payment requests. JSON form: "DevKey", "AppsflyerId", "AdvertisingId", "AppId",
// "AppVersionName" in that order, absent values as null.
class DataAnalystConfig {
public:
    const Text& DevKey() const { return appsflyerDevKey; }
    void SetDevKey(Text value) { appsflyerDevKey = std::move(value); }
    const Text& AppsflyerId() const { return appsflyerId; }
    void SetAppsflyerId(Text value) { appsflyerId = std::move(value); }
    const Text& AdvertisingId() const { return advertisingId; }
    void SetAdvertisingId(Text value) { advertisingId = std::move(value); }
    const Text& AppId() const { return appId; }
    void SetAppId(Text value) { appId = std::move(value); }
    const Text& AppVersionName() const { return appVersionName; }
    void SetAppVersionName(Text value) { appVersionName = std::move(value); }

    template <class Self, class Visitor>
    static void Members(Self& self, Visitor& visit) {
        visit("DevKey", self.appsflyerDevKey);
        visit("AppsflyerId", self.appsflyerId);
        visit("AdvertisingId", self.advertisingId);
        visit("AppId", self.appId);
        visit("AppVersionName", self.appVersionName);
    }

private:
    Text appsflyerDevKey;
    Text appsflyerId;
    Text advertisingId;
    Text appId;
    Text appVersionName;
};

}  // namespace Qavo::Sdk::Veyl::DataAnalyst
