// The physics' bookkeeping: its Box2D world, and the bodies and colliders registered with it.
#include "platform/physics/PhysicsImpl.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Object.h"

namespace dd::detail {

namespace {
// Box2D takes the memory of its contacts, bodies and fixtures from the heap a chunk at a time
// and keeps it for reuse; so do its pair and proxy buffers. Touching pairs made once here, before
// any scene, leave room for more contacts than the busiest moment of a run has, so that moment
// allocates nothing.
constexpr int kWarmBodies = 24;  // 276 touching pairs

void warmUp(b2World& world) {
    b2BodyDef body;
    body.type = b2_dynamicBody;
    b2PolygonShape box;
    box.SetAsBox(1.0f, 1.0f);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.isSensor = true;
    b2Body* made[kWarmBodies];
    for (b2Body*& b : made) {
        b = world.CreateBody(&body);
        b->CreateFixture(&fixture);
    }
    const_cast<b2ContactManager&>(world.GetContactManager()).FindNewContacts();
    for (b2Body* b : made) {
        world.DestroyBody(b);
    }
}
}  // namespace

PhysicsImpl::PhysicsImpl() : world(b2Vec2(PhysicsWorld::kGravity.x, PhysicsWorld::kGravity.y)) {
    world.SetAllowSleeping(false);
    warmUp(world);
    world.SetContactListener(&collector);
    bodies.reserve(64);
    colliders.reserve(1024);
    moving.reserve(1024);
    held.reserve(1024);
    reach.reserve(64);
    contacts.reserve(256);
    delivering.reserve(256);
    scratchPoints.reserve(64);
    scratchPieces.reserve(Collider::kMaxPoints);
    scratchPolygons.reserve(64);
}

PhysicsImpl::~PhysicsImpl() {
    // The world destroys every object before its physics; anything left is cut loose so its
    // destructor does not reach back into a freed world.
    for (Body* b : bodies) {
        b->physics_ = nullptr;
        b->body_ = nullptr;
    }
    for (Collider* c : colliders) {
        c->physics_ = nullptr;
        c->staticBody_ = nullptr;
        c->fixtures_.clear();
    }
}

void PhysicsImpl::startLog(CallLog* to) {
    log = to;
    if (log != nullptr) {
        log->takeWorld(world, [](const b2Fixture& f) -> std::uint32_t {
            const Collider* c = colliderOf(const_cast<b2Fixture*>(&f));
            int layer = c != nullptr ? c->object().layer : -1;
            return layer >= 0 && layer <= 31 ? 1u << layer : 0u;
        });
    }
}

void PhysicsImpl::add(Body& b) {
    b.physics_ = this;
    b.index_ = bodies.size();
    bodies.push_back(&b);
}

void PhysicsImpl::remove(Body& b) {
    for (Collider* c : colliders) {
        if (c->owner_ == &b) {
            // Its fixtures go with the Box2D body; it finds its new place at the next sync.
            c->fixtures_.clear();
            c->owner_ = nullptr;
            c->shaped_ = false;
            c->on_ = false;
        }
    }
    if (b.body_ != nullptr) {
        if (log != nullptr) {
            log->destroyBody(*b.body_);
        }
        world.DestroyBody(b.body_);
        b.body_ = nullptr;
    }
    bodies[b.index_] = bodies.back();
    bodies[b.index_]->index_ = b.index_;
    bodies.pop_back();
    b.physics_ = nullptr;
}

void PhysicsImpl::add(Collider& c) {
    c.physics_ = this;
    c.index_ = colliders.size();
    colliders.push_back(&c);
}

void PhysicsImpl::remove(Collider& c) {
    detach(c);
    if (telling == &c) {
        telling = nullptr;
    }
    for (auto* list : {&contacts, &delivering}) {
        for (PendingContact& p : *list) {
            if (p.a == &c) {
                p.a = nullptr;
            }
            if (p.b == &c) {
                p.b = nullptr;
            }
        }
    }
    colliders[c.index_] = colliders.back();
    colliders[c.index_]->index_ = c.index_;
    colliders.pop_back();
    c.physics_ = nullptr;
}

}  // namespace dd::detail
