// Body: a dynamic body registered with its world's physics when it wakes.
#include "platform/physics/Body.h"

#include <box2d/box2d.h>

#include "platform/Log.h"
#include "platform/files/Describe.h"
#include "platform/physics/PhysicsImpl.h"
#include "platform/physics/PhysicsWorld.h"

namespace dd {

Body::~Body() {
    // A body that never woke has no physics to leave.
    if (physics_ != nullptr) {
        physics_->remove(*this);
    }
}

void Body::onAwake() {
    if (physics_ == nullptr) {
        PhysicsWorld::of(world()).impl().add(*this);
    }
}

Vec2 Body::velocity() const {
    // Once the Box2D body exists the simulation changes its velocity, so velocity_ holds only the
    // last value set and must not be the answer.
    if (body_ != nullptr) {
        b2Vec2 v = body_->GetLinearVelocity();
        return {v.x, v.y};
    }
    return velocity_;
}

void Body::setVelocity(Vec2 v) {
    if (!detail::finite(v)) {
        Log::warning("body on '%s' was given velocity (%g, %g); it keeps its own",
                     object().name.c_str(), static_cast<double>(v.x), static_cast<double>(v.y));
        return;
    }
    velocity_ = v;
    if (body_ != nullptr) {
        // Logged just before the same call goes to Box2D, which keeps the log in the order of the
        // real calls.
        if (physics_->log != nullptr) {
            physics_->log->setVelocity(*body_, {v.x, v.y});
        }
        body_->SetLinearVelocity({v.x, v.y});
    }
}

void Body::addForce(Vec2 force) {
    // Forces add up until they are used: (0, 5) and then (1, 0) make (1, 5).
    force_ = force_ + force;
}

void Body::describe(Describer& d) {
    Component::describe(d);
    d.field("gravityScale", gravityScale);
    d.field("mass", mass, {.min = kMinMass, .max = kMaxMass});
    d.field("linearDrag", linearDrag, {.min = 0.0, .max = kMaxDrag});
    d.field("fixedRotation", fixedRotation);
    d.field("freezeX", freezeX);
}

}  // namespace dd
