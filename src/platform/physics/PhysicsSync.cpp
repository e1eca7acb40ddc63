// Keeping Box2D in step with the scene: bodies made, moved and weighed, colliders placed, and
// switched on and off, before every step and query.
#include "platform/physics/PhysicsImpl.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "platform/Log.h"
#include "platform/scene/Object.h"

namespace dd::detail {

// Brings Box2D up to date with the scene's nodes. The order matters: bodies come first, as a
// collider's fixtures need their owner's b2Body to sit on; then colliders; then masses, weighed
// from the finished fixtures; and last the static colliders that shifted, which are moved where a
// body may reach them and otherwise wait in held for releaseHeld or the next sync. Bodies and
// colliders carry copies of what Box2D was last given (the written, applied, static and built
// fields), and differences from these decide what is passed on.
void PhysicsImpl::sync() {
    assert(!world.IsLocked());
    ++syncs;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        syncBody(*bodies[i]);
    }
    moving.clear();
    for (Collider* c : held) {
        c->held_ = false;  // each is weighed again with the others that moved
    }
    held.clear();
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        syncCollider(*colliders[i]);
    }
    for (Body* b : bodies) {
        if (b->body_ != nullptr && b->massDirty_) {
            applyMass(*b);
        }
    }
    placeStatics();
    // Pairs for what moved, appeared or was re-filtered, so they are tested in this step.
    if (log != nullptr) {
        log->findNewContacts();
    }
    const_cast<b2ContactManager&>(world.GetContactManager()).FindNewContacts();
}

// Without shortcuts nothing happens here: stepSynced stays false and step does the sync itself.
void PhysicsImpl::beginStep() {
    if (shortcuts) {
        sync();
        stepSynced = true;
    }
}

// The test of syncBody without its effects, so that step can ask whether a second sync is needed.
// It does not look at reach: a live body left out as unplaceable is not on, so it counts as
// changed in each step and is tried again.
bool PhysicsImpl::bodyChanged(const Body& b) {
    const Node& n = b.node();
    bool live = bodyLive(b);
    if (b.body_ == nullptr || live != b.on_) {
        // A body not made yet counts once it is live; one already made counts because its on state
        // differs.
        return live || b.body_ != nullptr;
    }
    if (!live) {
        return false;
    }
    return n.moveStamp() != b.writtenStamp_ || n.position() != b.writtenPosition_ ||
           n.worldRotationZ() != b.writtenRotation_ || b.gravityScale != b.appliedGravityScale_ ||
           b.linearDrag != b.appliedDrag_ || b.fixedRotation != b.appliedFixedRotation_ ||
           b.mass != b.appliedMass_;
}

namespace {

b2AABB around(Vec3 p, float r) {
    b2AABB box;
    box.lowerBound = {p.x - r, p.y - r};
    box.upperBound = {p.x + r, p.y + r};
    return box;
}

bool meets(const b2AABB& a, const b2AABB& b) {
    return b2TestOverlap(a, b);
}

}  // namespace

// Takes the largest coordinate of the unturned boxes, on either axis and either side, then the
// diagonal of that square, because a corner at (r, r) swings out to 1.414 * r. Shapes spanning -1
// to 3 across and -1 to 1 up give r = 3 and a reach of about 4.24. Without fixtures the reach is
// 0.
float PhysicsImpl::reachOf(const Collider& c) {
    b2Transform origin;
    origin.SetIdentity();
    float r = 0.0f;
    for (const b2Fixture* f : c.fixtures_) {
        const b2Shape* shape = f->GetShape();
        for (int i = 0; i < shape->GetChildCount(); ++i) {
            b2AABB box;
            shape->ComputeAABB(&box, origin, i);
            for (b2Vec2 corner : {box.lowerBound, box.upperBound}) {
                r = std::max({r, std::abs(corner.x), std::abs(corner.y)});
            }
        }
    }
    // A square around the origin that holds the shapes however the body turns.
    return r * std::numbers::sqrt2_v<float>;
}

// Clears the held_ flag but leaves the held list alone, so a caller that takes the collider from
// that list must remove the entry itself, as releaseHeld does.
void PhysicsImpl::moveStatic(Collider& c) {
    if (log != nullptr) {
        log->setTransform(*c.staticBody_, {c.targetPosition_.x, c.targetPosition_.y},
                          c.targetRotation_ * kDegToRad);
    }
    c.staticBody_->SetTransform({c.targetPosition_.x, c.targetPosition_.y},
                                c.targetRotation_ * kDegToRad);
    c.staticPosition_ = c.targetPosition_;
    c.staticRotation_ = c.targetRotation_;
    c.held_ = false;
    ++staticMoves;
}

// The flag spares a search for colliders that are not held. The last entry fills the gap, as the
// order of held has no meaning, and the search stops at the first match because a collider is
// listed once.
void PhysicsImpl::forgetHeld(Collider& c) {
    if (!c.held_) {
        return;
    }
    c.held_ = false;
    for (std::size_t i = 0; i < held.size(); ++i) {
        if (held[i] == &c) {
            held[i] = held.back();
            held.pop_back();
            return;
        }
    }
}

// Sorts the shifted static colliders into those moved now and those held back. It relies on the
// fixtures and reach_ being up to date, so it runs after the colliders are synced. Leaving a far
// collider where it was saves Box2D the work of moving its proxies.
void PhysicsImpl::placeStatics() {
    reach.clear();
    for (const Body* b : bodies) {
        // The on_ test is needed for more than speed: Box2D drops the proxies of a disabled body,
        // and GetAABB would then have none to read.
        if (b->body_ == nullptr || !b->on_) {
            continue;
        }
        bool any = false;
        b2AABB bounds{};
        for (const b2Fixture* f = b->body_->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
                // The first box is taken as it is. Combining it with the zeroed bounds would
                // stretch them to the world's origin.
                if (any) {
                    bounds.Combine(f->GetAABB(i));
                } else {
                    bounds = f->GetAABB(i);
                    any = true;
                }
            }
        }
        if (!any) {
            continue;
        }
        b2Vec2 v = b->body_->GetLinearVelocity();
        // |vx| + |vy| is never less than the speed, so the box grows enough in whichever direction
        // the body flies: a velocity of (3, -4) counts as 7, where the speed is 5.
        float grow = kReachMargin + (std::abs(v.x) + std::abs(v.y)) * kReachAhead;
        bounds.lowerBound -= b2Vec2(grow, grow);
        bounds.upperBound += b2Vec2(grow, grow);
        reach.push_back(bounds);
    }
    for (Collider* c : moving) {
        b2AABB there = around(c->targetPosition_, c->reach_);
        b2AABB here = around(c->staticPosition_, c->reach_);
        bool reached = false;
        for (const b2AABB& r : reach) {
            // Both places count: at the new one the body could miss a collider that should be
            // there, at the old one it could hit a collider whose node has left.
            if (meets(r, there) || meets(r, here)) {
                reached = true;
                break;
            }
        }
        if (reached) {
            moveStatic(*c);
        } else {
            c->held_ = true;
            held.push_back(c);
        }
    }
    moving.clear();
}

// Moves the held colliders whose old or new place meets the box, so that what Box2D has in that
// area agrees with the nodes. Those elsewhere stay held.
void PhysicsImpl::releaseHeld(const b2AABB& box) {
    b2AABB near = box;
    near.lowerBound -= b2Vec2(kReachMargin, kReachMargin);
    near.upperBound += b2Vec2(kReachMargin, kReachMargin);
    // Removal puts the last entry at i, which has not been looked at yet, so i advances only when
    // nothing was removed.
    for (std::size_t i = 0; i < held.size();) {
        Collider* c = held[i];
        if (meets(near, around(c->targetPosition_, c->reach_)) ||
            meets(near, around(c->staticPosition_, c->reach_))) {
            moveStatic(*c);
            held[i] = held.back();
            held.pop_back();
        } else {
            ++i;
        }
    }
}

bool PhysicsImpl::bodyLive(const Body& b) {
    return b.enabled && b.object().activeInHierarchy();
}

// Has to follow each transfer between node and body, in either direction. Without it the next sync
// would take the simulation's own move for a placement by the game and set the transform again.
void PhysicsImpl::remember(Body& b) {
    const Node& n = b.node();
    b.writtenPosition_ = n.position();
    b.writtenRotation_ = n.worldRotationZ();
    b.writtenStamp_ = n.moveStamp();
}

// outOfReach_ keeps the last answer, so the warning comes when a body leaves the reach and not
// again in each sync while it stays out. Coming back resets it.
bool PhysicsImpl::bodyPlaceable(Body& b, Vec3 position, float rotation) {
    bool ok = reachable({position.x, position.y}) && std::isfinite(rotation);
    if (!ok && !b.outOfReach_) {
        Log::warning(
            "body on '%s' is at (%g, %g), out of the simulation's reach; it is left out "
            "until it is placed again",
            b.object().name.c_str(), static_cast<double>(position.x),
            static_cast<double>(position.y));
    }
    b.outOfReach_ = !ok;
    return ok;
}

bool PhysicsImpl::colliderPlaceable(Collider& c, Vec2 at, float rotation) {
    bool ok = reachable(at) && std::isfinite(rotation);
    if (!ok && !c.outOfReach_) {
        Log::warning(
            "collider on '%s' is at (%g, %g) from its body, out of the simulation's "
            "reach; it is left out until it is placed again",
            c.object().name.c_str(), static_cast<double>(at.x), static_cast<double>(at.y));
    }
    c.outOfReach_ = !ok;
    return ok;
}

namespace {

// What Box2D is handed for a value the game may set to anything.
float usableDrag(const Body& b) {
    float d = b.linearDrag;
    // NaN fails both comparisons and also the d > 0 tests below, so it ends as 0, as a negative
    // drag does; too large a drag, infinity included, is cut to kMaxDrag.
    if (d >= 0.0f && d <= static_cast<float>(Body::kMaxDrag)) {
        return d;
    }
    Log::warning("body on '%s' has drag %g; using %g", b.object().name.c_str(),
                 static_cast<double>(d), d > 0.0f ? Body::kMaxDrag : 0.0);
    return d > 0.0f ? static_cast<float>(Body::kMaxDrag) : 0.0f;
}

float usableGravityScale(const Body& b) {
    float g = b.gravityScale;
    // Zero and negative scales pass unchanged; NaN and the infinities do not.
    if (std::isfinite(g)) {
        return g;
    }
    Log::warning("body on '%s' has gravity scale %g; using 0", b.object().name.c_str(),
                 static_cast<double>(g));
    return 0.0f;
}

}  // namespace

// Makes the b2Body the first time the body is both live and placeable, and afterwards hands over
// what differs. Once made, the body is not destroyed here when it goes off but disabled, so its
// fixtures stay on it.
void PhysicsImpl::syncBody(Body& b) {
    const Node& n = b.node();
    Vec3 p = n.position();
    float r = n.worldRotationZ();
    bool live = bodyLive(b) && bodyPlaceable(b, p, r);
    if (b.body_ == nullptr) {
        if (!live) {
            return;
        }
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = {p.x, p.y};
        def.angle = r * kDegToRad;
        def.linearVelocity = finite(b.velocity_) ? toB2(b.velocity_) : b2Vec2(0.0f, 0.0f);
        def.allowSleep = false;
        def.fixedRotation = b.fixedRotation;
        def.gravityScale = usableGravityScale(b);
        def.linearDamping = usableDrag(b);
        b.body_ = world.CreateBody(&def);
        if (log != nullptr) {
            log->createBody(*b.body_);
        }
        b.on_ = true;
        b.massDirty_ = true;
        b.frozenX_ = p.x;
        // The body was made with these values, so the comparisons further down find nothing to
        // hand over. appliedMass_ is missing because applyMass sets it, once the shapes are there
        // to weigh.
        b.appliedFixedRotation_ = b.fixedRotation;
        b.appliedGravityScale_ = b.gravityScale;
        b.appliedDrag_ = b.linearDrag;
        remember(b);
    }
    if (live != b.on_) {
        if (log != nullptr) {
            log->setEnabled(*b.body_, live);
        }
        b.body_->SetEnabled(live);
        b.on_ = live;
    }
    if (!live) {
        return;
    }
    if (n.moveStamp() != b.writtenStamp_ || p != b.writtenPosition_ || r != b.writtenRotation_) {
        // The game put the node somewhere: the body goes there, keeping its velocity.
        if (log != nullptr) {
            log->setTransform(*b.body_, {p.x, p.y}, r * kDegToRad);
        }
        b.body_->SetTransform({p.x, p.y}, r * kDegToRad);
        // The x that step returns a freezeX body to. Taking it anew here lets the game move such a
        // body sideways by placing its node.
        b.frozenX_ = p.x;
        remember(b);
    }
    if (b.gravityScale != b.appliedGravityScale_) {
        if (log != nullptr) {
            log->setGravityScale(*b.body_, usableGravityScale(b));
        }
        b.body_->SetGravityScale(usableGravityScale(b));
        b.appliedGravityScale_ = b.gravityScale;
    }
    if (b.linearDrag != b.appliedDrag_) {
        if (log != nullptr) {
            log->setDamping(*b.body_, usableDrag(b));
        }
        b.body_->SetLinearDamping(usableDrag(b));
        b.appliedDrag_ = b.linearDrag;
    }
    if (b.fixedRotation != b.appliedFixedRotation_) {
        if (log != nullptr) {
            log->setFixedRotation(*b.body_, b.fixedRotation);
        }
        b.body_->SetFixedRotation(b.fixedRotation);
        b.appliedFixedRotation_ = b.fixedRotation;
        // SetFixedRotation makes Box2D work out the mass again from the fixtures, which overwrites
        // what applyMass set.
        b.massDirty_ = true;
    }
    if (b.mass != b.appliedMass_) {
        b.massDirty_ = true;
    }
}

// Walks up from the collider's own node, so with nested bodies the nearest one wins. A body that
// is switched off still owns its colliders. Null means the collider is static.
Body* PhysicsImpl::ownerOf(const Collider& c) const {
    for (const Node* n = &c.node(); n != nullptr; n = n->parent()) {
        for (Body* b : bodies) {
            if (&b->node() == n) {
                return b;
            }
        }
    }
    return nullptr;
}

// Goes by the owner settled in the last sync, not by the present hierarchy. Null when that owner's
// b2Body, or the static body, has not been made.
b2Body* PhysicsImpl::hostOf(const Collider& c) const {
    return c.owner_ != nullptr ? c.owner_->body_ : c.staticBody_;
}

// Takes a collider's fixtures (and its own static body) out of Box2D.
void PhysicsImpl::detach(Collider& c) {
    if (b2Body* host = hostOf(c)) {
        for (b2Fixture* f : c.fixtures_) {
            if (log != nullptr) {
                log->destroyFixture(*f);
            }
            host->DestroyFixture(f);
        }
    }
    c.fixtures_.clear();
    // The old owner has lost shapes, so its centre and spread have to be worked out again.
    if (c.owner_ != nullptr) {
        c.owner_->massDirty_ = true;
    }
    if (c.staticBody_ != nullptr) {
        // Out of both lists before the body is destroyed, since moveStatic would otherwise follow
        // a null staticBody_.
        forgetHeld(c);
        for (Collider*& m : moving) {
            if (m == &c) {
                m = moving.back();
                moving.pop_back();
                break;
            }
        }
        if (log != nullptr) {
            log->destroyBody(*c.staticBody_);
        }
        world.DestroyBody(c.staticBody_);
        c.staticBody_ = nullptr;
    }
    c.shaped_ = false;
    c.on_ = false;
}

// Off means a mask of 0: Box2D needs each side's mask to accept the other's category, so the
// fixtures stay but pair with nothing. Coming on again then needs no new fixtures. SetFilterData
// also has the existing contacts checked against the new filter.
void PhysicsImpl::setFilter(Collider& c, bool on) {
    b2Filter filter;
    filter.categoryBits = kCategory;
    filter.maskBits = on ? kMaskOn : 0;
    for (b2Fixture* f : c.fixtures_) {
        if (c.physics_ != nullptr && c.physics_->log != nullptr) {
            c.physics_->log->setFilter(*f, filter.maskBits);
        }
        f->SetFilterData(filter);
    }
    c.on_ = on;
}

// Settles in turn the owner, the place, the host body, the shapes and the filter. Early returns
// leave Box2D with what it had, apart from switching the collider off where needed.
void PhysicsImpl::syncCollider(Collider& c) {
    bool live = c.enabled && c.object().activeInHierarchy();
    if (!live && c.shaped_) {
        // Off, and not moved while off (a parked pool element): nothing more to weigh.
        if (c.on_) {
            setFilter(c, false);
        }
        return;
    }
    Body* owner = ownerOf(c);
    // Where it stands, in its body's frame or (static) in the world.
    Vec2 at{};
    float angle = 0.0f;
    Vec3 worldAt{};
    if (owner != nullptr) {
        const Node& bn = owner->node();
        if (&bn != &c.node()) {
            float br = bn.worldRotationZ();
            // The offset is turned back by the body's rotation to get it into the body's frame.
            // With the body at (10, 0) turned by 90 degrees and the collider at (10, 2), d is (0,
            // 2) and at becomes (2, 0).
            Vec3 d = c.node().position() - bn.position();
            at = rotate({d.x, d.y}, -br);
            angle = c.node().worldRotationZ() - br;
        }
    } else {
        worldAt = c.node().position();
        at = {worldAt.x, worldAt.y};
        angle = c.node().worldRotationZ();
    }
    if (!colliderPlaceable(c, at, angle)) {
        // Left out: switched off where it was, or not made at all.
        if (c.on_) {
            setFilter(c, false);
        }
        return;
    }
    if (!live) {
        if (c.on_) {
            setFilter(c, false);
        }
        if (c.shaped_) {
            return;  // not moved while off
        }
        // Not made yet: it is made now and switched off, so that a pooled element's first
        // spawn in a run allocates nothing.
    }
    // detach finds the fixtures' body through the old owner_, so the new owner is stored only
    // afterwards.
    if (owner != c.owner_) {
        detach(c);
        c.owner_ = owner;
    }
    // What the fixtures are to be built from, compared below with what they were built from.
    // Placement and angle are filled in for owned colliders only, as a fixture cannot be shifted
    // within its body; a static collider has its place in its own body's transform and can move
    // without new fixtures.
    Collider::Built want{c.shape, c.size, c.radius, c.offset, c.isTrigger, {}, {}, 0.0f};
    Vec3 scale = c.node().lossyScale();
    want.scale = {scale.x, scale.y};
    b2Body* host = nullptr;
    if (owner != nullptr) {
        host = owner->body_;
        if (host == nullptr) {
            return;  // its body has not been on yet, so there is nothing to move with
        }
        want.placement = at;
        want.angle = angle;
    } else {
        Vec3 p = worldAt;
        float r = angle;
        c.targetPosition_ = p;
        c.targetRotation_ = r;
        if (c.staticBody_ == nullptr) {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = {p.x, p.y};
            def.angle = r * kDegToRad;
            c.staticBody_ = world.CreateBody(&def);
            if (log != nullptr) {
                log->createBody(*c.staticBody_);
            }
            c.staticPosition_ = p;
            c.staticRotation_ = r;
        } else if (p != c.staticPosition_ || r != c.staticRotation_) {
            if (shortcuts) {
                moving.push_back(&c);  // placeStatics decides, once every body has its shapes
            } else {
                moveStatic(c);
            }
        }
        host = c.staticBody_;
    }
    if (!c.shaped_ || !want.sameAs(c.built_) || c.points != c.builtPoints_) {
        rebuild(c, *host, want);
        // The reach depends on the fixtures alone, so it is measured again only when they are.
        c.reach_ = reachOf(c);
    }
    // Comes last because the filter is set fixture by fixture, so they must exist by now.
    if (c.on_ != live) {
        setFilter(c, live);
    }
}

}  // namespace dd::detail
