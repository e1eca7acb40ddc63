// The card a window too narrow to play in shows: held upright (narrower than `minAspect`, width
// over height), the card covers the scene and a run being played pauses the way the pause
// button pauses it. Turned back, the card goes and the paused run waits on its pause menu.
#pragma once

#include "platform/scene/Component.h"

namespace dd {

class GUIManager;
class Object;

class TurnDeviceCard : public Component {
    DD_COMPONENT(TurnDeviceCard)
  public:
    // The narrowest window the game is laid out for: 4:3 plays; a square or upright one does not.
    static constexpr float kMinAspect = 1.2f;

    Object* card = nullptr;
    GUIManager* gui = nullptr;  // the scene's interface, when it has one
    float minAspect = kMinAspect;

    void onFrame() override;
    void describe(Describer& d) override;

    // Whether a window of this size is too narrow to play in.
    static bool tooNarrow(int width, int height, float minAspect = kMinAspect);
};

}  // namespace dd
