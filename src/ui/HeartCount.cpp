// The last heart's icon follows the vehicle's live heart count every frame.
#include "ui/HeartCount.h"

#include "platform/files/Describe.h"
#include "platform/scene/Object.h"
#include "player/PlayerManager.h"

namespace dd {

void HeartCount::onFrame() {
    if (playerManager == nullptr || lastHeart == nullptr) {
        return;
    }
    const bool alive = playerManager->newheart >= 1;
    if (lastHeart->activeSelf() != alive) {
        lastHeart->setActive(alive);
    }
}

void HeartCount::describe(Describer& d) {
    Component::describe(d);
    d.field("playerManager", playerManager);
    d.field("lastHeart", lastHeart);
}

}  // namespace dd
