// A scene object: name, tag, collision layer, active flag, one node and its components.
// Activation runs down the node tree: an object is live when it and all its parents are active.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Node.h"

namespace dd {

class Component;
class World;

class Object {
  public:
    Object(World& world, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  // 0 to 31; also the collision category of its colliders
    Node node{*this};

    World& world() const { return *world_; }

    bool activeSelf() const { return activeSelf_; }
    // Active itself and through every parent: only such an object runs, draws and collides.
    // Kept up to date by every activation and reparenting, so asking costs no walk up the tree.
    bool activeInHierarchy() const { return live_; }
    // Activating runs onActivate of the components of every object that comes alive; deactivating
    // ends their sequences and stops their callbacks.
    void setActive(bool active);

    // Adds a component; World::wake() wakes it (the loader wakes a scene once it is built).
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    void attach(std::unique_ptr<Component> component);

    // The first component of this type on this object, or null.
    template <class T>
    T* get() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    T* getInChildren() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Kept across scene changes (a root object only).
    bool keepAcrossScenes = false;

    // Engine bookkeeping, used by the world's walks.
    std::uint64_t activatedInWalk = 0;
    void parentChanged(bool wasLive);

  private:
    friend class World;
    // Brings the live state of this object and its subtree up to date, then tells the world of
    // each real change once. The whole subtree is settled before any hook runs, so a hook sees
    // every object's state as it now is (and may switch objects again).
    void refreshLive();
    void markLive(bool parentLive);
    void tellWorld();

    World* world_;
    std::uint64_t serial_ = 0;  // its place in the world's list of objects
    bool activeSelf_ = true;
    bool live_ = true;  // active itself and through every parent
    bool told_ = true;  // the live state the world was last told of
    bool destroyed_ = false;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Object::getInChildren() const {
    if (T* t = get<T>()) {
        return t;
    }
    for (Node* c : node.children()) {
        if (T* t = c->object().getInChildren<T>()) {
            return t;
        }
    }
    return nullptr;
}

}  // namespace dd
