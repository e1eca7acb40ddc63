// A shield still up when a run ends does not outlive the reset: the next run is played with the
// vehicle's own hit shape.
#include <gtest/gtest.h>

#include "platform/physics/Collider.h"
#include "player/PlayerManager.h"
#include "player/PlayerScene.h"

namespace dd {
namespace {

using playertest::PlayerScene;

TEST(PlayerReset, PutsAwayAShieldStillUp) {
    PlayerScene s;
    s.player->RaiseShield();
    ASSERT_TRUE(s.player->shieldCollider->enabled);
    ASSERT_FALSE(s.player->normalCollider->enabled);
    s.player->Reset();
    s.tw.step(2);
    EXPECT_TRUE(s.player->normalCollider->enabled);
    EXPECT_FALSE(s.player->shieldCollider->enabled);
    EXPECT_FALSE(s.player->_isshield);
}

}  // namespace
}  // namespace dd
