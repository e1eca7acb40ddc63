// The power-up user: carries out extra speed, the shield and the sonic blast when the interface
// spends them, fires the blast that clears the way on a revive, and remembers any use in a run.
#pragma once

#include "platform/scene/Component.h"
#include "platform/sequence/Sequence.h"

namespace dd {

class LevelGenerator;
class PlayerManager;
class SonicBlast;

class PowerupManager : public Component {
    DD_COMPONENT(PowerupManager)
  public:
    // Set in the scene.
    LevelGenerator* levelGenerator = nullptr;
    PlayerManager* playerManager = nullptr;
    dd::SonicBlast* sonicBlast = nullptr;
    float extraSpeedFactor = 0.0f;  // the run's speed multiplier while extra speed lasts
    float extraSpeedLength = 0.0f;  // seconds of unpaused time

    void onStart() override;

    bool CanUsePowerup() const;
    void ExtraSpeed();
    void Shield();
    void SonicBlast();
    void Revive();
    // Whether a power-up was used in this run (the missions without power-ups ask). Virtual so
    // that the missions' tests can answer it.
    virtual bool PowerupUsed() const;
    // Virtual so that the run's tests can override it to watch the calls.
    virtual void SetPauseState(bool state);
    void Reset();

    bool Paused() const { return paused; }

    void describe(Describer& d) override;

  private:
    Sequence ExtraSpeedEffect();

    bool powerupUsed = false;
    bool paused = false;
};

}  // namespace dd
