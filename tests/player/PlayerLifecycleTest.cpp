// The vehicle's lifecycle on the fixture scene: the run start, pause, a revive after a crash,
// the reset for the next run, and a whole run with no input that ends in a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "PlayerScene.h"
#include "app/App.h"
#include "platform/media/ParticleEmitter.h"
#include "save/SaveManager.h"

namespace dd::playertest {
namespace {

struct States {
    PlayerStatus status;
    PlayerState state;
    PlayerVulnerability vulnerability;
    PowerupUsage usage;
};
void expectStates(const PlayerManager& p, States want, const char* when) {
    EXPECT_EQ(p.playerStatus, want.status) << when;
    EXPECT_EQ(p.playerState, want.state) << when;
    EXPECT_EQ(p.playerVulnerability, want.vulnerability) << when;
    EXPECT_EQ(p.powerupUsage, want.usage) << when;
}

TEST(PlayerLifecycle, StartPauseAndResumeSetTheStatesAndTheBubbles) {
    PlayerScene s(TestWorld::kFrame, [](TestWorld&) {
        SaveManager::currentSkinID = 2;
        SaveManager::SaveData();
    });
    auto* bubbles = s.tw.world.find("Bubbles")->get<ParticleEmitter>();
    expectStates(*s.player,
                 {PlayerStatus::Idle, PlayerState::Disabled, PlayerVulnerability::Disabled,
                  PowerupUsage::Disabled},
                 "at start");
    EXPECT_EQ(s.player->currentSkinID, 2);
    EXPECT_EQ(s.player->startingPos, (Vec2{-5.0f, 0.0f}));
    s.level->StartLevel();
    expectStates(*s.player,
                 {PlayerStatus::Idle, PlayerState::Enabled, PlayerVulnerability::Enabled,
                  PowerupUsage::Enabled},
                 "running");
    EXPECT_TRUE(bubbles->isPlaying());
    EXPECT_TRUE(s.powerups->CanUsePowerup());
    s.level->PauseLevel();
    EXPECT_EQ(s.player->playerState, PlayerState::Disabled);
    EXPECT_TRUE(bubbles->isPaused());
    EXPECT_FALSE(s.powerups->CanUsePowerup());
    EXPECT_TRUE(s.powerups->Paused());
    s.level->ResumeLevel();
    EXPECT_EQ(s.player->playerState, PlayerState::Enabled);
    EXPECT_TRUE(bubbles->isPlaying());
    s.player->ChangeSkin(1);
    EXPECT_EQ(s.player->currentSkinID, 1);
}

// A resume enables the vehicle whatever it was before the pause: also one never enabled for a
// run, or put back by a reset.
TEST(PlayerLifecycle, AResumeEnablesTheVehicleWhateverItWasBeforeThePause) {
    struct Case {
        const char* name;
        void (*before)(PlayerManager&);
    };
    const Case cases[] = {
        {"before any run", [](PlayerManager&) {}},
        {"after a reset",
         [](PlayerManager& p) {
             p.EnableSubmarine();
             p.Reset();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerScene s;
        c.before(*s.player);
        ASSERT_EQ(s.player->playerState, PlayerState::Disabled);
        s.player->SetPauseState(true);
        EXPECT_EQ(s.player->playerState, PlayerState::Disabled);
        s.player->SetPauseState(false);
        EXPECT_EQ(s.player->playerState, PlayerState::Enabled);
        EXPECT_TRUE(s.tw.world.find("Bubbles")->get<ParticleEmitter>()->isPlaying());
    }
}

// Crashed on the ground, then revived the way the interface does it: the sweep, then the player.
TEST(PlayerLifecycle, AReviveLiftsTheVehicleWithOneHeartAndHoldsPowerupsForASecond) {
    PlayerScene s;
    s.player->EnableSubmarine();
    s.player->newheart = 1;
    s.hit("Obstacle", "Rock");
    s.tw.stepSeconds(2.0f);
    ASSERT_EQ(s.player->playerStatus, PlayerStatus::Crashed);
    const float bottom = s.player->maxDepth;

    const double at = s.now();
    s.powerups->Revive();
    s.level->ReviveUsed();
    EXPECT_TRUE(s.blast->object().activeSelf());
    EXPECT_EQ(s.player->newheart, 1);
    EXPECT_FALSE(s.player->dead);
    EXPECT_FALSE(s.flag("dead"));
    EXPECT_TRUE(s.tw.world.find("ReviveBurst")->get<ParticleEmitter>()->isPlaying());
    // Pausing does not hold the revive up: its waits count game time.
    s.level->PauseLevel();
    s.stepTo(at + 0.45);
    EXPECT_EQ(s.player->playerStatus, PlayerStatus::Crashed);
    // Lifted to the bottom of the band over half a second (and falling again once let go).
    float highest = s.playerObject->node.position().y;
    while (s.now() + 1e-9 < at + 0.52) {
        s.tw.step();
        highest = std::max(highest, s.playerObject->node.position().y);
    }
    EXPECT_NEAR(highest, bottom, 0.02f);
    expectStates(*s.player,
                 {PlayerStatus::Idle, PlayerState::Enabled, PlayerVulnerability::Enabled,
                  PowerupUsage::Disabled},
                 "0.5 s after the revive");
    EXPECT_FALSE(s.powerups->CanUsePowerup());
    s.stepTo(at + 1.02);
    EXPECT_EQ(s.player->powerupUsage, PowerupUsage::Enabled);
    EXPECT_TRUE(s.powerups->CanUsePowerup());
    EXPECT_EQ(s.tw.world.find("ReviveBurst")->get<ParticleEmitter>()->clears(), 1);

    // One heart: the next unguarded hit kills it again.
    s.hover(0.0f);
    s.hit("Obstacle", "Rock");
    EXPECT_TRUE(s.player->dead);
}

TEST(PlayerLifecycle, AResetReturnsTheVehicleToItsStartWithThreeHearts) {
    PlayerScene s;
    s.level->StartLevel();
    s.player->newheart = 1;
    s.hit("Obstacle", "Rock");
    s.tw.stepSeconds(2.0f);
    ASSERT_EQ(s.player->playerStatus, PlayerStatus::Crashed);
    auto* bubbles = s.tw.world.find("Bubbles")->get<ParticleEmitter>();
    const int clears = bubbles->clears();

    s.level->QuitToMain();
    expectStates(*s.player,
                 {PlayerStatus::Idle, PlayerState::Disabled, PlayerVulnerability::Disabled,
                  PowerupUsage::Disabled},
                 "after the reset");
    EXPECT_EQ(s.playerObject->node.position(), Vec3(-5.0f, 0.0f, 0.0f));
    EXPECT_FALSE(s.player->dead);
    EXPECT_FALSE(s.flag("dead"));
    EXPECT_EQ(s.player->newheart, 3);
    EXPECT_FALSE(bubbles->isPlaying());
    EXPECT_EQ(bubbles->clears(), clears + 1);
    s.tw.step();
    EXPECT_TRUE(s.tw.world.find("Heart1")->activeSelf());
    EXPECT_TRUE(s.tw.world.find("Heart2")->activeSelf());
    // The body came along: the next physics steps start from the starting point.
    EXPECT_GT(s.playerObject->node.position().y, -0.1f);
    // And a new run plays from there.
    s.level->StartLevel();
    EXPECT_EQ(s.player->playerState, PlayerState::Enabled);
}

// No input for a minute: the vehicle sinks, meets the rocks, loses its hearts and crashes, and
// nothing is made during the run but copies of the two effects.
TEST(PlayerLifecycle, ARunWithNoInputEndsInACrashAndMakesOnlyEffectCopies) {
    PlayerScene s;
    const std::size_t objects = s.tw.world.objects().size();
    s.level->StartLevel();
    s.tw.stepSeconds(60.0f);
    EXPECT_EQ(s.player->playerStatus, PlayerStatus::Crashed);
    EXPECT_LE(s.player->newheart, 0);
    EXPECT_GE(s.journal.count("GUI.ShowCrashScreen"), 2u);
    EXPECT_EQ(s.gen->SpeedMultiplier(), 0.0f);
    const auto& all = s.tw.world.objects();
    for (std::size_t i = objects; i < all.size(); ++i) {
        const std::string& name = all[i]->name;
        EXPECT_TRUE(name == "CoinParticle" || name == "ExplosionParticle") << name;
    }
}

TEST(PlayerLifecycle, TheHeadlessRunSaysWhenItCrashedAndWhatItTook) {
    TestWorld tw;  // a save folder of its own
    std::ostringstream out;
    std::ostringstream err;
    int status = runApp({"deepdash", "--headless", "--scene", PlayerScene::file().string(),
                         "--seconds", "60", "--data-dir", tw.dataDir().string()},
                        out, err);
    ASSERT_EQ(status, 0) << err.str();
    EXPECT_NE(out.str().find("crashed at "), std::string::npos) << out.str();
    EXPECT_NE(out.str().find(" coins"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace dd::playertest
