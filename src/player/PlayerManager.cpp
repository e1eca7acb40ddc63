// The player's vehicle controller. The bodies of these operations belong to the player's own
// work (movement, contacts, revive and reset); until then each one does nothing.
#include "player/PlayerManager.h"

#include "platform/files/Describe.h"

namespace dd {

void PlayerManager::EnableSubmarine() {
    // Steering and readiness come with the player's movement.
}

void PlayerManager::Revive() {
    // Coming back with one heart comes with the player's revive.
}

void PlayerManager::SetPauseState(bool state) {
    (void)state;  // Freezing the vehicle comes with the player's movement.
}

void PlayerManager::Reset() {
    // Returning to the waiting state comes with the player's reset.
}

void PlayerManager::describe(Describer& d) {
    Component::describe(d);
}

}  // namespace dd
