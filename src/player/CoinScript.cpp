// Coin attraction: the class-wide magnet flag, the distance to the vehicle in three axes, and a
// step of at most 10 units per second of frame time straight towards it.
#include "player/CoinScript.h"

#include <cmath>

#include "platform/files/Describe.h"
#include "platform/scene/Object.h"
#include "platform/scene/World.h"
#include "player/PlayerManager.h"

namespace dd {

void CoinScript::onAwake() {
    home = node().localPosition;
}

void CoinScript::onActivate() {
    node().localPosition = home;
}

void CoinScript::onStart() {
    for (const auto& o : world().objects()) {
        if (o->tag == "Player") {
            target = o.get();
            return;
        }
    }
}

void CoinScript::onFrame() {
    if (!PlayerManager::attractCoins || target == nullptr) {
        return;
    }
    Vec3 from = node().position();
    Vec3 to = target->node.position();
    Vec3 d = to - from;
    float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!(distance < kRange)) {
        return;
    }
    float stepLength = kSpeed * world().time.frameDelta();
    if (distance <= stepLength || distance == 0.0f) {
        node().setPosition(to);
    } else {
        node().setPosition(from + d * (stepLength / distance));
    }
}

void CoinScript::describe(Describer& d) {
    Component::describe(d);
    d.field("target", target);
}

}  // namespace dd
