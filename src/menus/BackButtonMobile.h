// The back key in scenes other than the menu: released, it goes back to "Menu" at once, unless
// the scene set `_checkPauseGame`.
#pragma once

#include "platform/scene/Component.h"

namespace dd {

class BackButtonMobile : public Component {
    DD_COMPONENT(BackButtonMobile)
  public:
    // While true the back key is ignored here. Scene data; no code sets it.
    bool _checkPauseGame = false;

    void onFrame() override;
    void describe(Describer& d) override;
};

}  // namespace dd
