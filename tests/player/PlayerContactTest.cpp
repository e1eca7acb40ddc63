// Contacts on the fixture scene: coins, obstacles and the hearts they cost, the 1-second guard,
// the shield, heart items, the super car's two hits, the magnet and the coins it pulls in.
#include <gtest/gtest.h>

#include <algorithm>

#include "PlayerScene.h"
#include "platform/media/ParticleEmitter.h"
#include "player/CoinScript.h"

namespace dd::playertest {
namespace {

struct PlayerContact : ::testing::Test {
    PlayerScene s;
    Object* heart1 = nullptr;
    Object* heart2 = nullptr;

    std::size_t played(const std::string& clip) const {
        const auto& clips = s.tw.playedClips();
        return static_cast<std::size_t>(std::count(clips.begin(), clips.end(), clip));
    }

    void SetUp() override {
        heart1 = s.tw.world.find("Heart1");
        heart2 = s.tw.world.find("Heart2");
        s.hover();
        s.player->EnableSubmarine();
    }
};

TEST_F(PlayerContact, ACoinIsCountedOnceAndSwitchedOff) {
    Object& coin = s.hit("Coin", "Coin");
    EXPECT_TRUE(PlayerScene::switchedOff(coin));
    EXPECT_TRUE(coin.activeSelf());
    EXPECT_EQ(s.level->CollectedCoins(), 1);
    EXPECT_EQ(s.journal.calls,
              (std::vector<std::string>{"GUI.UpdateCoins 1", "Missions.CoinEvent 1"}));
    EXPECT_EQ(played("coin"), 1u);
}

TEST_F(PlayerContact, OnlyTheHitShapeInUseCountsNotTheSolidHull) {
    s.player->normalCollider->enabled = false;  // neither hit shape is on; the hull still is
    Object& coin = s.hit("Coin", "Coin");
    EXPECT_FALSE(PlayerScene::switchedOff(coin));
    EXPECT_EQ(s.level->CollectedCoins(), 0);
}

TEST_F(PlayerContact, AHitCostsAHeartAndTheNextSecondIsGuarded) {
    Object& first = s.hit("Obstacle", "Rock");
    EXPECT_EQ(s.player->newheart, 2);
    EXPECT_EQ(s.player->heart, 2);
    EXPECT_TRUE(s.flag("Killed"));
    EXPECT_TRUE(PlayerScene::switchedOff(first));
    EXPECT_FALSE(heart2->activeSelf());
    EXPECT_TRUE(heart1->activeSelf());
    const double hitAt = s.now();

    // Within the guard: no heart, but destroyed and reported all the same.
    s.stepTo(hitAt + 0.9);
    Object& guarded = s.hit("Obstacle", "Rock");
    EXPECT_EQ(s.player->newheart, 2);
    EXPECT_TRUE(PlayerScene::switchedOff(guarded));
    EXPECT_EQ(s.journal.count("Missions.CollisionEvent Rock"), 2u);
    EXPECT_EQ(played("explosion"), 2u);

    s.stepTo(hitAt + 1.05);
    EXPECT_FALSE(s.flag("Killed"));
    s.hit("Obstacle", "Rock");
    EXPECT_EQ(s.player->newheart, 1);
    EXPECT_FALSE(heart1->activeSelf());
    EXPECT_EQ(s.journal.count("GUI.ShowCrashScreen"), 0u);
}

TEST_F(PlayerContact, TheLastHeartAndTheCrashHeightEachStopTheRun) {
    s.player->newheart = 1;
    s.body->gravityScale = 1.0f;  // let it sink
    const int killedWrites = s.tw.world.find("Player")->get<Animator>()->writes("Killed");
    s.hit("Obstacle", "Rock");
    EXPECT_TRUE(s.player->dead);
    EXPECT_EQ(s.player->playerStatus, PlayerStatus::Sinking);
    EXPECT_EQ(s.player->playerVulnerability, PlayerVulnerability::Disabled);
    EXPECT_EQ(s.player->powerupUsage, PowerupUsage::Disabled);
    EXPECT_TRUE(s.flag("dead"));
    // "Killed" went up and down again in the same contact.
    EXPECT_FALSE(s.flag("Killed"));
    EXPECT_EQ(s.playerObject->get<Animator>()->writes("Killed"), killedWrites + 2);
    EXPECT_FALSE(s.tw.world.find("Bubbles")->get<ParticleEmitter>()->isPlaying());
    const double diedAt = s.now();

    s.tw.holdFire1();  // a dead vehicle does not answer the button
    s.stepTo(diedAt + 2.0);
    EXPECT_EQ(s.player->playerStatus, PlayerStatus::Crashed);
    EXPECT_LE(s.playerObject->node.position().y, s.player->maxDepth - 0.7f);
    s.stepTo(diedAt + 5.0);
    EXPECT_EQ(s.journal.count("GUI.ShowCrashScreen"), 2u);
}

TEST_F(PlayerContact, ContactsAreStillHandledWhileDead) {
    s.player->newheart = 1;
    s.hit("Obstacle", "Rock");
    ASSERT_TRUE(s.player->dead);
    const double diedAt = s.now();
    s.hit("Coin", "Coin");
    EXPECT_EQ(s.level->CollectedCoins(), 1);
    s.hit("Powerup", "Shield");
    EXPECT_EQ(s.journal.count("GUI.ShowPowerup Shield"), 1u);
    // Past the guard an obstacle takes the count below zero and the death steps run again.
    s.stepTo(diedAt + 1.05);
    s.hit("Obstacle", "Rock");
    EXPECT_EQ(s.player->newheart, -1);
    EXPECT_FALSE(s.flag("Killed"));
    s.stepTo(diedAt + 4.0);
    EXPECT_EQ(s.journal.count("GUI.ShowCrashScreen"),
              2u);  // hovering: it never sinks to the bottom
}

TEST_F(PlayerContact, TheShieldTakesOneObstacleThenRecoversInEnabledTime) {
    s.player->RaiseShield();
    EXPECT_EQ(s.player->playerVulnerability, PlayerVulnerability::Shielded);
    EXPECT_FALSE(s.player->normalCollider->enabled);
    EXPECT_TRUE(s.player->shieldCollider->enabled);
    s.tw.stepSeconds(0.3f);
    EXPECT_FLOAT_EQ(s.player->shield->localScale.x, 1.0f);

    Object& rock = s.hit("Obstacle", "Rock");
    EXPECT_EQ(s.player->newheart, 3);
    EXPECT_TRUE(PlayerScene::switchedOff(rock));
    EXPECT_EQ(s.journal.count("Missions.CollisionEvent Rock"), 1u);
    EXPECT_EQ(s.player->playerVulnerability, PlayerVulnerability::Disabled);
    EXPECT_FALSE(s.player->_isshield);
    EXPECT_TRUE(s.player->normalCollider->enabled);
    EXPECT_FALSE(s.player->shieldCollider->enabled);

    // The recovery counts only time the player is enabled.
    s.player->SetPauseState(true);
    s.tw.stepSeconds(1.0f);
    EXPECT_EQ(s.player->playerVulnerability, PlayerVulnerability::Disabled);
    EXPECT_FLOAT_EQ(s.player->shield->localScale.x, 0.0f);
    s.player->SetPauseState(false);
    s.tw.stepSeconds(0.25f);
    EXPECT_EQ(s.player->playerVulnerability, PlayerVulnerability::Disabled);
    // Unguarded during the recovery: a further hit costs a heart.
    s.hit("Obstacle", "Rock");
    EXPECT_EQ(s.player->newheart, 2);
    s.tw.stepSeconds(0.1f);
    EXPECT_EQ(s.player->playerVulnerability, PlayerVulnerability::Enabled);
}

// Mend: a shield raised while an earlier one still recovers (from its own collapse or from the
// end of extra speed) used to be overrun by that recovery's end, which set the vulnerability back
// to Enabled under the shield: from then on every obstacle was absorbed without the shield ever
// collapsing. A raised shield absorbs exactly one obstacle, whatever came before it.
TEST_F(PlayerContact, AShieldRaisedDuringARecoveryAbsorbsExactlyOneObstacle) {
    struct Case {
        const char* name;
        void (*recovering)(PlayerScene&);  // leaves the vehicle in a shield's 0.3 s recovery
    };
    const Case cases[] = {
        {"after a collapsed shield",
         [](PlayerScene& s) {
             s.player->RaiseShield();
             s.hit("Obstacle", "Rock");
         }},
        {"after extra speed",
         [](PlayerScene& s) {
             s.powerups->ExtraSpeed();
             while (s.gen->SpeedMultiplier() != 1.0f) {
                 s.tw.step();
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerScene s;
        s.hover();
        s.player->EnableSubmarine();
        c.recovering(s);
        ASSERT_EQ(s.player->newheart, 3);
        ASSERT_EQ(s.player->playerVulnerability, PlayerVulnerability::Disabled);
        ASSERT_FALSE(s.player->shieldCollider->enabled);
        s.tw.stepSeconds(0.1f);
        s.powerups->Shield();
        s.tw.stepSeconds(0.5f);  // past the end of the earlier recovery
        EXPECT_EQ(s.player->playerVulnerability, PlayerVulnerability::Shielded);

        s.hit("Obstacle", "Rock");  // absorbed, and the shield collapses
        EXPECT_EQ(s.player->newheart, 3);
        EXPECT_FALSE(s.player->shieldCollider->enabled);
        EXPECT_FALSE(s.player->_isshield);
        // Five more obstacles, each past the guard of the one before: three of them take the
        // three hearts.
        for (int i = 0; i < 5; ++i) {
            s.tw.stepSeconds(1.1f);
            s.hit("Obstacle", "Rock");
        }
        EXPECT_LE(s.player->newheart, 0);
        EXPECT_TRUE(s.player->dead);
    }
}

// Mend: the end of the 1-second hit guard cleared the guard flag under a shield (or extra speed)
// raised within that second, so the bubble showed and the next obstacle still cost a heart.
// What shows as a shield protects.
TEST_F(PlayerContact, AShieldOrExtraSpeedStartedWithinTheHitGuardStillProtects) {
    struct Case {
        const char* name;
        bool extraSpeed;
    };
    const Case cases[] = {{"shield", false}, {"extra speed", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerScene s;
        s.hover();
        s.player->EnableSubmarine();
        s.hit("Obstacle", "Rock");
        ASSERT_EQ(s.player->newheart, 2);
        const double hitAt = s.now();
        s.stepTo(hitAt + 0.5);
        if (c.extraSpeed) {
            s.powerups->ExtraSpeed();
        } else {
            s.powerups->Shield();
        }
        s.stepTo(hitAt + 1.2);
        ASSERT_TRUE(s.player->shieldCollider->enabled);
        EXPECT_TRUE(s.player->_isshield);
        s.hit("Obstacle", "Rock");
        EXPECT_EQ(s.player->newheart, 2);
        // The shield took that obstacle; extra speed takes every one while it lasts.
        EXPECT_EQ(s.player->shieldCollider->enabled, c.extraSpeed);
    }
}

// The shield's collapse does not cut a hit guard short: an obstacle within the second after a
// hit costs no heart, also when a shield was raised and lost in between.
TEST_F(PlayerContact, AShieldLostWithinTheHitGuardLeavesTheGuardToItsEnd) {
    s.hit("Obstacle", "Rock");
    const double hitAt = s.now();
    s.stepTo(hitAt + 0.2);
    s.player->RaiseShield();
    s.stepTo(hitAt + 0.4);
    s.hit("Obstacle", "Rock");
    ASSERT_FALSE(s.player->shieldCollider->enabled);
    s.stepTo(hitAt + 0.8);
    s.hit("Obstacle", "Rock");
    EXPECT_EQ(s.player->newheart, 2);
    s.stepTo(hitAt + 1.1);
    s.hit("Obstacle", "Rock");
    EXPECT_EQ(s.player->newheart, 1);
}

// The guard counts game time: a pause does not hold it, so a hit right after a long pause costs
// a heart.
TEST_F(PlayerContact, TheHitGuardRunsOutWhileTheGameIsPaused) {
    s.hit("Obstacle", "Rock");
    const double hitAt = s.now();
    s.level->PauseLevel();
    s.stepTo(hitAt + 1.1);
    s.level->ResumeLevel();
    EXPECT_FALSE(s.player->_isshield);
    EXPECT_FALSE(s.flag("Killed"));
    s.hit("Obstacle", "Rock");
    EXPECT_EQ(s.player->newheart, 1);
}

TEST_F(PlayerContact, TwoHeartsShowTheFirstHeartIconAgain) {
    s.player->newheart = 2;
    s.tw.step();
    s.player->newheart = 1;
    s.tw.step();
    ASSERT_FALSE(heart1->activeSelf());
    ASSERT_FALSE(heart2->activeSelf());
    s.hit("Heart", "Heart");
    EXPECT_EQ(s.player->newheart, 2);
    EXPECT_TRUE(heart1->activeSelf());
    EXPECT_FALSE(heart2->activeSelf());
    s.hit("Heart", "Heart");
    EXPECT_TRUE(heart1->activeSelf());
    EXPECT_TRUE(heart2->activeSelf());
}

TEST_F(PlayerContact, AHeartItemAddsOneUpToThree) {
    Object& full = s.hit("Heart", "Heart");
    EXPECT_TRUE(PlayerScene::switchedOff(full));
    EXPECT_EQ(s.player->newheart, 3);
    s.player->newheart = 2;
    s.hit("Heart", "Heart");
    EXPECT_EQ(s.player->newheart, 3);
    EXPECT_TRUE(s.journal.calls.empty());
    EXPECT_EQ(played("coin") + played("explosion") + played("powerup-collected"), 0u);
}

TEST_F(PlayerContact, TorpedoesLoseTheirFlameAndItemsTheirTrail) {
    Object& torpedo = s.touch("Obstacle", "Torpedo");
    Object& fire = s.tw.object("TorpedoFire", &torpedo);
    Object& item = s.touch("Powerup", "Shield");
    Object& trail = s.tw.object("Trail", &item);
    s.tw.step();
    EXPECT_TRUE(torpedo.activeSelf());
    EXPECT_FALSE(fire.activeSelf());
    EXPECT_TRUE(PlayerScene::switchedOff(item));
    EXPECT_FALSE(trail.activeSelf());
    EXPECT_EQ(played("explosion"), 1u);
    EXPECT_EQ(played("powerup-collected"), 1u);
    EXPECT_EQ(s.journal.count("Missions.CollisionEvent Torpedo"), 1u);
    // A pick-up reaches the missions under its name before the interface stocks it.
    auto shield =
        std::find(s.journal.calls.begin(), s.journal.calls.end(), "Missions.CollisionEvent Shield");
    ASSERT_NE(shield, s.journal.calls.end());
    ASSERT_NE(shield + 1, s.journal.calls.end());
    EXPECT_EQ(*(shield + 1), "GUI.ShowPowerup Shield");
}

TEST_F(PlayerContact, TheSuperCarTakesTwoHitsAndEndsWithASonicBlast) {
    Node* hoverboard = s.player->HideHoverboard;
    Object& car = s.hit("SuperCar", "SuperCar");
    EXPECT_TRUE(PlayerScene::switchedOff(car));
    EXPECT_TRUE(s.player->_isSuperCar);
    EXPECT_TRUE(s.flag("SuperToCar"));
    EXPECT_FLOAT_EQ(hoverboard->localScale.x, 0.0f);
    EXPECT_FLOAT_EQ(s.player->HideHeart->localScale.x, 0.0f);

    // Another car item while the form is on stays in play untouched.
    Object& second = s.hit("SuperCar", "SuperCar");
    EXPECT_FALSE(PlayerScene::switchedOff(second));

    s.hit("Obstacle", "Rock");
    EXPECT_EQ(s.player->newheart, 3);
    EXPECT_EQ(s.player->_healSuperCar, 1);
    s.tw.step();
    EXPECT_TRUE(s.flag("SuperCarKilled"));
    EXPECT_FALSE(s.flag("SuperToCar"));
    EXPECT_FALSE(s.blast->object().activeSelf());

    s.hit("Obstacle", "Rock");
    EXPECT_EQ(s.player->newheart, 3);
    EXPECT_FALSE(s.player->_isSuperCar);
    EXPECT_EQ(s.player->_healSuperCar, 2);
    EXPECT_FALSE(s.flag("SuperCarKilled"));
    EXPECT_TRUE(s.blast->object().activeSelf());
    EXPECT_TRUE(s.powerups->PowerupUsed());  // though no button was pressed
    EXPECT_FLOAT_EQ(hoverboard->localScale.x, 1.1f);
    EXPECT_FLOAT_EQ(s.player->HideHeart->localScale.x, 1.0f);
    // Still guarded for one more second.
    const double endedAt = s.now();
    s.stepTo(endedAt + 0.9);
    EXPECT_TRUE(s.player->_isshield);
    s.stepTo(endedAt + 1.05);
    EXPECT_FALSE(s.player->_isshield);
}

TEST_F(PlayerContact, AShieldedCarLosesTheShieldNotAHit) {
    s.hit("SuperCar", "SuperCar");
    s.player->RaiseShield();
    s.hit("Obstacle", "Rock");
    EXPECT_EQ(s.player->_healSuperCar, 2);
    EXPECT_EQ(s.player->playerVulnerability, PlayerVulnerability::Disabled);
    // The form keeps the guard up once the shield has recovered.
    s.tw.stepSeconds(0.4f);
    EXPECT_TRUE(s.player->_isshield);
}

TEST_F(PlayerContact, TheFirstMagnetEndsTheAttractionThreeSecondsLater) {
    Object* field = s.tw.world.find("MagnetField");
    const double first = s.now();
    s.hit("Magnet", "Magnet");
    EXPECT_TRUE(PlayerManager::attractCoins);
    EXPECT_TRUE(field->activeSelf());
    s.stepTo(first + 2.0);
    s.hit("Magnet", "Magnet");
    s.stepTo(first + 2.95);
    EXPECT_TRUE(PlayerManager::attractCoins);
    s.stepTo(first + 3.1);
    EXPECT_FALSE(PlayerManager::attractCoins);
    EXPECT_FALSE(field->activeSelf());
    s.stepTo(first + 5.1);  // the second call finds it off
    EXPECT_FALSE(PlayerManager::attractCoins);
}

TEST_F(PlayerContact, TheMagnetLastsLongerWithEachUpgrade) {
    s.tw.store().setInt("MagnetCount", 2);
    const double at = s.now();
    s.hit("Magnet", "Magnet");
    s.stepTo(at + 4.95);
    EXPECT_TRUE(PlayerManager::attractCoins);
    s.stepTo(at + 5.1);
    EXPECT_FALSE(PlayerManager::attractCoins);
}

TEST_F(PlayerContact, CoinsWithinFiveUnitsFlyInAtTenPerSecondAlsoWhilePaused) {
    // The vehicle hovers at (-5, 0).
    Object& row = s.tw.object("Row");
    struct Coin {
        Vec3 at;
        bool pulled;
        Object* o = nullptr;
    };
    Coin coins[] = {{{-5.0f, 4.9f}, true}, {{-2.0f, 4.0f}, false}, {{-5.0f, -6.0f}, false}};
    for (Coin& c : coins) {
        c.o = &s.tw.object("Coin", &row);
        c.o->tag = "Coin";
        c.o->node.localPosition = c.at;
        c.o->add<CoinScript>();
    }
    s.tw.wake();
    s.tw.step();
    PlayerManager::attractCoins = true;
    s.level->PauseLevel();
    s.tw.step(6);
    for (const Coin& c : coins) {
        Vec3 p = c.o->node.position();
        if (c.pulled) {
            EXPECT_NEAR(p.x, -5.0f, 1e-5f);
            EXPECT_NEAR(p.y, 4.9f - 6.0f * 10.0f / 60.0f, 1e-4f);
        } else {
            EXPECT_EQ(p, c.at);
        }
    }
    // A row that comes into play again brings its coins back to their places.
    row.setActive(false);
    row.setActive(true);
    EXPECT_EQ(coins[0].o->node.localPosition, coins[0].at);
}

}  // namespace
}  // namespace dd::playertest
