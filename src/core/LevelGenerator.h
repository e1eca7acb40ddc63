// The pace of a run: the distance travelled and the speed multiplier, pushed to every spawn layer
// each frame, with the start, pause, crash slow-down, revive, extra speed and reset of all layers.
#pragma once

#include <vector>

#include "platform/Math.h"
#include "platform/scene/Component.h"
#include "platform/sequence/Sequence.h"

namespace dd {

class GUIManager;
class MissionManager;
class MovingLayer;
class Object;
class ParticleLayer;
class PowerupLayer;
class ScrollingLayer;
class TorpedoLayer;

class LevelGenerator : public Component {
    DD_COMPONENT(LevelGenerator)
  public:
    // Set in the scene.
    GUIManager* guiManager = nullptr;
    MissionManager* missionManager = nullptr;
    // The obstacle layers; the torpedo and power-up layers are driven apart from these.
    std::vector<MovingLayer*> movingLayers;
    std::vector<ScrollingLayer*> scrollingLayers;
    TorpedoLayer* torpedoLayer = nullptr;
    PowerupLayer* powerupLayer = nullptr;
    ParticleLayer* particleLayer = nullptr;
    Object* hangar = nullptr;
    Object* playTriggerer = nullptr;
    float speedIncreaseRate = 0.0f;
    // Metres a second at a multiplier of 1: the pace of the distance, which the layers' speeds
    // are measured against.
    static constexpr float kDistancePerSecond = 10.0f;
    // Distance of this run in distance units (metres on screen); the coordinator reads it.
    float distance = 0.0f;

    void onStart() override;
    void onFrame() override;

    void StartToGenerate();
    void StopGeneration(float time);
    void ContinueGeneration();
    void SetPauseState(bool state);
    void Reset();
    void StartExtraSpeed(float newSpeed);
    void EndExtraSpeed();
    int CurrentDistance() const;
    void AddCoinParticle(Vec2 contactPoint);
    void AddExplosionParticle(Vec2 contactPoint);

    void describe(Describer& d) override;

    // Read access for tests and tools.
    float SpeedMultiplier() const { return speedMultiplier; }
    float LastSpeedMultiplier() const { return lastSpeedMultiplier; }
    bool Paused() const { return paused; }
    bool CanModifySpeed() const { return canModifySpeed; }
    float HangarStartPosX() const { return hangarStartPosX; }

  private:
    Sequence MoveHangar(float x, float time);
    Sequence ChangeScrollingMultiplier(float v, float time);
    // Logs each reference the scene left unset; the operations assert on them.
    void ReportMissingReferences() const;

    float hangarStartPosX = 0.0f;
    float speedMultiplier = 1.0f;
    float lastSpeedMultiplier = 0.0f;
    bool paused = true;
    bool canModifySpeed = false;
};

}  // namespace dd
