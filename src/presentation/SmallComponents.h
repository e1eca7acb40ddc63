// Three small scene components that apply what the scene gives them:
//   SetAnimationSpeed  - at start, sets `animator`'s playback speed to `animatorSpeed` (1 =
//   normal). SetRenderingLayer  - at start, puts the renderer of its own object in drawing layer
//                        `sortingLayer` (a name of DrawingLayers.h; a scene file naming another one
//                        does not load) at order `sortingOrder` (higher draws on top).
//   Follow             - every frame, moves its own object to the world position of `target`
//                        (all three axes); rotation and scale are not copied.
//   PriceWhileLocked   - every frame, shows `price` (a skin's price label) only while `button`
//                        shows `lockedSprite`: an owned skin has no price under it. The label
//                        keeps its text, which is what a purchase reads.
// A missing animator, renderer or target leaves things as they are.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace dd {

class Animator;
class Image;
class Object;

class SetAnimationSpeed : public Component {
    DD_COMPONENT(SetAnimationSpeed)
  public:
    Animator* animator = nullptr;
    float animatorSpeed = 1.0f;

    void onStart() override;
    void describe(Describer& d) override;
};

class SetRenderingLayer : public Component {
    DD_COMPONENT(SetRenderingLayer)
  public:
    std::string sortingLayer = "Default";
    int sortingOrder = 0;

    void onStart() override;
    void describe(Describer& d) override;
};

class Follow : public Component {
    DD_COMPONENT(Follow)
  public:
    Node* target = nullptr;

    void onFrame() override;
    void describe(Describer& d) override;
};

class PriceWhileLocked : public Component {
    DD_COMPONENT(PriceWhileLocked)
  public:
    Image* button = nullptr;
    Object* price = nullptr;
    std::string lockedSprite = "skin-locked";

    void onFrame() override;
    void describe(Describer& d) override;
};

}  // namespace dd
