// The generator's frame step, its start, pause, slow-down, revive, extra-speed and reset of the
// layers, and its two sequences: the hangar slide and the multiplier ramp.
#include "core/LevelGenerator.h"

#include <algorithm>
#include <cassert>

#include "core/Progress.h"
#include "layers/MovingLayer.h"
#include "layers/ParticleLayer.h"
#include "layers/PowerupLayer.h"
#include "layers/ScrollingLayer.h"
#include "layers/TorpedoLayer.h"
#include "missions/MissionManager.h"
#include "platform/Log.h"
#include "platform/files/Describe.h"
#include "platform/scene/Object.h"
#include "platform/scene/World.h"
#include "ui/GUIManager.h"

namespace dd {

namespace {
// Where the hangar slides to when a run begins, and how long that takes at a multiplier of 1.
constexpr float kHangarTargetX = -30.0f;
constexpr float kHangarMoveTime = 4.75f;
// A revive brings the multiplier back this quickly.
constexpr float kContinueRampTime = 0.5f;
// The multiplier of a run at its start.
constexpr float kStartMultiplier = 1.0f;
// Below this a revive would bring back a world that stands still or crawls: a quarter of the pace
// a run starts at, where an obstacle takes over 18 s to cross the screen and the run gains under
// 2.5 m a second. Such multipliers are only ever recorded by a second stop that came at the very
// end of a slow-down (or after it, at 0), and since the speed-up stays off after a revive, the
// world would stay that slow for the rest of the run; a revive from there resumes at the start
// pace instead. Every multiplier from a quarter up, also one a second stop recorded part-way
// through the slow-down (0.73, say), is a pace the run can be played at and resumes as recorded.
constexpr float kCrawlingMultiplier = 0.25f;
}  // namespace

void LevelGenerator::onStart() {
    ReportMissingReferences();
    speedMultiplier = kStartMultiplier;
    paused = true;
}

void LevelGenerator::ReportMissingReferences() const {
    const LogName name(object().name);
    auto check = [&name](const void* ref, const char* field) {
        if (ref == nullptr) {
            Log::error("LevelGenerator '%s': '%s' is not set in the scene", name.c_str(), field);
        }
    };
    check(guiManager, "guiManager");
    check(missionManager, "missionManager");
    check(torpedoLayer, "torpedoLayer");
    check(powerupLayer, "powerupLayer");
    check(particleLayer, "particleLayer");
    check(hangar, "hangar");
    check(playTriggerer, "playTriggerer");
    for (const MovingLayer* layer : movingLayers) {
        check(layer, "movingLayers entry");
    }
    for (const ScrollingLayer* layer : scrollingLayers) {
        check(layer, "scrollingLayers entry");
    }
}

// Runs every frame of a running scene, so it touches only fields and the layers' setters.
void LevelGenerator::onFrame() {
    if (paused) {
        return;
    }
    assert(torpedoLayer && powerupLayer && particleLayer && guiManager && missionManager);
    float dt = world().time.deltaTime();
    if (canModifySpeed) {
        speedMultiplier += speedIncreaseRate * dt;
        // The torpedo and power-up layers hear of the multiplier only here and from extra speed,
        // so during a slow-down their elements in flight keep the speed of the crash.
        powerupLayer->UpdateSpeedMultiplier(speedMultiplier);
        torpedoLayer->UpdateSpeedMultiplier(speedMultiplier);
    }
    distance += (speedMultiplier * kDistancePerSecond) * dt;
    for (MovingLayer* layer : movingLayers) {
        layer->UpdateSpeedMultiplier(speedMultiplier);
    }
    for (ScrollingLayer* layer : scrollingLayers) {
        layer->UpdateSpeedMultiplier(speedMultiplier);
    }
    particleLayer->UpdateSpeedMultiplier(speedMultiplier);
    int d = truncToInt(distance);
    guiManager->UpdateDistance(d);
    missionManager->DistanceEvent(d);
}

void LevelGenerator::StartToGenerate() {
    assert(torpedoLayer && powerupLayer && particleLayer && hangar && playTriggerer);
    // Unpaused first: the hangar slide's first step runs at once and must already move.
    paused = false;
    canModifySpeed = true;
    playTriggerer->setActive(false);
    for (MovingLayer* layer : movingLayers) {
        layer->StartGenerating();
    }
    for (ScrollingLayer* layer : scrollingLayers) {
        layer->SetPauseState(false);
    }
    torpedoLayer->StartGenerating();
    powerupLayer->StartGenerating();
    particleLayer->StartGenerating();
    hangarStartPosX = hangar->node.position().x;
    run(MoveHangar(kHangarTargetX, kHangarMoveTime), "MoveHangar");
}

void LevelGenerator::Reset() {
    assert(torpedoLayer && powerupLayer && particleLayer && hangar && playTriggerer);
    canModifySpeed = false;
    paused = true;
    speedMultiplier = kStartMultiplier;
    distance = 0.0f;
    // A hangar slide still under way and any multiplier ramp end where they stand.
    stopAllSequences();
    playTriggerer->setActive(true);
    for (MovingLayer* layer : movingLayers) {
        layer->Reset();
    }
    for (ScrollingLayer* layer : scrollingLayers) {
        layer->SetPauseState(true);
    }
    torpedoLayer->EnableSpawning(true);
    powerupLayer->EnableSpawning(true);
    torpedoLayer->Reset();
    powerupLayer->Reset();
    particleLayer->Reset();
    hangar->node.setPosition(Vec3{hangarStartPosX, hangar->node.position().y, 0.0f});
}

void LevelGenerator::StopGeneration(float time) {
    assert(torpedoLayer && powerupLayer);
    canModifySpeed = false;
    lastSpeedMultiplier = speedMultiplier;
    torpedoLayer->EnableSpawning(false);
    powerupLayer->EnableSpawning(false);
    run(ChangeScrollingMultiplier(0.0f, time), "ChangeScrollingMultiplier");
}

void LevelGenerator::ContinueGeneration() {
    assert(torpedoLayer && powerupLayer);
    torpedoLayer->EnableSpawning(true);
    powerupLayer->EnableSpawning(true);
    // The speed-up stays off after a revive: only the end of an extra speed or a new run turns
    // it back on. The run goes on at the multiplier recorded by the last stop, unless that world
    // stood still or crawled (a second stop that came once the slow-down was over recorded 0,
    // and a revive at 0 would leave the world standing still for good, with nothing coming and
    // no way to end the run).
    // A revive ends the crash: a slow-down still under way (each hit while dead starts one of
    // its own) would otherwise pull the revived run back to a standstill.
    stopSequences("ChangeScrollingMultiplier");
    const float resumeAt =
        lastSpeedMultiplier < kCrawlingMultiplier ? kStartMultiplier : lastSpeedMultiplier;
    run(ChangeScrollingMultiplier(resumeAt, kContinueRampTime), "ChangeScrollingMultiplier");
}

void LevelGenerator::SetPauseState(bool state) {
    assert(torpedoLayer && powerupLayer && particleLayer);
    paused = state;
    for (MovingLayer* layer : movingLayers) {
        layer->SetPauseState(state);
    }
    for (ScrollingLayer* layer : scrollingLayers) {
        layer->SetPauseState(state);
    }
    torpedoLayer->SetPauseState(state);
    powerupLayer->SetPauseState(state);
    particleLayer->SetPauseState(state);
}

void LevelGenerator::StartExtraSpeed(float newSpeed) {
    assert(torpedoLayer && powerupLayer);
    canModifySpeed = false;
    lastSpeedMultiplier = speedMultiplier;
    speedMultiplier = newSpeed;
    torpedoLayer->UpdateSpeedMultiplier(newSpeed);
    powerupLayer->UpdateSpeedMultiplier(newSpeed);
}

void LevelGenerator::EndExtraSpeed() {
    canModifySpeed = true;
    speedMultiplier = lastSpeedMultiplier;
}

int LevelGenerator::CurrentDistance() const {
    return truncToInt(distance);
}

void LevelGenerator::AddCoinParticle(Vec2 contactPoint) {
    assert(particleLayer);
    particleLayer->AddCoinParticle(contactPoint);
}

void LevelGenerator::AddExplosionParticle(Vec2 contactPoint) {
    assert(particleLayer);
    particleLayer->AddExplosion(contactPoint);
}

Sequence LevelGenerator::MoveHangar(float x, float time) {
    float p = 0.0f;
    float r = 1.0f / time;
    Vec3 start = hangar->node.position();
    Vec3 end{x, hangar->node.position().y, 0.0f};
    while (p < 1.0f) {
        if (!paused) {
            // Scaled by the multiplier: the faster the run, the sooner the hangar is gone.
            p = AddProgress(p, world().time.deltaTime(), r, speedMultiplier);
            hangar->node.setPosition(lerp(start, end, std::min(p, 1.0f)));
        }
        co_await nextFrame();
    }
}

Sequence LevelGenerator::ChangeScrollingMultiplier(float v, float time) {
    float p = 0.0f;
    float r = 1.0f / time;
    float s = speedMultiplier;
    while (p < 1.0f) {
        if (!paused) {
            p = AddProgress(p, world().time.deltaTime(), r);
            speedMultiplier = lerp(s, v, std::min(p, 1.0f));
        }
        co_await nextFrame();
    }
    // Only a slow-down to a standstill is a crash; the distance is the one reached by now.
    if (v == 0.0f) {
        assert(missionManager);
        missionManager->CrashEvent(truncToInt(distance));
    }
}

void LevelGenerator::describe(Describer& d) {
    Component::describe(d);
    d.field("guiManager", guiManager);
    d.field("missionManager", missionManager);
    d.field("movingLayers", movingLayers);
    d.field("scrollingLayers", scrollingLayers);
    d.field("torpedoLayer", torpedoLayer);
    d.field("powerupLayer", powerupLayer);
    d.field("particleLayer", particleLayer);
    d.field("hangar", hangar);
    d.field("playTriggerer", playTriggerer);
    d.field("speedIncreaseRate", speedIncreaseRate);
    d.field("distance", distance);
}

}  // namespace dd
