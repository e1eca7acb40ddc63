// The vehicle's answer to a hit, so that a player sees one: when a heart is lost a burst of
// debris flies off the vehicle itself (the run's own explosion plays where the obstacle stood)
// and for the second after it (its "Killed" flag) the vehicle blinks red (stays red, without
// blinking, for a player who asked for reduced motion); when the last heart
// goes (its "dead" flag) a larger burst plays once and the wreck darkens until it is revived or
// reset.
#pragma once

#include "platform/Math.h"
#include "platform/scene/Component.h"

namespace dd {

class Animator;
class ParticleEmitter;
class SpriteRenderer;

class HitFlash : public Component {
    DD_COMPONENT(HitFlash)
  public:
    // Set in the scene: the vehicle's look, the animator holding its flags, and the burst.
    SpriteRenderer* renderer = nullptr;
    Animator* animator = nullptr;
    ParticleEmitter* hitBurst = nullptr;        // may be absent
    ParticleEmitter* lastHeartBurst = nullptr;  // may be absent
    Color hitColor{1.0f, 0.35f, 0.25f, 1.0f};
    Color wreckColor{0.45f, 0.45f, 0.5f, 1.0f};
    float blinksPerSecond = 8.0f;

    void onStart() override;
    void onFrame() override;
    void describe(Describer& d) override;

  private:
    Color normal_{};
    bool wasDead_ = false;
    bool wasHit_ = false;
    float hitTime_ = 0.0f;
};

}  // namespace dd
