// The item's bobbing: a sine lift between its base height and `verticalDistance` above it,
// driven by the game clock so that all items move together.
#include "layers/Powerup.h"

#include "layers/Bobbing.h"
#include "platform/files/Describe.h"
#include "platform/scene/Node.h"
#include "platform/scene/World.h"

namespace dd {

void Powerup::onActivate() {
    paused = false;
    originalPos = node().position().y;
}

void Powerup::onFrame() {
    if (paused) {
        return;
    }
    offset = BobOffset(world().time.time(), verticalSpeed, verticalDistance);
    nextPos = BobTo(node(), originalPos, offset);
}

void Powerup::describe(Describer& d) {
    Component::describe(d);
    d.field("verticalSpeed", verticalSpeed);
    d.field("verticalDistance", verticalDistance);
}

}  // namespace dd
