/*
 * Checks that refs and liveness tokens taken from an object's WeakSelf member go dead when the
 * object is destroyed or revoked, and that default-constructed ones are dead from the start.
 */
#include "engine/WeakSelf.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Watched {
    int value = 7;
    Engine::WeakSelf<Watched> self{this};
};

TEST(WeakSelfTest, RefsFindTheObjectUntilItIsDestroyedOrRevoked) {
    Engine::WeakSelf<Watched>::Ref ref;
    Engine::Liveness liveness;
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_TRUE(liveness.Expired());
    {
        auto watched = std::make_unique<Watched>();
        ref = watched->self.Watch();
        liveness = watched->self.Liveness();
        ASSERT_EQ(ref.Get(), watched.get());
        EXPECT_EQ(ref.Get()->value, 7);
        EXPECT_FALSE(liveness.Expired());
    }
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_TRUE(ref.Expired());
    EXPECT_TRUE(liveness.Expired());

    Watched revoked;
    const auto before = revoked.self.Watch();
    revoked.self.Revoke();
    EXPECT_EQ(before.Get(), nullptr);
    EXPECT_TRUE(revoked.self.Liveness().Expired());
    // A ref taken after Revoke is dead too, although the object itself still exists.
    EXPECT_EQ(revoked.self.Watch().Get(), nullptr);
}

}  // namespace
