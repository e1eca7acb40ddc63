// The warning sign's bobbing: a sine lift between its base height and `distance` above it,
// driven by the game clock so that all signs move together.
#include "layers/TorpedoIndicator.h"

#include <cmath>

#include "platform/Describe.h"
#include "platform/Node.h"
#include "platform/World.h"

namespace dd {

void TorpedoIndicator::onActivate() {
    paused = false;
    originalPos = node().position().y;
}

void TorpedoIndicator::onFrame() {
    if (paused) {
        return;
    }
    float t = world().time.time();
    offset = (std::sin(t * speed) + 1.0f) * distance * 0.5f;
    Vec3 current = node().position();
    nextPos = Vec3(current.x, originalPos + offset, current.z);
    node().setPosition(nextPos);
}

void TorpedoIndicator::describe(Describer& d) {
    Component::describe(d);
    d.field("speed", speed);
    d.field("distance", distance);
}

}  // namespace dd
