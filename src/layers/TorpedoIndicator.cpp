// The warning sign's bobbing: a sine lift between its base height and `distance` above it,
// driven by the game clock so that all signs move together.
#include "layers/TorpedoIndicator.h"

#include "layers/Bobbing.h"
#include "platform/files/Describe.h"
#include "platform/scene/Node.h"
#include "platform/scene/World.h"

namespace dd {

void TorpedoIndicator::onActivate() {
    paused = false;
    originalPos = node().position().y;
}

void TorpedoIndicator::onFrame() {
    if (paused) {
        return;
    }
    offset = BobOffset(world().time.time(), speed, distance);
    nextPos = BobTo(node(), originalPos, offset);
}

void TorpedoIndicator::describe(Describer& d) {
    Component::describe(d);
    d.field("speed", speed);
    d.field("distance", distance);
}

}  // namespace dd
