// Shows the turn-your-device card while the window is too narrow, and pauses the run behind it.
#include "presentation/TurnDeviceCard.h"

#include "platform/files/Describe.h"
#include "platform/scene/Object.h"
#include "platform/scene/World.h"
#include "powerups/PowerupManager.h"
#include "ui/GUIManager.h"

namespace dd {

bool TurnDeviceCard::tooNarrow(int width, int height, float minAspect) {
    return width > 0 && height > 0 &&
           static_cast<float>(width) < minAspect * static_cast<float>(height);
}

void TurnDeviceCard::onFrame() {
    const Screen& screen = world().screen;
    const bool narrow = tooNarrow(screen.width, screen.height, minAspect);
    if (card != nullptr && card->activeSelf() != narrow) {
        card->setActive(narrow);
    }
    // A pause is refused while extra speed lasts: it is asked for again every frame until the
    // run can pause, so nothing is played unseen behind the card for longer than that.
    if (narrow && gui != nullptr && gui->isLive() &&
        (gui->powerupManager == nullptr || gui->powerupManager->CanUsePowerup())) {
        gui->onFocusLost();
    }
}

void TurnDeviceCard::describe(Describer& d) {
    Component::describe(d);
    d.field("card", card);
    d.field("gui", gui);
    d.field("minAspect", minAspect);
}

}  // namespace dd
