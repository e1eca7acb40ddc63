// The transform of a scene object: local position, rotation and scale, parent and ordered children.
// World positions are composed through the parent chain (rotation about the view axis only).
#pragma once

#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace dd {

class Object;

class Node {
  public:
    explicit Node(Object& owner) : owner_(&owner) {}
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Object& object() const { return *owner_; }

    // Local values, relative to the parent (the world when there is none). Rotation is in degrees.
    Vec3 localPosition{};
    Vec3 localRotation{};
    Vec3 localScale{1.0f, 1.0f, 1.0f};

    Node* parent() const { return parent_; }
    const std::vector<Node*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    Node* child(std::size_t index) const { return children_[index]; }
    // The first direct child whose object has this name, or null.
    Node* child(std::string_view name) const;
    // A descendant by a path of names separated by '/', or null.
    Node* find(std::string_view path) const;

    // Re-parents this node; with keepWorld the world position stays where it was.
    void setParent(Node* parent, bool keepWorld = true);
    bool isAncestorOf(const Node& other) const;

    Vec3 position() const;  // world position
    void setPosition(Vec3 world);
    void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
    Vec3 lossyScale() const;
    float worldRotationZ() const;

    // Maps a point from this node's local space to the world and back.
    Vec3 toWorld(Vec3 local) const;
    Vec3 toLocal(Vec3 world) const;

    // Counts changes of the world transform set through this node, so the physics can tell a
    // node moved by the game (teleport) from one that only followed its body.
    unsigned moveStamp() const { return moveStamp_; }
    void markMoved() { ++moveStamp_; }

  private:
    Object* owner_;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    unsigned moveStamp_ = 0;
};

}  // namespace dd
