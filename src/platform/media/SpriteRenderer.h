// A sprite drawer: which sprite, its colour, drawing layer and order, and the material's
// texture offset and tiling (scrolling backgrounds, the ground strip). Backends draw it.
#pragma once

#include <string>

#include "platform/Math.h"
#include "platform/scene/Component.h"

namespace dd {

class SpriteRenderer : public Component {
    DD_COMPONENT(SpriteRenderer)
  public:
    std::string sprite;
    Color color{};
    std::string sortingLayer = "Default";  // one of DrawingLayers.h
    int sortingOrder = 0;
    Vec2 size{1.0f, 1.0f};  // world units at scale 1
    Vec2 textureOffset{};
    Vec2 textureScale{1.0f, 1.0f};

    void describe(Describer& d) override;
};

}  // namespace dd
