// A power-up item: bobs up and down from the height it was spawned at, with the same phase as
// every other item; the layer moves it sideways.
#pragma once

#include "platform/Math.h"
#include "platform/scene/Component.h"

namespace dd {

class Powerup : public Component {
    DD_COMPONENT(Powerup)
  public:
    float verticalSpeed = 0.0f;     // radians per second
    float verticalDistance = 0.0f;  // world units

    void onActivate() override;
    void onFrame() override;

    // Nothing in the game calls this, so items keep bobbing while the run is paused.
    void SetPauseState(bool newState) { paused = newState; }

    void describe(Describer& d) override;

    float OriginalPos() const { return originalPos; }
    bool Paused() const { return paused; }

  private:
    float offset = 0.0f;
    float originalPos = 0.0f;
    Vec3 nextPos{};
    bool paused = false;
};

}  // namespace dd
