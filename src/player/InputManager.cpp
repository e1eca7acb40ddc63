// The pointer receiver: it takes presses and releases and leaves steering to the physics step.
#include "player/InputManager.h"

#include "platform/files/Describe.h"
#include "player/PlayerManager.h"

namespace dd {

void InputManager::onPointerDown(const PointerEvent& event) {
    (void)event;
}

void InputManager::onPointerUp(const PointerEvent& event) {
    (void)event;
}

void InputManager::describe(Describer& d) {
    Component::describe(d);
    d.field("playerManager", playerManager);
}

}  // namespace dd
