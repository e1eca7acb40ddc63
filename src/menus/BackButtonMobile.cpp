// The back key's way home from the shop and other scenes: no wait and no advert.
#include "menus/BackButtonMobile.h"

#include "platform/files/Describe.h"
#include "platform/scene/World.h"

namespace dd {

void BackButtonMobile::onFrame() {
    if (world().input.backReleased() && !_checkPauseGame) {
        world().loadScene("Menu");
    }
}

void BackButtonMobile::describe(Describer& d) {
    Component::describe(d);
    d.field("_checkPauseGame", _checkPauseGame);
}

}  // namespace dd
