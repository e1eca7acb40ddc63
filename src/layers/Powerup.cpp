// The item's bobbing: a sine lift between its base height and `verticalDistance` above it,
// driven by the game clock so that all items move together.
#include "layers/Powerup.h"

#include <cmath>

#include "platform/Describe.h"
#include "platform/Node.h"
#include "platform/World.h"

namespace dd {

void Powerup::onActivate() {
    paused = false;
    originalPos = node().position().y;
}

void Powerup::onFrame() {
    if (paused) {
        return;
    }
    float t = world().time.time();
    offset = (std::sin(t * verticalSpeed) + 1.0f) * verticalDistance * 0.5f;
    Vec3 current = node().position();
    nextPos = Vec3(current.x, originalPos + offset, current.z);
    node().setPosition(nextPos);
}

void Powerup::describe(Describer& d) {
    Component::describe(d);
    d.field("verticalSpeed", verticalSpeed);
    d.field("verticalDistance", verticalDistance);
}

}  // namespace dd
