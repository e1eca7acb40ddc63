// The power-ups on the fixture scene: extra speed with its pausable timer, the shield, and the
// sonic blast's sweep through hand-placed obstacle groups and a torpedo.
#include <gtest/gtest.h>

#include "../player/PlayerScene.h"

namespace dd::playertest {
namespace {

struct Powerups : ::testing::Test {
    PlayerScene s;
    Object* front = nullptr;
    Object* tail = nullptr;

    void SetUp() override {
        front = s.tw.world.find("SpeedFront");
        tail = s.tw.world.find("SpeedTail");
        s.hover();
        s.player->EnableSubmarine();
    }
};

TEST_F(Powerups, ExtraSpeedSetsThePaceGuardsThePlayerAndRefusesOtherPowerups) {
    ASSERT_TRUE(s.powerups->CanUsePowerup());
    s.powerups->ExtraSpeed();
    EXPECT_TRUE(s.powerups->PowerupUsed());
    EXPECT_EQ(s.gen->SpeedMultiplier(), 3.0f);
    EXPECT_TRUE(front->activeSelf() && tail->activeSelf());
    EXPECT_FALSE(s.powerups->CanUsePowerup());
    EXPECT_EQ(s.player->playerVulnerability, PlayerVulnerability::Disabled);

    // A hit costs nothing and does not collapse the shield it shows.
    Object& rock = s.hit("Obstacle", "Rock");
    EXPECT_TRUE(PlayerScene::switchedOff(rock));
    EXPECT_EQ(s.player->newheart, 3);
    EXPECT_TRUE(s.player->shieldCollider->enabled);

    s.tw.stepSeconds(3.85f);
    EXPECT_EQ(s.gen->SpeedMultiplier(), 3.0f);
    s.tw.stepSeconds(0.2f);
    EXPECT_EQ(s.gen->SpeedMultiplier(), 1.0f);
    EXPECT_FALSE(front->activeSelf() || tail->activeSelf());
    EXPECT_TRUE(s.powerups->CanUsePowerup());
    EXPECT_FALSE(s.player->_isshield);
    EXPECT_FALSE(s.player->shieldCollider->enabled);
    EXPECT_EQ(s.player->playerVulnerability, PlayerVulnerability::Disabled);
    s.tw.stepSeconds(0.35f);
    EXPECT_EQ(s.player->playerVulnerability, PlayerVulnerability::Enabled);
}

TEST_F(Powerups, APauseHoldsTheExtraSpeedTimer) {
    s.powerups->ExtraSpeed();
    s.tw.stepSeconds(2.0f);
    s.level->PauseLevel();
    s.tw.stepSeconds(3.0f);
    s.level->ResumeLevel();
    s.tw.stepSeconds(1.9f);
    EXPECT_EQ(s.gen->SpeedMultiplier(), 3.0f);
    EXPECT_TRUE(front->activeSelf());
    s.tw.stepSeconds(0.2f);
    // Back to the pace from before (the resumed generator grows it again from there).
    EXPECT_NEAR(s.gen->SpeedMultiplier(), 1.0f, 0.02f);
    EXPECT_FALSE(front->activeSelf());
}

TEST_F(Powerups, TheShieldIsRaisedOnThePlayer) {
    s.powerups->Shield();
    EXPECT_TRUE(s.powerups->PowerupUsed());
    EXPECT_EQ(s.player->playerVulnerability, PlayerVulnerability::Shielded);
    EXPECT_TRUE(s.powerups->CanUsePowerup());  // the shield blocks no further power-ups
    s.powerups->Reset();
    EXPECT_FALSE(s.powerups->PowerupUsed());
}

// A revive counts as a power-up used in the run (the missions without power-ups ask), and it
// fires the clearing sweep.
TEST_F(Powerups, AReviveIsAPowerupUsedAndFiresTheSweep) {
    ASSERT_FALSE(s.powerups->PowerupUsed());
    s.powerups->Revive();
    EXPECT_TRUE(s.powerups->PowerupUsed());
    EXPECT_TRUE(s.blast->object().activeSelf());
    s.powerups->Reset();
    EXPECT_FALSE(s.powerups->PowerupUsed());
}

// Mend: a retry from the pause menu resets the power-ups without a resume. The reset ends the
// pause of the extra-speed timer and of the sweep; a sweep used to stay paused for good.
TEST_F(Powerups, AResetEndsThePauseOfTheTimerAndOfTheSweep) {
    s.level->PauseLevel();
    ASSERT_TRUE(s.powerups->Paused());
    ASSERT_TRUE(s.blast->paused);
    s.powerups->Reset();
    EXPECT_FALSE(s.powerups->Paused());
    EXPECT_FALSE(s.blast->paused);

    s.player->EnableSubmarine();  // the next run
    s.powerups->ExtraSpeed();
    s.tw.stepSeconds(4.1f);
    EXPECT_EQ(s.gen->SpeedMultiplier(), 1.0f);  // the timer counted: extra speed is over
    s.powerups->SonicBlast();
    const Vec3 start = s.blast->node().position();
    s.tw.stepSeconds(0.5f);
    EXPECT_GT(s.blast->node().position().x, start.x + 5.0f);
    s.tw.stepSeconds(1.0f);
    EXPECT_FALSE(s.blast->object().activeSelf());  // arrived and back at rest
}

// The blast sweeps from x = -9 to 14 over 1.2 s, a wave 10 units tall: what stands at y = 8 is
// out of its reach.
struct Sweep : Powerups {
    Object* groupA = nullptr;
    Object* groupB = nullptr;
    Object *a1 = nullptr, *a2 = nullptr, *coinA = nullptr;
    Object *b1 = nullptr, *b2 = nullptr, *coinB = nullptr, *coinB2 = nullptr;
    Object *torpedo = nullptr, *fire = nullptr, *farTorpedo = nullptr, *farFire = nullptr;

    Object& part(Object& parent, const char* tag, const char* name, float x, float y) {
        Object& o = s.tw.object(name, &parent);
        o.tag = tag;
        o.node.setPosition({x, y, 0.0f});
        o.add<SpriteRenderer>();
        auto& c = o.add<Collider>();
        c.size = {0.8f, 0.8f};
        c.isTrigger = true;
        return o;
    }

    void SetUp() override {
        Powerups::SetUp();
        groupA = &s.tw.object("GroupA");
        a1 = &part(*groupA, "Obstacle", "Rock", 2.0f, 2.0f);
        a2 = &part(*groupA, "Obstacle", "Rock", 2.0f, 8.0f);
        coinA = &part(*groupA, "Coin", "Coin", 2.0f, 0.0f);
        groupB = &s.tw.object("GroupB");
        b1 = &part(*groupB, "Obstacle", "Rock", 6.0f, -2.0f);
        b2 = &part(*groupB, "Obstacle", "Rock", 6.0f, 8.0f);
        coinB = &part(*groupB, "Coin", "Coin", 6.0f, 0.0f);
        coinB2 = &part(*groupB, "Coin", "Coin", 6.0f, 8.0f);
        Object& torpedoes = s.tw.object("Torpedoes");
        torpedo = &part(torpedoes, "Obstacle", "Torpedo", 10.0f, 1.0f);
        fire = &s.tw.object("TorpedoFire", torpedo);
        farTorpedo = &part(torpedoes, "Obstacle", "Torpedo", 10.0f, 8.0f);
        farFire = &s.tw.object("TorpedoFire", farTorpedo);
        s.tw.wake();
        s.tw.step();
    }

    bool on(const Object* o) const { return !PlayerScene::switchedOff(*o); }
};

TEST_F(Sweep, DestroysWhatItTouchesAndClearsOnlyTheLastGroupAtTheEnd) {
    s.powerups->SonicBlast();
    EXPECT_TRUE(s.powerups->PowerupUsed());
    EXPECT_TRUE(s.blast->object().activeSelf());
    s.tw.stepSeconds(0.8f);  // past group B, not yet at the torpedo
    EXPECT_FALSE(on(a1));
    EXPECT_FALSE(on(b1));
    EXPECT_TRUE(on(b2));
    EXPECT_TRUE(on(torpedo));
    s.tw.stepSeconds(0.5f);
    EXPECT_FALSE(s.blast->object().activeSelf());
    EXPECT_EQ(s.blast->node().position(), Vec3(-9.0f, 0.0f, 0.0f));

    // A torpedo loses its flame and stays in play for its layer; the far one is untouched.
    EXPECT_FALSE(on(torpedo));
    EXPECT_TRUE(torpedo->activeSelf());
    EXPECT_FALSE(fire->activeSelf());
    EXPECT_TRUE(on(farTorpedo));
    EXPECT_TRUE(farFire->activeSelf());
    // Group B was the last group hit: its out-of-reach obstacle goes too, its coins stay.
    EXPECT_FALSE(on(b2));
    EXPECT_TRUE(on(coinB));
    EXPECT_TRUE(on(coinB2));
    // Group A keeps what the wave did not touch.
    EXPECT_TRUE(on(a2));
    EXPECT_TRUE(on(coinA));
    // The player took nothing from it.
    EXPECT_EQ(s.player->newheart, 3);
}

TEST_F(Sweep, ASweepThatTouchesOnlyTorpedoesClearsNoGroup) {
    a1->get<Collider>()->enabled = false;
    b1->get<Collider>()->enabled = false;
    s.powerups->SonicBlast();
    s.tw.stepSeconds(1.3f);
    ASSERT_FALSE(s.blast->object().activeSelf());
    EXPECT_FALSE(on(torpedo));
    EXPECT_TRUE(on(farTorpedo));
    EXPECT_TRUE(on(a2));
    EXPECT_TRUE(on(b2));
}

TEST_F(Sweep, ASecondActivationNeverLengthensTheSweep) {
    const double first = s.now();
    s.powerups->SonicBlast();
    s.tw.stepSeconds(0.6f);
    s.powerups->Revive();  // a revive fires the same sweep beside the first
    s.stepTo(first + 1.15);
    EXPECT_TRUE(s.blast->object().activeSelf());
    s.stepTo(first + 1.25);
    EXPECT_FALSE(s.blast->object().activeSelf());
    EXPECT_EQ(s.blast->runningSequences(), 0u);
    // The second activation forgot group A, and the wave went back to start again from there.
    EXPECT_TRUE(on(b2));
}

TEST_F(Sweep, APauseHoldsTheWaveWhereItIs) {
    s.powerups->SonicBlast();
    s.tw.stepSeconds(0.3f);
    s.level->PauseLevel();
    const Vec3 at = s.blast->node().position();
    s.tw.stepSeconds(2.0f);
    EXPECT_EQ(s.blast->node().position(), at);
    EXPECT_TRUE(s.blast->object().activeSelf());
    s.level->ResumeLevel();
    s.tw.stepSeconds(0.85f);
    EXPECT_TRUE(s.blast->object().activeSelf());
    s.tw.stepSeconds(0.1f);
    EXPECT_FALSE(s.blast->object().activeSelf());
}

// A scene may give the sweep no time: it then arrives at once, even in a frame of 0 s.
TEST_F(Sweep, ASweepOfNoTimeArrivesAtOnce) {
    s.blast->time = 0.0f;
    s.tw.step(1, 0.0f);
    s.powerups->SonicBlast();  // its first step runs at once, with the last frame's 0 s
    EXPECT_EQ(s.blast->node().position(), Vec3(14.0f, 0.0f, 0.0f));
    s.tw.step(1, 0.0f);
    EXPECT_FALSE(s.blast->object().activeSelf());
    EXPECT_EQ(s.blast->node().position(), Vec3(-9.0f, 0.0f, 0.0f));
}

}  // namespace
}  // namespace dd::playertest
