// Scene objects: activation down the node tree and the components they carry.
// A change of live state reaches the world, which starts, ends and skips components for it.
#include "platform/Object.h"

#include <cassert>

#include "platform/Component.h"
#include "platform/World.h"

namespace dd {

Object::Object(World& world, std::string name_) : name(std::move(name_)), world_(&world) {}

Object::~Object() = default;

bool Object::activeInHierarchy() const {
    for (const Node* n = &node; n != nullptr; n = n->parent()) {
        if (!n->object().activeSelf_) {
            return false;
        }
    }
    return true;
}

void Object::attach(std::unique_ptr<Component> component) {
    assert(component && component->object_ == nullptr);
    component->object_ = this;
    components_.push_back(std::move(component));
}

void Object::setActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    bool parentLive = node.parent() == nullptr || node.parent()->object().activeInHierarchy();
    activeSelf_ = active;
    if (parentLive) {
        propagateActivation(active);
    }
}

void Object::propagateActivation(bool nowLive) {
    // Called for an object whose live state just changed; its children follow unless they are
    // inactive themselves.
    if (nowLive) {
        world_->objectBecameLive(*this);
    } else {
        world_->objectBecameDead(*this);
    }
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        Object& c = node.child(i)->object();
        if (c.activeSelf_) {
            c.propagateActivation(nowLive);
        }
    }
}

void Object::parentChanged(bool wasLive) {
    // Re-parenting may change the live state; the world is told only of real changes.
    bool live = activeInHierarchy();
    if (live != wasLive) {
        propagateActivation(live);
    }
}

}  // namespace dd
