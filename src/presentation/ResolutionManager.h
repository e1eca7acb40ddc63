// Screen fitting: stretches a scene's horizontal layout to the window's aspect once, when the
// scene starts. Laid out for an aspect of 1.28, a scene is stretched by aspect / 1.28.
//
// At start: scaleFactor = window aspect / 1.28 (no threshold, no clamping); every node of toScale
// gets its local x scale multiplied by it, every node of toReposition its world x position
// (about the world origin); the sand renderer's texture tiling becomes (scaleFactor, 1). The
// screen then keeps that aspect (Screen::fittedAspect): a later change of the window letterboxes
// the picture instead of fitting again, and the next scene that fits takes the new aspect.
#pragma once

#include <vector>

#include "platform/scene/Component.h"

namespace dd {

class SpriteRenderer;

class ResolutionManager : public Component {
    DD_COMPONENT(ResolutionManager)
  public:
    static constexpr float kDesignAspect = 1.28f;

    ~ResolutionManager() override;

    std::vector<Node*> toScale;       // null entries are skipped
    std::vector<Node*> toReposition;  // null entries are skipped
    SpriteRenderer* sand = nullptr;

    float ScaleFactor() const { return scaleFactor; }

    void onStart() override;
    void describe(Describer& d) override;

  private:
    float scaleFactor = 1.0f;
    float fitted_ = 0.0f;  // the aspect this manager fitted the screen to, 0 before its start
};

}  // namespace dd
