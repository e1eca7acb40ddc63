// The bobbing shared by warning signs and power-up items: a sine lift between a base height and
// `height` above it, driven by the game clock so that everything bobbing moves in one phase.
#pragma once

#include <cmath>

#include "platform/Math.h"
#include "platform/scene/Node.h"

namespace dd {

// The lift above the base height at game time t.
inline float BobOffset(float t, float speed, float height) {
    return (std::sin(t * speed) + 1.0f) * height * 0.5f;
}

// Places the node at its base height plus the lift, keeping its x and z; returns the position.
inline Vec3 BobTo(Node& node, float baseHeight, float offset) {
    Vec3 current = node.position();
    Vec3 next(current.x, baseHeight + offset, current.z);
    node.setPosition(next);
    return next;
}

}  // namespace dd
