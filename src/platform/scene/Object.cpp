// Scene objects: activation down the node tree and the components they carry.
// A change of live state reaches the world, which starts, ends and skips components for it.
#include "platform/scene/Object.h"

#include <cassert>

#include "platform/scene/Component.h"
#include "platform/scene/World.h"

namespace dd {

Object::Object(World& world, std::string name_) : name(std::move(name_)), world_(&world) {}

Object::~Object() = default;

void Object::attach(std::unique_ptr<Component> component) {
    assert(component && component->object_ == nullptr);
    component->object_ = this;
    component->slot_ = static_cast<std::uint32_t>(components_.size());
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
    markLive(node.parent() == nullptr || node.parent()->object().live_);
    tellWorld();
}

void Object::markLive(bool parentLive) {
    bool live = parentLive && activeSelf_;
    if (live == live_) {
        return;  // nothing below changes either
    }
    live_ = live;
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        node.child(i)->object().markLive(live);
    }
}

// Parents before children. A hook may switch or move objects of this subtree; their own refresh
// tells the world of what it changed, so an object whose state the world already knows is passed
// by with its subtree.
void Object::tellWorld() {
    if (told_ != live_) {
        told_ = live_;
        if (live_) {
            world_->objectBecameLive(*this);
        } else {
            world_->objectBecameDead(*this);
        }
    }
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        Object& child = node.child(i)->object();
        if (child.told_ != child.live_) {
            child.tellWorld();
        }
    }
}

void Object::parentChanged(bool wasLive) {
    (void)wasLive;  // the object remembers what the world was told
    refreshLive();
}

}  // namespace dd
