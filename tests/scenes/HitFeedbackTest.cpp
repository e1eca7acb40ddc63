// What a hit looks and sounds like in the real gameplay scene: the explosion is heard, debris
// flies off the vehicle, which blinks red for the second of its guard; the last heart ends in a
// larger burst and a darkened wreck, and a retry brings the vehicle's own colours back.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/media/ParticleEmitter.h"
#include "platform/media/SpriteRenderer.h"
#include "player/PlayerManager.h"
#include "scenes/GameScenes.h"
#include "ui/HitFlash.h"

namespace dd {
namespace {

using scenetest::GameScenes;

TEST_F(GameScenes, AHitBlinksTheVehicleAndTheLastHeartLeavesAWreck) {
    open("GamePlay");
    PlayerManager& player = find<PlayerManager>();
    const HitFlash& flash = find<HitFlash>();
    const SpriteRenderer& look = get<SpriteRenderer>("Player");
    const Color normal = look.color;
    ParticleEmitter& hitBurst = get<ParticleEmitter>("HitExplosion");
    ParticleEmitter& wreckBurst = get<ParticleEmitter>("WreckExplosion");
    tap("PlayTrigger");

    // No input: the vehicle sinks onto the sand, where the rocks find it.
    const int hearts = player.newheart;
    for (int i = 0; i < 60 * 60 && player.newheart == hearts; ++i) {
        step();
    }
    ASSERT_LT(player.newheart, hearts);
    ASSERT_FALSE(player.dead) << "the first hit of three is not the last";
    step();
    EXPECT_EQ(look.color, flash.hitColor) << "red in the frame after the hit";
    EXPECT_EQ(hitBurst.plays(), 1);
    const auto& clips = playedClips();
    EXPECT_NE(std::find(clips.begin(), clips.end(), "explosion"), clips.end());
    // It blinks: back to its colours within the next beat, red again after it.
    bool back = false;
    bool redAgain = false;
    for (int i = 0; i < 20; ++i) {
        step();
        back = back || look.color == normal;
        redAgain = redAgain || (back && look.color == flash.hitColor);
    }
    EXPECT_TRUE(back);
    EXPECT_TRUE(redAgain);
    stepSeconds(1.0f);
    if (player.newheart == hearts - 1) {
        EXPECT_EQ(look.color, normal) << "the guard is over";
    }

    for (int i = 0; i < 60 * 60 && !player.dead; ++i) {
        step();
    }
    ASSERT_TRUE(player.dead);
    step();
    EXPECT_EQ(wreckBurst.plays(), 1);
    EXPECT_EQ(look.color, flash.wreckColor);
    stepSeconds(2.0f);
    EXPECT_EQ(wreckBurst.plays(), 1) << "once for the death, not every frame";

    for (int i = 0; i < 600 && !(shown("FinishMenu") && flag(obj("FinishMenu"), "Visible")); ++i) {
        step();
    }
    step(kArrival);
    tap("FinishRetry");
    stepSeconds(1.1f);
    EXPECT_EQ(look.color, normal);
}

}  // namespace
}  // namespace dd
