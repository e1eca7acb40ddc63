// The heart the vehicle has left when its two heart icons are gone: the last heart stands alone
// in the heart display, shown while the vehicle has at least one heart, so the display shows
// one icon for each heart (three at the start of a run, none once the vehicle is lost).
#pragma once

#include "platform/scene/Component.h"

namespace dd {

class Object;
class PlayerManager;

class HeartCount : public Component {
    DD_COMPONENT(HeartCount)
  public:
    PlayerManager* playerManager = nullptr;
    Object* lastHeart = nullptr;

    void onFrame() override;
    void describe(Describer& d) override;
};

}  // namespace dd
