#pragma once

#include "sdk/Text.h"

#include <utility>

namespace Qavo::Sdk::Veyl::DataAnalyst {

// Who and where an event record comes from: its "eventData". JSON form: "platform",
// "serviceId", "channel", "usersn" in that order, absent values as null.
struct GameTrackingData {
    GameTrackingData() = default;
    GameTrackingData(Text platform, Text serviceId, Text channel, Text userSn)
        : platform(std::move(platform)),
          serviceId(std::move(serviceId)),
          channel(std::move(channel)),
          usersn(std::move(userSn)) {}

    Text platform;
    Text serviceId;
    Text channel;
    Text usersn;

    template <class Self, class Visitor>
    static void Members(Self& self, Visitor& visit) {
        visit("platform", self.platform);
        visit("serviceId", self.serviceId);
        visit("channel", self.channel);
        visit("usersn", self.usersn);
    }
};

}  // namespace Qavo::Sdk::Veyl::DataAnalyst
