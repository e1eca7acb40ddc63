// A shield still up when a run ends does not outlive the reset: the next run is played with the
// vehicle's own hit shape. Everything else that guards the vehicle is left to run its course.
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

// Mend: the reset that puts the shield away used to drop every guard with it. A super car taken
// before a retry is still on in the next run: its first rock is a car hit, not a heart, and the
// heart display comes back when the form ends.
TEST(PlayerReset, ARetryKeepsTheSuperCarForm) {
    PlayerScene s;
    s.hover();
    s.player->EnableSubmarine();
    s.hit("SuperCar", "SuperCar");
    ASSERT_TRUE(s.player->_isSuperCar);
    s.level->QuitToMain();
    s.player->EnableSubmarine();  // the next run's start, for the vehicle
    s.hover();

    s.hit("Obstacle", "Rock");
    EXPECT_EQ(s.player->newheart, 3);
    EXPECT_EQ(s.player->_healSuperCar, 1);
    EXPECT_FLOAT_EQ(s.player->HideHeart->localScale.x, 0.0f);
    s.tw.stepSeconds(0.5f);
    s.hit("Obstacle", "Rock");
    EXPECT_EQ(s.player->newheart, 3);
    EXPECT_FALSE(s.player->_isSuperCar);
    EXPECT_FLOAT_EQ(s.player->HideHeart->localScale.x, 1.0f);
    // The car's closing guard, then a heart.
    s.tw.stepSeconds(1.1f);
    s.hit("Obstacle", "Rock");
    EXPECT_EQ(s.player->newheart, 2);
}

// The same for the hit guard and for a shield raised with a super car on: the reset puts the
// shield away and leaves the guards running.
TEST(PlayerReset, ARetryLeavesTheGuardsRunning) {
    struct Case {
        const char* name;
        bool superCar;  // else a hit just before the retry, whose guard is still counting
    };
    for (Case c : {Case{"hit guard", false}, Case{"super car with a shield", true}}) {
        SCOPED_TRACE(c.name);
        PlayerScene s;
        s.hover();
        s.player->EnableSubmarine();
        const double at = s.now();
        s.hit(c.superCar ? "SuperCar" : "Obstacle", c.superCar ? "SuperCar" : "Rock");
        s.player->RaiseShield();
        s.level->QuitToMain();
        EXPECT_FALSE(s.player->shieldCollider->enabled);
        EXPECT_TRUE(s.player->normalCollider->enabled);
        EXPECT_TRUE(s.player->_isshield);
        s.player->EnableSubmarine();
        s.hover();
        s.stepTo(at + 0.5);
        s.hit("Obstacle", "Rock");
        EXPECT_EQ(s.player->newheart, 3);
    }
}

}  // namespace
}  // namespace dd
