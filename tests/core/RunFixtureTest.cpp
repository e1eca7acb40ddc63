// A whole run on the fixture scene file: rocks and coin rows, torpedoes with signs, power-up
// items, effects and two backgrounds, driven through the coordinator the way the game drives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "TestWorld.h"
#include "core/LevelGenerator.h"
#include "core/LevelManager.h"
#include "layers/MovingLayer.h"
#include "layers/ParticleLayer.h"
#include "layers/PowerupLayer.h"
#include "layers/ScrollingLayer.h"
#include "layers/TorpedoLayer.h"
#include "platform/files/SceneLoader.h"
#include "platform/media/SpriteRenderer.h"

namespace dd {
namespace {

// Loads the fixture scene into a fresh world for every test, looks up the coordinator, generator,
// layers and scene objects by name, and takes one frame so the scene stands waiting. A test then
// calls the coordinator (start, pause, stop, revive, quit), steps frames and reads the outcome
// from the generator and the layers; extra speed is the exception, driven on the generator itself.
// The looked-up pointers are borrowed from the world. The determinism test at the end does without
// the fixture: it plays the same scene in worlds of its own and compares hashes of where
// everything ended up.
struct RunFixture : ::testing::Test {
    TestWorld tw;
    LevelManager* level = nullptr;
    LevelGenerator* gen = nullptr;
    MovingLayer* rocks = nullptr;
    MovingLayer* coins = nullptr;
    TorpedoLayer* torpedoes = nullptr;
    PowerupLayer* items = nullptr;
    ParticleLayer* particles = nullptr;
    SpriteRenderer* farBackground = nullptr;
    Object* hangar = nullptr;
    Object* playTrigger = nullptr;

    // Uses EXPECT because gtest's ASSERT macros cannot leave a function that returns a value. A
    // missing object is reported by name and gives null, and the combined check in SetUp then
    // stops the test before anything is dereferenced.
    template <class T>
    T* component(const char* objectName) {
        Object* o = tw.world.find(objectName);
        EXPECT_NE(o, nullptr) << objectName;
        return o != nullptr ? o->get<T>() : nullptr;
    }

    void SetUp() override {
        auto loaded = SceneLoader::load(
            tw.world, std::filesystem::path(DEEPDASH_SOURCE_DIR) / "tests/fixtures/RunLayers.json");
        // A fatal failure in SetUp keeps gtest from running the test body, so no test works on a
        // scene that did not load.
        ASSERT_TRUE(loaded) << loaded.error;
        level = component<LevelManager>("LevelManager");
        gen = component<LevelGenerator>("LevelGenerator");
        rocks = component<MovingLayer>("RockLayer");
        coins = component<MovingLayer>("CoinLayer");
        torpedoes = component<TorpedoLayer>("TorpedoLayer");
        items = component<PowerupLayer>("PowerupLayer");
        particles = component<ParticleLayer>("ParticleLayer");
        farBackground = component<SpriteRenderer>("BackgroundFar");
        hangar = tw.world.find("Hangar");
        playTrigger = tw.world.find("PlayTrigger");
        ASSERT_TRUE(level && gen && rocks && coins && torpedoes && items && particles &&
                    farBackground && hangar && playTrigger);
        tw.step();  // starts every component: the scene waits for the start control
    }

    // The torpedo and item layers go in as plain moving layers, so the checks below treat all four
    // alike. The order is fixed, which lets two results of elementXs be compared entry by entry.
    std::vector<MovingLayer*> movingLayers() const { return {rocks, coins, torpedoes, items}; }

    // Every pool element is in exactly one list, and the lists agree with activation.
    void expectPoolsSound() const {
        for (MovingLayer* layer : movingLayers()) {
            // The sum catches an element that was lost or listed too often. If one element were in
            // both lists while another was in none, the sum would still agree, but the two loops
            // below would demand opposite activation of the same object.
            EXPECT_EQ(layer->ActiveElements().size() + layer->InactiveElements().size(),
                      layer->container->childCount())
                << layer->object().name;
            for (Node* n : layer->ActiveElements()) {
                EXPECT_TRUE(n->object().activeSelf()) << layer->object().name;
            }
            for (Node* n : layer->InactiveElements()) {
                EXPECT_FALSE(n->object().activeSelf()) << layer->object().name;
            }
        }
    }

    // Where every element in play stands, across all moving layers (x only: items and signs bob).
    std::vector<float> elementXs() const {
        std::vector<float> xs;
        for (MovingLayer* layer : movingLayers()) {
            for (Node* n : layer->ActiveElements()) {
                // The result holds only elements in play, so a spawn or a recycle between two
                // calls changes its length as well as its values.
                xs.push_back(n->position().x);
            }
        }
        return xs;
    }

    void runFor(float seconds) { tw.stepSeconds(seconds); }
};

TEST_F(RunFixture, SceneWaitsWithTheHangarInViewAndOneCoinRowInTheMiddle) {
    EXPECT_TRUE(gen->Paused());
    EXPECT_EQ(gen->SpeedMultiplier(), 1.0f);
    EXPECT_TRUE(playTrigger->activeSelf());
    EXPECT_EQ(hangar->node.position().x, 0.0f);
    ASSERT_EQ(coins->ActiveElements().size(), 1u);
    EXPECT_EQ(coins->ActiveElements()[0]->position().x, 0.0f);
    EXPECT_TRUE(rocks->ActiveElements().empty());
    // Sixty frames are one second, long enough for a generator that ignored its pause to show some
    // distance.
    tw.step(60);
    EXPECT_EQ(gen->distance, 0.0f);
    EXPECT_EQ(coins->ActiveElements()[0]->position().x, 0.0f);
    expectPoolsSound();
}

TEST_F(RunFixture, ARunGeneratesFromEveryLayerAtTheGrowingPace) {
    level->StartLevel();
    EXPECT_FALSE(playTrigger->activeSelf());
    // Signs, torpedoes and items come and go, so the largest count seen over the run is kept; a
    // look at the last frame alone could find none of them in play.
    std::size_t maxSigns = 0;
    std::size_t maxTorpedoes = 0;
    std::size_t maxItems = 0;
    std::size_t maxRocks = 0;
    for (int frame = 0; frame < 20 * 60; ++frame) {
        tw.step();
        maxSigns = std::max(maxSigns, torpedoes->ActiveIndicators().size());
        maxTorpedoes = std::max(maxTorpedoes, torpedoes->ActiveElements().size());
        maxItems = std::max(maxItems, items->ActiveElements().size());
        maxRocks = std::max(maxRocks, rocks->ActiveElements().size());
        if (frame % 60 == 0) {
            expectPoolsSound();
        }
    }
    // The pace starts at 1 and grows by 0.05 a second, so 20 seconds give 1 + 0.05 * 20 = 2.
    // Distance is 10 a second times the pace, summed over the run: 10 * (20 + 0.05 * 400 / 2) =
    // 300. The margins leave room for summing frame by frame.
    EXPECT_NEAR(gen->SpeedMultiplier(), 2.0f, 0.01f);
    EXPECT_NEAR(gen->distance, 300.0f, 1.5f);
    EXPECT_EQ(hangar->node.position().x, -30.0f);
    EXPECT_GT(maxRocks, 1u);
    EXPECT_GT(maxSigns, 0u);
    EXPECT_GT(maxTorpedoes, 0u);
    EXPECT_GT(maxItems, 0u);
    EXPECT_GT(farBackground->textureOffset.x, 0.0f);
    // The layers scroll at the generator's pace; torpedoes and items get it while it grows.
    for (MovingLayer* layer : movingLayers()) {
        EXPECT_FLOAT_EQ(layer->SpeedMultiplier(), gen->SpeedMultiplier()) << layer->object().name;
        for (Node* n : layer->ActiveElements()) {
            EXPECT_LE(n->position().x, layer->startAt + 1e-3f) << layer->object().name;
            // The slack of 1 below the edge is needed because an element is recycled only after a
            // move has carried it past, and a layer recycles one element per frame.
            EXPECT_GE(n->position().x, layer->resetAt - 1.0f) << layer->object().name;
        }
    }
    expectPoolsSound();
}

TEST_F(RunFixture, PauseHoldsTheWorldAndResumeGoesOnFromThere) {
    level->StartLevel();
    runFor(10.0f);
    level->PauseLevel();
    tw.step();  // a beat that was due may still finish in the first paused frame
    const float distance = gen->distance;
    const float multiplier = gen->SpeedMultiplier();
    const auto xs = elementXs();
    const float offset = farBackground->textureOffset.x;
    runFor(3.0f);
    EXPECT_EQ(gen->distance, distance);
    EXPECT_EQ(gen->SpeedMultiplier(), multiplier);
    // Exact comparison is meant: a paused layer must not move its elements at all, nor spawn or
    // recycle one.
    EXPECT_EQ(elementXs(), xs);
    EXPECT_EQ(farBackground->textureOffset.x, offset);
    level->ResumeLevel();
    tw.step();
    EXPECT_GT(gen->distance, distance);
    EXPECT_GT(gen->SpeedMultiplier(), multiplier);
    expectPoolsSound();
}

TEST_F(RunFixture, ACrashSlowsToAStandstillAndARevivePicksUpTheOldPace) {
    level->StartLevel();
    runFor(10.0f);
    const float atCrash = gen->SpeedMultiplier();
    level->StopLevel();
    EXPECT_FALSE(torpedoes->CanSpawn());
    EXPECT_FALSE(items->CanSpawn());
    runFor(2.1f);
    EXPECT_EQ(gen->SpeedMultiplier(), 0.0f);
    EXPECT_EQ(rocks->SpeedMultiplier(), 0.0f);
    // Torpedoes and items in flight keep the pace of the moment of the crash.
    EXPECT_FLOAT_EQ(torpedoes->SpeedMultiplier(), atCrash);
    EXPECT_FLOAT_EQ(items->SpeedMultiplier(), atCrash);
    const float standing = gen->distance;
    // Only the rocks are compared, because torpedoes and items still in flight keep their pace
    // after the crash and elementXs would include them. The lambda is called on the spot so that
    // the snapshot can be const.
    const auto xs = [&] {
        std::vector<float> v;
        for (Node* n : rocks->ActiveElements()) {
            v.push_back(n->position().x);
        }
        return v;
    }();
    runFor(1.0f);
    EXPECT_EQ(gen->distance, standing);
    std::vector<float> still;
    for (Node* n : rocks->ActiveElements()) {
        still.push_back(n->position().x);
    }
    EXPECT_EQ(still, xs);

    level->ReviveUsed();
    // The waits add up to 1.35 s, after which spawning must be allowed again and the pace must be
    // back at its value from the crash.
    runFor(0.75f + 0.5f + 0.1f);
    EXPECT_TRUE(torpedoes->CanSpawn());
    EXPECT_TRUE(items->CanSpawn());
    EXPECT_FLOAT_EQ(gen->SpeedMultiplier(), atCrash);
    runFor(2.0f);
    EXPECT_FLOAT_EQ(gen->SpeedMultiplier(), atCrash);  // held: no growth after a revive
    EXPECT_GT(gen->distance, standing);
    expectPoolsSound();
}

TEST_F(RunFixture, ExtraSpeedReplacesThePaceAndHandsItBack) {
    level->StartLevel();
    runFor(8.0f);
    const float before = gen->SpeedMultiplier();
    gen->StartExtraSpeed(3.0f);
    // Torpedoes and items must have the new pace as soon as the call returns, before any frame
    // runs. The generator and the rocks are checked after two seconds, which also shows that
    // nothing grew on top of the 3.
    EXPECT_EQ(torpedoes->SpeedMultiplier(), 3.0f);
    EXPECT_EQ(items->SpeedMultiplier(), 3.0f);
    runFor(2.0f);
    EXPECT_EQ(gen->SpeedMultiplier(), 3.0f);
    EXPECT_EQ(rocks->SpeedMultiplier(), 3.0f);
    gen->EndExtraSpeed();
    EXPECT_EQ(gen->SpeedMultiplier(), before);
    tw.step();
    EXPECT_GT(gen->SpeedMultiplier(), before);
    // One frame of growth adds 0.05 / 60, less than 0.001. Had the two seconds of extra speed
    // counted as growth, the pace would have jumped by 0.1 and broken this bound.
    EXPECT_LT(gen->SpeedMultiplier(), before + 0.01f);
}

TEST_F(RunFixture, RetryPutsEveryLayerBackInTheWaitingState) {
    level->StartLevel();
    runFor(12.0f);
    ASSERT_FALSE(rocks->ActiveElements().empty());
    // Starts one coin effect and one collision effect straight through the coordinator, so that
    // effects are surely playing when the run is quit.
    level->CoinCollected({-5.0f, 0.0f});
    level->Collision("Rock", {-5.0f, 1.0f});
    ASSERT_EQ(particles->ActiveElements().size(), 2u);
    level->QuitToMain();
    EXPECT_TRUE(gen->Paused());
    EXPECT_EQ(gen->distance, 0.0f);
    EXPECT_EQ(gen->SpeedMultiplier(), 1.0f);
    EXPECT_TRUE(playTrigger->activeSelf());
    EXPECT_EQ(hangar->node.position().x, gen->HangarStartPosX());
    EXPECT_EQ(hangar->node.position().x, 0.0f);
    EXPECT_TRUE(rocks->ActiveElements().empty());
    EXPECT_TRUE(torpedoes->ActiveElements().empty());
    EXPECT_TRUE(torpedoes->ActiveIndicators().empty());
    EXPECT_TRUE(items->ActiveElements().empty());
    EXPECT_TRUE(particles->ActiveElements().empty());
    ASSERT_EQ(coins->ActiveElements().size(), 1u);  // the middle row is back at 0
    EXPECT_EQ(coins->ActiveElements()[0]->position().x, 0.0f);
    for (MovingLayer* layer : movingLayers()) {
        EXPECT_TRUE(layer->Paused()) << layer->object().name;
    }
    expectPoolsSound();

    // Nothing of the old run goes on: no spawn, no launch, no effect parked twice.
    runFor(5.0f);
    EXPECT_TRUE(rocks->ActiveElements().empty());
    EXPECT_TRUE(torpedoes->ActiveElements().empty());
    // Both effects were returned by the quit. If the end of either still came due and parked it
    // again, the list would hold more than 3.
    EXPECT_EQ(particles->InactiveElements().size(), 3u);

    // And the next run starts like the first.
    level->StartLevel();
    runFor(5.0f);
    // From pace 1 this is 10 * (5 + 0.625) = 56.25. A pace or distance left over from the first
    // run would land well outside the margin.
    EXPECT_NEAR(gen->distance, 10.0f * (5.0f + 0.05f * 25.0f / 2.0f), 0.5f);
    EXPECT_FALSE(rocks->ActiveElements().empty());
    expectPoolsSound();
}

// The same seed gives the same run bit for bit; another seed gives another run.
std::uint64_t runHash(std::uint64_t seed) {
    TestWorld tw;
    // The seed is set before loading, so that random draws made while the scene loads or starts
    // follow it too.
    tw.world.random.setSeed(seed);
    auto loaded = SceneLoader::load(
        tw.world, std::filesystem::path(DEEPDASH_SOURCE_DIR) / "tests/fixtures/RunLayers.json");
    EXPECT_TRUE(loaded) << loaded.error;
    tw.step();
    tw.world.findObjectOfType<LevelManager>()->StartLevel();
    tw.stepSeconds(25.0f);
    std::uint64_t h = 1469598103934665603ULL;
    auto mix = [&h](float v) {
        std::uint32_t bits = 0;
        // Hashes the bit pattern, not a rounded value, so a difference in the last bit of one
        // coordinate changes the result.
        std::memcpy(&bits, &v, sizeof bits);
        h = (h ^ bits) * 1099511628211ULL;
    };
    for (const auto& o : tw.world.objects()) {
        Vec3 p = o->node.position();
        mix(p.x);
        mix(p.y);
        // Activation is mixed in because a parked element and one in play can stand at the same
        // place.
        mix(o->activeSelf() ? 1.0f : 0.0f);
    }
    return h;
}

TEST(RunDeterminism, TheSameSeedGivesTheSameRun) {
    const std::uint64_t first = runHash(7);
    EXPECT_EQ(runHash(7), first);
    // Guards the check above: a hash that did not depend on the random draws would pass it for
    // every seed.
    EXPECT_NE(runHash(8), first);
}

}  // namespace
}  // namespace dd
