// The vehicle's pointer receiver. Steering polls "Fire1" in the physics step, so a press or a
// release that reaches this receiver changes nothing.
#pragma once

#include "platform/scene/Component.h"

namespace dd {

class PlayerManager;

class InputManager : public Component {
    DD_COMPONENT(InputManager)
  public:
    PlayerManager* playerManager = nullptr;

    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;

    void describe(Describer& d) override;
};

}  // namespace dd
