// Scene objects: activation down the node tree and the components they carry.
// A change of live state reaches the world, which starts, ends and skips components for it.
#include "platform/scene/Object.h"

#include <cassert>

#include "platform/scene/Component.h"
#include "platform/scene/World.h"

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
    activeSelf_ = active;
    refreshLive();
}

void Object::refreshLive() {
    refreshLive(node.parent() == nullptr || node.parent()->object().activeInHierarchy());
}

void Object::refreshLive(bool parentLive) {
    bool live = parentLive && activeSelf_;
    if (live == live_) {
        return;  // nothing below changes either
    }
    live_ = live;
    if (live) {
        world_->objectBecameLive(*this);
    } else {
        world_->objectBecameDead(*this);
    }
    // A hook may have switched this object again; its own refresh then settled the subtree, and
    // live_ says what the children must follow.
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        node.child(i)->object().refreshLive(live_);
    }
}

void Object::parentChanged(bool wasLive) {
    (void)wasLive;  // the object remembers what the world was told
    refreshLive();
}

}  // namespace dd
