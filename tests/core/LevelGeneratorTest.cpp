// Tests of the level generator: speed growth and distance, what a paused frame does, the crash
// slow-down and its crash events, the revive ramp, extra speed, the start and reset of all layers.
#include "core/LevelGenerator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RunScene.h"
#include "platform/Log.h"
#include "platform/files/Describe.h"

namespace dd {
namespace {

using runtest::RunScene;

// A frame time that is exact in binary: sums of it are exact, so the frame in which a ramp ends
// is known. With a speedIncreaseRate of 0.5, 64 frames give a multiplier of exactly 1.5.
constexpr float kExactFrame = 1.0f / 64.0f;

TEST(LevelGenerator, GrowsTheMultiplierAndTheDistanceEveryRunningFrame) {
    RunScene s(0.05f);
    s.start();
    s.generator->StartToGenerate();
    const int frames = 20 * 60;
    s.step(frames);

    // Each frame grows the multiplier first and then covers distance at the grown multiplier:
    // 10 * dt * (1 + rate * i * dt) for frame i = 1..N. Covering before growing would come out
    // about 0.33 lower, well outside the tolerance.
    double dt = TestWorld::kFrame;
    double expected = 0.0;
    for (int i = 1; i <= frames; ++i) {
        expected += 10.0 * dt * (1.0 + 0.05 * i * dt);
    }
    EXPECT_NEAR(s.generator->SpeedMultiplier(), 2.0f, 1e-4f);
    EXPECT_NEAR(s.generator->distance, 300.0f, 0.5f);
    EXPECT_NEAR(s.generator->distance, expected, 0.05);

    float m = s.generator->SpeedMultiplier();
    for (const MovingLayer* layer : s.obstacles) {
        EXPECT_EQ(layer->SpeedMultiplier(), m);
    }
    EXPECT_EQ(s.torpedoes->SpeedMultiplier(), m);
    EXPECT_EQ(s.items->SpeedMultiplier(), m);

    // One report to the interface and one distance event per frame, with the truncated distance.
    int d = s.generator->CurrentDistance();
    ASSERT_EQ(s.gui->shownDistances.size(), static_cast<std::size_t>(frames));
    ASSERT_EQ(s.missions->distanceEvents.size(), static_cast<std::size_t>(frames));
    EXPECT_EQ(s.gui->shownDistances.back(), d);
    EXPECT_EQ(s.missions->distanceEvents.back(), d);
}

TEST(LevelGenerator, PushesTheMultiplierToBackgroundsAndEffects) {
    RunScene s(0.05f);
    s.start();
    s.generator->StartToGenerate();
    s.step(120);
    s.generator->AddCoinParticle(Vec2{1.0f, 2.0f});
    float effectX = s.particles->ActiveElements().front()->position().x;
    float offset = s.backgroundRenderer->textureOffset.x;

    s.step(1);

    // Both move by their own speed times the multiplier of this frame.
    float m = s.generator->SpeedMultiplier();
    ASSERT_GT(m, 1.05f);
    EXPECT_NEAR(s.particles->ActiveElements().front()->position().x - effectX,
                -RunScene::kEffectSpeed * m * TestWorld::kFrame, 1e-5f);
    EXPECT_NEAR(s.backgroundRenderer->textureOffset.x - offset,
                RunScene::kBackgroundSpeed * m * TestWorld::kFrame, 1e-6f);
}

TEST(LevelGenerator, EffectForwardersPlayTheirOwnEffectAtThePoint) {
    struct Case {
        void (LevelGenerator::*add)(Vec2);
        const char* effect;
    };
    for (Case c : {Case{&LevelGenerator::AddCoinParticle, "CoinParticle"},
                   Case{&LevelGenerator::AddExplosionParticle, "ExplosionParticle"}}) {
        SCOPED_TRACE(c.effect);
        RunScene s;
        s.start();
        (s.generator->*c.add)(Vec2{-3.0f, 2.5f});
        ASSERT_EQ(s.particles->ActiveElements().size(), 1u);
        EXPECT_EQ(s.particles->ActiveElements().front()->object().name, c.effect);
        EXPECT_EQ(s.particles->ActiveElements().front()->position(), Vec3(-3.0f, 2.5f, 0.0f));
    }
}

struct PausedCase {
    const char* name;
    std::function<void(RunScene&)> setUp;
};

TEST(LevelGenerator, APausedFrameChangesNothingAndReportsNothing) {
    const std::vector<PausedCase> cases = {
        {"waiting for the first run", [](RunScene&) {}},
        // Paused away from the frames where a layer's beat or warning ends: a beat whose progress
        // is already complete still ends in its next step, paused or not.
        {"paused while running",
         [](RunScene& s) {
             s.generator->StartToGenerate();
             s.step(100);
             s.generator->SetPauseState(true);
         }},
        {"paused during the crash slow-down",
         [](RunScene& s) {
             s.generator->StartToGenerate();
             s.step(100);
             s.generator->StopGeneration(2.0f);
             s.step(30);
             s.generator->SetPauseState(true);
         }},
    };
    for (const PausedCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunScene s(0.05f);
        s.start();
        c.setUp(s);
        float distance = s.generator->distance;
        float multiplier = s.generator->SpeedMultiplier();
        std::vector<Vec3> positions = s.positions();
        std::size_t reports = s.missions->distanceEvents.size();
        std::size_t shown = s.gui->shownDistances.size();
        std::size_t calls = s.journal.calls.size();

        s.step(180);

        EXPECT_TRUE(s.generator->Paused());
        EXPECT_EQ(s.generator->distance, distance);
        EXPECT_EQ(s.generator->SpeedMultiplier(), multiplier);
        EXPECT_EQ(s.positions(), positions);
        EXPECT_EQ(s.missions->distanceEvents.size(), reports);
        EXPECT_EQ(s.gui->shownDistances.size(), shown);
        // Not even the slow-down's crash event: the ramp holds while paused.
        EXPECT_EQ(s.journal.calls.size(), calls);
    }
}

TEST(LevelGenerator, StopGenerationRampsToZeroThenSendsOneCrashEvent) {
    RunScene s(0.5f);
    s.start();
    s.generator->StartToGenerate();
    s.step(64, kExactFrame);
    ASSERT_EQ(s.generator->SpeedMultiplier(), 1.5f);
    float distanceAtStop = s.generator->distance;

    s.generator->StopGeneration(2.0f);

    EXPECT_FALSE(s.generator->CanModifySpeed());
    EXPECT_EQ(s.generator->LastSpeedMultiplier(), 1.5f);
    EXPECT_FALSE(s.torpedoes->CanSpawn());
    EXPECT_FALSE(s.items->CanSpawn());

    // The ramp's first step ran inside the call, so 127 more frames bring it to 2 seconds' worth.
    s.step(126, kExactFrame);
    EXPECT_GT(s.generator->SpeedMultiplier(), 0.0f);
    s.step(1, kExactFrame);
    EXPECT_EQ(s.generator->SpeedMultiplier(), 0.0f);
    EXPECT_TRUE(s.journal.named("Missions.CrashEvent").empty());

    s.step(1, kExactFrame);
    auto crashes = s.journal.named("Missions.CrashEvent");
    ASSERT_EQ(crashes.size(), 1u);
    EXPECT_EQ(crashes[0].number, truncToInt(s.generator->distance));
    EXPECT_EQ(crashes[0].distance, s.generator->distance);
    EXPECT_GT(crashes[0].number, truncToInt(distanceAtStop));

    // The torpedo and power-up layers keep the speed of the crash; the others stand still.
    EXPECT_EQ(s.torpedoes->SpeedMultiplier(), 1.5f);
    EXPECT_EQ(s.items->SpeedMultiplier(), 1.5f);
    EXPECT_EQ(s.obstacles[0]->SpeedMultiplier(), 0.0f);

    // Standing still, the distance does not grow but is still reported every frame.
    float standing = s.generator->distance;
    std::size_t reports = s.missions->distanceEvents.size();
    s.step(60, kExactFrame);
    EXPECT_EQ(s.generator->distance, standing);
    EXPECT_EQ(s.missions->distanceEvents.size(), reports + 60);
    EXPECT_EQ(s.missions->distanceEvents.back(), truncToInt(standing));
    EXPECT_EQ(s.journal.named("Missions.CrashEvent").size(), 1u);
}

TEST(LevelGenerator, ASlowDownOfNoTimeStopsTheRunAtTheFirstFrameThatMoves) {
    // A frame of 0 s before it: no time has passed in the ramp's first step, which is no
    // progress rather than 0 times an infinite rate (a multiplier of NaN for the rest of the run).
    RunScene s(0.5f);
    s.start();
    s.generator->StartToGenerate();
    s.step(64, kExactFrame);
    s.step(1, 0.0f);

    s.generator->StopGeneration(0.0f);
    EXPECT_EQ(s.generator->SpeedMultiplier(), 1.5f);
    s.step(1, kExactFrame);
    EXPECT_EQ(s.generator->SpeedMultiplier(), 0.0f);
    s.step(1, kExactFrame);
    auto crashes = s.journal.named("Missions.CrashEvent");
    ASSERT_EQ(crashes.size(), 1u);
    EXPECT_EQ(crashes[0].number, truncToInt(s.generator->distance));
    s.step(10, kExactFrame);
    EXPECT_EQ(s.generator->SpeedMultiplier(), 0.0f);
}

TEST(LevelGenerator, ASecondStopRecordsTheReducedMultiplierAndSendsItsOwnCrashEvent) {
    RunScene s(0.5f);
    s.start();
    s.generator->StartToGenerate();
    s.step(128, kExactFrame);
    ASSERT_EQ(s.generator->SpeedMultiplier(), 2.0f);

    s.generator->StopGeneration(2.0f);
    s.step(32, kExactFrame);
    float reduced = s.generator->SpeedMultiplier();
    ASSERT_LT(reduced, 2.0f);
    s.generator->StopGeneration(2.0f);
    EXPECT_EQ(s.generator->LastSpeedMultiplier(), reduced);

    // The first ramp ends 128 frames after its call and the second 128 frames after its own.
    s.step(96, kExactFrame);
    EXPECT_EQ(s.journal.named("Missions.CrashEvent").size(), 1u);
    s.step(32, kExactFrame);
    auto crashes = s.journal.named("Missions.CrashEvent");
    ASSERT_EQ(crashes.size(), 2u);
    for (const auto& crash : crashes) {
        EXPECT_EQ(crash.number, truncToInt(crash.distance));
    }
    EXPECT_LT(crashes[0].distance, crashes[1].distance);
    EXPECT_EQ(s.generator->SpeedMultiplier(), 0.0f);

    s.generator->ContinueGeneration();
    s.step(60, kExactFrame);
    EXPECT_EQ(s.generator->SpeedMultiplier(), reduced);
}

TEST(LevelGenerator, ContinueGenerationRestoresTheCrashMultiplierAndHoldsIt) {
    RunScene s(0.5f);
    s.start();
    s.generator->StartToGenerate();
    s.step(128, kExactFrame);
    ASSERT_EQ(s.generator->SpeedMultiplier(), 2.0f);
    s.generator->StopGeneration(2.0f);
    s.step(130, kExactFrame);
    ASSERT_EQ(s.generator->SpeedMultiplier(), 0.0f);

    s.generator->ContinueGeneration();
    EXPECT_TRUE(s.torpedoes->CanSpawn());
    EXPECT_TRUE(s.items->CanSpawn());

    // 0.5 seconds is 32 frames, the first of them inside the call.
    s.step(30, kExactFrame);
    EXPECT_LT(s.generator->SpeedMultiplier(), 2.0f);
    EXPECT_GT(s.generator->SpeedMultiplier(), 1.8f);
    s.step(1, kExactFrame);
    EXPECT_EQ(s.generator->SpeedMultiplier(), 2.0f);

    // No growth after a revive, and a ramp up is no crash.
    s.step(640, kExactFrame);
    EXPECT_EQ(s.generator->SpeedMultiplier(), 2.0f);
    EXPECT_FALSE(s.generator->CanModifySpeed());
    EXPECT_EQ(s.journal.named("Missions.CrashEvent").size(), 1u);
}

TEST(LevelGenerator, AReviveResumesAtTheRecordedPaceUnlessTheWorldStoodStillOrCrawled) {
    // A second stop mid-ramp records what was left of the multiplier, and the revive ramps back
    // to that. One that comes at the very end of the slow-down, or after it (at 0), recorded a
    // world that crawls or stands still, and with no speed-up after a revive it would stay that
    // way for good: below a quarter of the start pace a revive resumes at the start pace, 1.
    struct Case {
        const char* name;
        float rate;                  // speed increase per second, from 1 at the start
        int framesBeforeSecondStop;  // after the first stop, made after 128 frames of 1/64 s
        // What the second stop records: the ramp's progress grows by 1/128 a frame, the first
        // of them inside the call.
        float recorded;
        float resumed;
    };
    const Case cases[] = {
        {"mid-ramp from 2", 0.5f, 31, 1.5f, 1.5f},
        {"mid-ramp from 1, about 0.73", 0.0f, 34, 0.7265625f, 0.7265625f},
        {"a quarter of the start pace", 0.0f, 95, 0.25f, 0.25f},
        {"crawling", 0.0f, 99, 0.21875f, 1.0f},
        {"near the end of the ramp from 2", 0.5f, 120, 0.109375f, 1.0f},
        {"after the slow-down", 0.5f, 200, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunScene s(c.rate);
        s.start();
        s.generator->StartToGenerate();
        s.step(128, kExactFrame);
        s.generator->StopGeneration(2.0f);
        s.step(c.framesBeforeSecondStop, kExactFrame);
        s.generator->StopGeneration(2.0f);
        EXPECT_EQ(s.generator->LastSpeedMultiplier(), c.recorded);
        s.step(200, kExactFrame);
        ASSERT_EQ(s.generator->SpeedMultiplier(), 0.0f);

        s.generator->ContinueGeneration();
        s.step(60, kExactFrame);
        EXPECT_EQ(s.generator->SpeedMultiplier(), c.resumed);
        const float before = s.generator->distance;
        s.step(64, kExactFrame);
        EXPECT_NEAR(s.generator->distance - before, c.resumed * 10.0f, 1e-3f);
    }
}

TEST(LevelGenerator, AReviveEndsTheSlowDownsStillUnderWay) {
    // Hits while dead stop the run again and again; the revive comes before the last of those
    // slow-downs is over, and the revived run must not be pulled back to a standstill.
    RunScene s(0.5f);
    s.start();
    s.generator->StartToGenerate();
    s.step(128, kExactFrame);
    s.generator->StopGeneration(2.0f);
    s.step(128, kExactFrame);
    s.generator->StopGeneration(2.0f);  // at 0: records 0
    s.step(64, kExactFrame);
    s.generator->StopGeneration(2.0f);
    s.step(16, kExactFrame);
    ASSERT_EQ(s.generator->SpeedMultiplier(), 0.0f);

    s.generator->ContinueGeneration();
    s.step(160, kExactFrame);  // past the end of the last slow-down
    EXPECT_EQ(s.generator->SpeedMultiplier(), 1.0f);
    EXPECT_GT(s.generator->distance, 0.0f);
    const float before = s.generator->distance;
    s.step(64, kExactFrame);
    EXPECT_FLOAT_EQ(s.generator->distance - before, 10.0f);
}

TEST(LevelGenerator, ExtraSpeedReplacesTheMultiplierAndItsEndRestoresIt) {
    RunScene s(0.05f);
    s.start();
    s.generator->StartToGenerate();
    s.step(8 * 60);
    float before = s.generator->SpeedMultiplier();
    ASSERT_NEAR(before, 1.4f, 1e-3f);

    s.generator->StartExtraSpeed(3.0f);
    EXPECT_EQ(s.generator->SpeedMultiplier(), 3.0f);
    EXPECT_EQ(s.generator->LastSpeedMultiplier(), before);
    EXPECT_EQ(s.torpedoes->SpeedMultiplier(), 3.0f);
    EXPECT_EQ(s.items->SpeedMultiplier(), 3.0f);

    float distance = s.generator->distance;
    s.step(5 * 60);
    EXPECT_EQ(s.generator->SpeedMultiplier(), 3.0f);
    EXPECT_EQ(s.obstacles[1]->SpeedMultiplier(), 3.0f);
    EXPECT_NEAR(s.generator->distance - distance, 150.0f, 0.05f);

    s.generator->EndExtraSpeed();
    EXPECT_EQ(s.generator->SpeedMultiplier(), before);
    EXPECT_TRUE(s.generator->CanModifySpeed());
    s.step(1);
    EXPECT_FLOAT_EQ(s.generator->SpeedMultiplier(), before + 0.05f * TestWorld::kFrame);
    EXPECT_EQ(s.torpedoes->SpeedMultiplier(), s.generator->SpeedMultiplier());
}

TEST(LevelGenerator, StartToGenerateHidesTheStartControlStartsEveryLayerAndSlidesTheHangar) {
    RunScene s(0.0f);
    s.start();
    s.generator->AddCoinParticle(Vec2{0.0f, 0.0f});
    ASSERT_TRUE(s.playTriggerer->activeSelf());

    s.generator->StartToGenerate();

    EXPECT_FALSE(s.playTriggerer->activeSelf());
    EXPECT_FALSE(s.generator->Paused());
    EXPECT_TRUE(s.generator->CanModifySpeed());
    for (const MovingLayer* layer : s.obstacles) {
        EXPECT_FALSE(layer->Paused());
    }
    EXPECT_FALSE(s.torpedoes->Paused());
    EXPECT_FALSE(s.items->Paused());
    // The start position is taken before the slide, whose first step has already run: the
    // generator was unpaused first.
    EXPECT_EQ(s.generator->HangarStartPosX(), RunScene::kHangarX);
    EXPECT_NEAR(s.hangar->node.position().x,
                RunScene::kHangarX + (-30.0f - RunScene::kHangarX) * TestWorld::kFrame / 4.75f,
                1e-5f);

    float effectX = s.particles->ActiveElements().front()->position().x;
    s.step(1);
    EXPECT_LT(s.particles->ActiveElements().front()->position().x, effectX);
    EXPECT_GT(s.backgroundRenderer->textureOffset.x, 0.0f);

    // Every obstacle layer spawns once its first delay is over.
    s.step(40);
    for (const MovingLayer* layer : s.obstacles) {
        EXPECT_EQ(layer->ActiveElements().size(), 1u);
    }

    // At a multiplier of 1 the slide takes 4.75 seconds (285 frames, one of them inside the call)
    // and ends exactly at -30.
    s.step(280 - 41);
    EXPECT_GT(s.hangar->node.position().x, -30.0f);
    s.step(12);
    EXPECT_EQ(s.hangar->node.position(), Vec3(-30.0f, RunScene::kHangarY, 0.0f));
    EXPECT_EQ(s.generator->runningSequences(), 0u);
}

TEST(LevelGenerator, TheHangarSlidesFasterTheHigherTheMultiplier) {
    // The slide takes 4.75 s at a multiplier of 1 (the previous test); an extra speed at once
    // after the start holds the multiplier for the rest of it.
    struct Case {
        float multiplier;
        float seconds;  // until the hangar stands at -30
    };
    for (Case c : {Case{2.0f, 4.75f / 2.0f}, Case{4.0f, 4.75f / 4.0f}, Case{0.5f, 4.75f * 2.0f}}) {
        SCOPED_TRACE(c.multiplier);
        RunScene s(0.0f);
        s.start();
        s.generator->StartToGenerate();
        s.generator->StartExtraSpeed(c.multiplier);
        int frames = 0;
        while (s.hangar->node.position().x > -30.0f && frames < 1200) {
            s.step(1);
            ++frames;
        }
        EXPECT_NEAR(static_cast<float>(frames) * TestWorld::kFrame, c.seconds,
                    2.0f * TestWorld::kFrame);
        EXPECT_EQ(s.hangar->node.position(), Vec3(-30.0f, RunScene::kHangarY, 0.0f));
    }

    // At a standstill it does not move at all.
    RunScene s(0.0f);
    s.start();
    s.generator->StartToGenerate();
    s.generator->StartExtraSpeed(0.0f);
    float x = s.hangar->node.position().x;
    s.step(600);
    EXPECT_EQ(s.hangar->node.position().x, x);
}

TEST(LevelGenerator, ResetStopsTheHangarSlideAndTheRampAndReturnsToWaiting) {
    RunScene s(0.05f);
    s.start();
    s.generator->StartToGenerate();
    s.step(120);
    s.generator->StopGeneration(2.0f);
    float last = s.generator->LastSpeedMultiplier();
    s.step(15);
    float x = s.hangar->node.position().x;
    ASSERT_LT(x, RunScene::kHangarX);
    ASSERT_GT(x, -30.0f);
    ASSERT_GT(s.activeObstacles(), 0u);

    s.generator->Reset();

    EXPECT_EQ(s.hangar->node.position(), Vec3(RunScene::kHangarX, RunScene::kHangarY, 0.0f));
    EXPECT_EQ(s.generator->runningSequences(), 0u);
    EXPECT_TRUE(s.generator->Paused());
    EXPECT_FALSE(s.generator->CanModifySpeed());
    EXPECT_EQ(s.generator->SpeedMultiplier(), 1.0f);
    EXPECT_EQ(s.generator->distance, 0.0f);
    EXPECT_EQ(s.generator->LastSpeedMultiplier(), last);
    EXPECT_TRUE(s.playTriggerer->activeSelf());
    EXPECT_EQ(s.activeObstacles(), 0u);
    for (const MovingLayer* layer : s.obstacles) {
        EXPECT_TRUE(layer->Paused());
    }
    EXPECT_TRUE(s.torpedoes->Paused());
    EXPECT_TRUE(s.items->Paused());
    EXPECT_TRUE(s.torpedoes->CanSpawn());
    EXPECT_TRUE(s.items->CanSpawn());

    // Nothing of the stopped run goes on: the hangar stays, the ramp sends no crash event.
    s.step(240);
    EXPECT_EQ(s.hangar->node.position(), Vec3(RunScene::kHangarX, RunScene::kHangarY, 0.0f));
    EXPECT_EQ(s.generator->SpeedMultiplier(), 1.0f);
    EXPECT_TRUE(s.journal.named("Missions.CrashEvent").empty());
}

TEST(LevelGenerator, ShowsAndReportsTheDistanceTruncated) {
    struct Case {
        float distance;
        int shown;
    };
    for (Case c : {Case{99.99f, 99}, Case{123.9f, 123}, Case{0.5f, 0}, Case{300.0f, 300}}) {
        SCOPED_TRACE(c.distance);
        RunScene s(0.05f);
        s.start();
        s.generator->StartToGenerate();
        s.generator->StopGeneration(2.0f);
        s.step(150);
        ASSERT_EQ(s.generator->SpeedMultiplier(), 0.0f);

        s.generator->distance = c.distance;
        s.step(1);
        EXPECT_EQ(s.generator->CurrentDistance(), c.shown);
        EXPECT_EQ(s.gui->shownDistances.back(), c.shown);
        EXPECT_EQ(s.missions->distanceEvents.back(), c.shown);
    }
}

TEST(LevelGenerator, SceneFieldsAndUnsetReferences) {
    TestWorld tw;
    auto& generator = tw.object("LevelGenerator").add<LevelGenerator>();
    std::vector<std::string> names;
    for (const FieldInfo& f : fieldsOf(generator)) {
        names.push_back(f.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"enabled", "guiManager", "missionManager",
                                               "movingLayers", "scrollingLayers", "torpedoLayer",
                                               "powerupLayer", "particleLayer", "hangar",
                                               "playTriggerer", "speedIncreaseRate", "distance"}));

    // A scene that leaves a reference unset is told so by name when the generator starts.
    Log::clear();
    tw.wake();
    tw.step(1);
    EXPECT_TRUE(Log::contains("'hangar' is not set"));
    EXPECT_TRUE(Log::contains("'particleLayer' is not set"));
}

}  // namespace
}  // namespace dd
