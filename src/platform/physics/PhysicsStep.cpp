// The fixed step: forces and frozen axes applied, Box2D stepped, bodies written to their nodes.
#include "platform/physics/PhysicsImpl.h"

#include "platform/Log.h"
#include "platform/scene/Object.h"

namespace dd::detail {

// Advances the simulation by one fixed step. A full sync comes first, unless beginStep has just
// done one and no body was changed since. Then forces and the sideways freeze go into Box2D, the
// world steps, and the bodies in play are written to their nodes. writeNode ends by remembering
// what it wrote, so that the next comparison can tell the simulation's own move from one made by
// the game. stepSynced is used up here: one beginStep covers one step.
void PhysicsImpl::step(float dt) {
    bool teleported = false;
    for (const Body* b : bodies) {
        teleported = teleported || bodyChanged(*b);
    }
    if (!stepSynced || teleported) {
        sync();
    } else {
        // Pairs for the colliders a query of this step moved to their nodes.
        if (log != nullptr) {
            log->findNewContacts();
        }
        const_cast<b2ContactManager&>(world.GetContactManager()).FindNewContacts();
    }
    stepSynced = false;
    for (Body* b : bodies) {
        if (b->body_ == nullptr || !b->on_) {
            continue;
        }
        if (b->force_.x != 0.0f || b->force_.y != 0.0f) {
            // NaN gets past the zero test above, as NaN != 0 holds, and is stopped here before it
            // can spread into the velocity and position.
            if (finite(b->force_)) {
                if (log != nullptr) {
                    log->applyForce(*b->body_, toB2(b->force_));
                }
                b->body_->ApplyForceToCenter(toB2(b->force_), true);
            } else {
                Log::warning("body on '%s' was pushed by (%g, %g); the push is dropped",
                             b->object().name.c_str(), static_cast<double>(b->force_.x),
                             static_cast<double>(b->force_.y));
            }
        }
        if (b->freezeX) {
            b2Vec2 v = b->body_->GetLinearVelocity();
            if (log != nullptr) {
                log->setVelocity(*b->body_, {0.0f, v.y});
            }
            b->body_->SetLinearVelocity({0.0f, v.y});
        }
    }
    if (log != nullptr) {
        log->step(dt);
    }
    world.Step(dt, kVelocityIterations, kPositionIterations);
    for (Body* b : bodies) {
        // Cleared for bodies that are off too, so a push is not saved up until they come on.
        b->force_ = {};
        if (b->body_ == nullptr || !b->on_) {
            continue;
        }
        if (b->freezeX) {
            // A push from a contact may have moved it sideways within the step.
            b2Vec2 v = b->body_->GetLinearVelocity();
            if (log != nullptr) {
                log->setVelocity(*b->body_, {0.0f, v.y});
            }
            b->body_->SetLinearVelocity({0.0f, v.y});
            b2Vec2 at = b->body_->GetPosition();
            if (at.x != b->frozenX_) {
                if (log != nullptr) {
                    log->setTransform(*b->body_, {b->frozenX_, at.y}, b->body_->GetAngle());
                }
                b->body_->SetTransform({b->frozenX_, at.y}, b->body_->GetAngle());
            }
        }
        writeNode(*b);
    }
}

void PhysicsImpl::writeNode(Body& b) {
    Node& n = b.node();
    b2Vec2 p = b.body_->GetPosition();
    n.setPosition({p.x, p.y, n.position().z});
    if (!b.fixedRotation) {
        // Box2D's angle is in the world, the node's is local: a body at 90 degrees under a parent
        // at 30 is written as 60.
        float parent = n.parent() != nullptr ? n.parent()->worldRotationZ() : 0.0f;
        n.localRotation.z = b.body_->GetAngle() * kRadToDeg - parent;
    }
    remember(b);
}

}  // namespace dd::detail
