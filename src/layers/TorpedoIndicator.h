// A torpedo warning sign: bobs up and down from the height it had when it was shown, with the
// same phase as every other sign, until its torpedo is launched.
#pragma once

#include "platform/Math.h"
#include "platform/scene/Component.h"

namespace dd {

class TorpedoIndicator : public Component {
    DD_COMPONENT(TorpedoIndicator)
  public:
    float speed = 5.0f;     // radians per second
    float distance = 1.0f;  // world units

    void onActivate() override;
    void onFrame() override;

    // Nothing in the game calls this, so signs keep bobbing while the run is paused.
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
