// Shows the saved hoverboard skin on an object that carries the four hoverboard models; the skin
// last read is kept class-wide.
#pragma once

#include "platform/scene/Component.h"

namespace dd {

class CheckHoverboard : public Component {
    DD_COMPONENT(CheckHoverboard)
  public:
    Object* Hoverboard01 = nullptr;
    Object* Hoverboard02 = nullptr;
    Object* Hoverboard03 = nullptr;
    Object* Hoverboard04 = nullptr;

    // The hoverboard skin last read from "Skin Hoverboard ID".
    static inline int currentSkinHoverboardID = 0;

    void onStart() override;
    void ShowHoverboard();

    void describe(Describer& d) override;
};

// Puts the menus' class-wide fields back to their start-of-process values.
void resetMenuState();

}  // namespace dd
