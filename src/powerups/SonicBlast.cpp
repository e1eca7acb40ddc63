// The sweep: a Move sequence per activation sets the wave's position every unpaused frame; the
// first one to arrive closes the sweep, and deactivating the wave ends any other.
#include "powerups/SonicBlast.h"

#include <algorithm>
#include <cassert>

#include "core/LevelGenerator.h"
#include "platform/files/Describe.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Object.h"
#include "platform/scene/World.h"

namespace dd {

namespace {
// Switched off, not deactivated: the obstacle's layer switches it on again when it reuses it.
void switchOff(Object& o) {
    if (auto* renderer = o.get<SpriteRenderer>()) {
        renderer->enabled = false;
    }
    if (auto* collider = o.get<Collider>()) {
        collider->enabled = false;
    }
}
}  // namespace

void SonicBlast::onStart() {
    paused = false;
}

void SonicBlast::Activate() {
    lastObstacle = nullptr;
    run(Move(), "Move");
}

void SonicBlast::SetPauseState(bool state) {
    paused = state;
}

// A sweep of no time (or less) arrives in its first unpaused step, instead of dividing by zero
// (a frame of 0 s would then make its progress, and the wave's position, NaN).
Sequence SonicBlast::Move() {
    float p = 0.0f;
    const bool instant = !(time > 0.0f);
    const float rate = instant ? 0.0f : 1.0f / time;
    while (true) {
        if (p >= 1.0f) {
            Disable();
            co_return;
        }
        if (!paused) {
            p = instant ? 1.0f : p + world().time.frameDelta() * rate;
            Vec2 at = lerp(startPosition, endPosition, std::clamp(p, 0.0f, 1.0f));
            node().setPosition(Vec3{at.x, at.y, 0.0f});
        }
        co_await nextFrame();
    }
}

void SonicBlast::onContact(Collider& other) {
    Object& o = other.object();
    if (o.tag != "Obstacle") {
        return;
    }
    assert(levelGenerator);
    levelGenerator->AddExplosionParticle(o.node.position().xy());
    switchOff(o);
    if (o.name == "Torpedo") {
        if (Node* fire = o.node.child("TorpedoFire")) {
            fire->object().setActive(false);
        }
    } else {
        lastObstacle = &o.node;
    }
}

void SonicBlast::Disable() {
    if (lastObstacle != nullptr) {
        if (Node* group = lastObstacle->parent()) {
            for (Node* child : group->children()) {
                if (child->object().tag == "Obstacle") {
                    switchOff(child->object());
                }
            }
        }
    }
    Reset();
}

void SonicBlast::Reset() {
    stopSequences("Move");
    node().setPosition(Vec3{startPosition.x, startPosition.y, 0.0f});
    object().setActive(false);
}

void SonicBlast::describe(Describer& d) {
    Component::describe(d);
    d.field("levelGenerator", levelGenerator);
    d.field("startPosition", startPosition);
    d.field("endPosition", endPosition);
    d.field("time", time);
}

}  // namespace dd
