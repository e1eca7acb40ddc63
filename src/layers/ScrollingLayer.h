// A scrolling background: slides the texture offset of one renderer's material at the run's
// pace instead of moving the drawing, wrapping the offset back into range.
#pragma once

#include "platform/Math.h"
#include "platform/scene/Component.h"

namespace dd {

class SpriteRenderer;

class ScrollingLayer : public Component {
    DD_COMPONENT(ScrollingLayer)
  public:
    SpriteRenderer* mainRenderer = nullptr;
    float startingSpeed = 0.0f;
    // Stands still for a player who asked for reduced motion (the sea behind the run); the floor
    // the run rides along keeps moving, so the pace still shows.
    bool stillWithReducedMotion = true;

    void onStart() override;
    void onFrame() override;

    void SetPauseState(bool state);
    void UpdateSpeedMultiplier(float n);

    void describe(Describer& d) override;

  private:
    float speedMultiplier = 1.0f;
    bool paused = true;
    Vec2 offset{};
};

}  // namespace dd
