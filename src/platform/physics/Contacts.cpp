// Trigger contacts: collected from Box2D during a step, then handed to the components of both
// objects while both colliders stay in play.
#include "platform/physics/PhysicsImpl.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/scene/Object.h"

namespace dd::detail {

void ContactCollector::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    if (!fa->IsSensor() && !fb->IsSensor()) {
        return;  // solid pairs collide and report nothing
    }
    Collider* a = colliderOf(fa);
    Collider* b = colliderOf(fb);
    if (a == nullptr || b == nullptr || a == b || alreadyTouching(contact, a, b)) {
        return;
    }
    if (fa->GetBody()->GetType() != b2_dynamicBody) {
        std::swap(a, b);
    }
    out_.push_back({a, b});
}

bool ContactCollector::alreadyTouching(b2Contact* contact, const Collider* a, const Collider* b) {
    b2Body* body = contact->GetFixtureA()->GetBody();
    for (b2ContactEdge* e = body->GetContactList(); e != nullptr; e = e->next) {
        b2Contact* other = e->contact;
        if (other == contact || !other->IsTouching()) {
            continue;
        }
        const Collider* x = colliderOf(other->GetFixtureA());
        const Collider* y = colliderOf(other->GetFixtureB());
        if ((x == a && y == b) || (x == b && y == a)) {
            return true;
        }
    }
    return false;
}

bool PhysicsImpl::stillMeeting(const PendingContact& p) {
    return p.a != nullptr && p.b != nullptr && p.a->inPlay() && p.b->inPlay();
}

// Tells the components of one object (and of the body's object, when the collider is on a
// child of it) of the other collider, while both colliders stay in play.
void PhysicsImpl::tell(const PendingContact& p, Collider& side, Collider& other) {
    Object* told[2] = {&side.object(), nullptr};
    if (side.owner_ != nullptr && &side.owner_->object() != &side.object()) {
        told[1] = &side.owner_->object();
    }
    for (Object* o : told) {
        if (o == nullptr) {
            continue;
        }
        std::size_t count = o->components().size();
        for (std::size_t k = 0; k < count && k < o->components().size(); ++k) {
            if (!stillMeeting(p)) {
                return;
            }
            Component& c = *o->components()[k];
            if (c.isLive()) {
                telling = &side;
                c.onContact(other);
                telling = nullptr;
            }
        }
    }
}

void PhysicsImpl::deliver() {
    // Handlers run from a copy: nothing they do (a query, a switch, a new object) can
    // disturb the list being walked.
    std::swap(contacts, delivering);
    contacts.clear();
    // In the order of the physics' list of colliders (the order they woke in, while none is
    // taken away), not the order Box2D found the pairs in: that follows the history of its
    // tree, on which the contacts of a step must not depend.
    auto order = [](const Collider* c) {
        return c != nullptr ? c->index_ : std::numeric_limits<std::size_t>::max();
    };
    std::sort(delivering.begin(), delivering.end(),
              [&order](const PendingContact& x, const PendingContact& y) {
                  return std::pair(order(x.a), order(x.b)) < std::pair(order(y.a), order(y.b));
              });
    for (std::size_t i = 0; i < delivering.size(); ++i) {
        const PendingContact& p = delivering[i];
        if (!stillMeeting(p)) {
            continue;
        }
        tell(p, *p.a, *p.b);
        if (stillMeeting(p)) {
            tell(p, *p.b, *p.a);
        }
    }
    delivering.clear();
}

}  // namespace dd::detail
