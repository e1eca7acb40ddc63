// The power-up user. Its pause switch holds the extra-speed timer and the shield recovery once
// those exist; until then it does nothing.
#include "powerups/PowerupManager.h"

#include "platform/files/Describe.h"

namespace dd {

void PowerupManager::SetPauseState(bool state) {
    (void)state;  // Holding the power-up timers comes with the power-ups themselves.
}

bool PowerupManager::PowerupUsed() const {
    return powerupUsed;  // Set by the power-ups themselves, which come later.
}

void PowerupManager::describe(Describer& d) {
    Component::describe(d);
}

}  // namespace dd
