// The transform of a scene object: composition of local transforms through the parent chain.
// Only the rotation about the view axis takes part; the game is flat.
#include "platform/scene/Node.h"

#include <algorithm>
#include <cassert>
#include <numbers>

#include "platform/scene/Object.h"

namespace dd {
namespace {

// Positive angles turn x towards y: (1, 0) by 90 degrees gives about (0, 1); z passes through.
Vec3 rotateZ(Vec3 v, float degrees) {
    if (degrees == 0.0f) {
        return v;
    }
    float rad = degrees * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(rad);
    float s = std::sin(rad);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

}  // namespace

// Sibling names may repeat; the earliest in child order wins.
Node* Node::child(std::string_view name) const {
    for (Node* c : children_) {
        if (c->object().name == name) {
            return c;
        }
    }
    return nullptr;
}

// An empty path yields this node itself. For "a/b" the first pass looks up "a" and leaves "b"; the
// last part has no slash, which empties the path and ends the loop.
Node* Node::find(std::string_view path) const {
    const Node* at = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        at = at->child(part);
        if (at == nullptr) {
            return nullptr;
        }
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(at);
}

bool Node::isAncestorOf(const Node& other) const {
    for (const Node* p = other.parent_; p != nullptr; p = p->parent_) {
        if (p == this) {
            return true;
        }
    }
    return false;
}

void Node::setParent(Node* parent, bool keepWorld) {
    // A cycle in the parent chain would make the walks up it endless.
    assert(parent != this && (parent == nullptr || !isAncestorOf(*parent)));
    // Read before the link changes, since it is composed through the old parent.
    Vec3 world = position();
    bool wasLive = owner_->activeInHierarchy();
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    parent_ = parent;
    if (parent_ != nullptr) {
        parent_->children_.push_back(this);
    }
    // Only the position is preserved; local rotation and scale now act under the new parent.
    if (keepWorld) {
        setPosition(world);
    }
    // Comes last because it can run activation hooks, which must find both child lists and the
    // position settled.
    owner_->parentChanged(wasLive);
}

// Scale, then rotate, then offset: (1, 0) with scale 2, rotation 90 and position (5, 0) becomes
// (5, 2) in the parent's space.
Vec3 Node::toWorld(Vec3 local) const {
    Vec3 scaled{local.x * localScale.x, local.y * localScale.y, local.z * localScale.z};
    Vec3 p = rotateZ(scaled, localRotation.z) + localPosition;
    return parent_ != nullptr ? parent_->toWorld(p) : p;
}

// Undoes toWorld in reverse, outermost parent first. An axis scaled to zero has no inverse and
// yields 0.
Vec3 Node::toLocal(Vec3 world) const {
    Vec3 p = parent_ != nullptr ? parent_->toLocal(world) : world;
    Vec3 r = rotateZ(p - localPosition, -localRotation.z);
    auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {div(r.x, localScale.x), div(r.y, localScale.y), div(r.z, localScale.z)};
}

Vec3 Node::position() const {
    return parent_ != nullptr ? parent_->toWorld(localPosition) : localPosition;
}

void Node::setPosition(Vec3 world) {
    localPosition = parent_ != nullptr ? parent_->toLocal(world) : world;
    ++moveStamp_;
}

// Multiplies per axis and ignores rotation, so it is inexact when a rotated node sits under a
// non-uniformly scaled parent.
Vec3 Node::lossyScale() const {
    Vec3 s = localScale;
    for (const Node* p = parent_; p != nullptr; p = p->parent_) {
        s = {s.x * p->localScale.x, s.y * p->localScale.y, s.z * p->localScale.z};
    }
    return s;
}

// The sum is not wrapped: 270 under 180 gives 450.
float Node::worldRotationZ() const {
    float r = localRotation.z;
    for (const Node* p = parent_; p != nullptr; p = p->parent_) {
        r += p->localRotation.z;
    }
    return r;
}

}  // namespace dd
