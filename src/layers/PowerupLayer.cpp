// Power-up spawns: one random item from the pool per beat, on the start line at a random height,
// shown, touchable and with its trail on again.
#include "layers/PowerupLayer.h"

#include "platform/files/Describe.h"
#include "platform/scene/Object.h"
#include "platform/scene/World.h"

namespace dd {

void PowerupLayer::SpawnElement(bool inMiddle) {
    (void)inMiddle;
    if (!canSpawn) {
        return;
    }
    if (inactive.empty()) {
        PoolEmpty();
        return;
    }
    auto index =
        static_cast<std::size_t>(world().random.range(0, static_cast<int>(inactive.size())));
    Node* item = inactive[index];
    float h = world().random.range(maxDepth, minDepth);
    item->setPosition(Vec3(startAt, h, 0.0f));
    SwitchOn(item->object());
    if (Node* trail = item->child("Trail")) {
        trail->object().setActive(true);
    }
    // Activation takes the item's base height, so it bobs from h.
    item->object().setActive(true);
    inactive.erase(inactive.begin() + static_cast<std::ptrdiff_t>(index));
    activeElements.push_back(item);
}

void PowerupLayer::EnableSpawning(bool newState) {
    canSpawn = newState;
}

void PowerupLayer::describe(Describer& d) {
    MovingLayer::describe(d);
    d.field("minDepth", minDepth);
    d.field("maxDepth", maxDepth);
}

}  // namespace dd
