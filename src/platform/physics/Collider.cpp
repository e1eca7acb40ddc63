// Collider: its fields, and its registration with its world's physics when it wakes.
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/files/Describe.h"
#include "platform/physics/Body.h"
#include "platform/physics/PhysicsImpl.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Object.h"

namespace dd {

bool Collider::Built::sameAs(const Built& o) const {
    constexpr float kWobble = 1e-4f;
    auto near = [](float a, float b) { return std::abs(a - b) <= kWobble; };
    return shape == o.shape && size == o.size && radius == o.radius && offset == o.offset &&
           isTrigger == o.isTrigger && scale == o.scale && near(placement.x, o.placement.x) &&
           near(placement.y, o.placement.y) && near(angle, o.angle);
}

const EnumInfo& EnumTraits<ColliderShape>::info() {
    static const EnumInfo info{"ColliderShape",
                               {{"Box", static_cast<int>(ColliderShape::Box)},
                                {"Circle", static_cast<int>(ColliderShape::Circle)},
                                {"Polygon", static_cast<int>(ColliderShape::Polygon)}}};
    return info;
}

Collider::~Collider() {
    if (physics_ != nullptr) {
        physics_->remove(*this);
    }
}

void Collider::onAwake() {
    if (physics_ == nullptr) {
        PhysicsWorld::of(world()).impl().add(*this);
    }
    // A collider first shaped in a running frame (the first time its object comes into play)
    // keeps its fixtures and a copy of its points then: the room for them is made at load. A
    // polygon is at most one piece per point.
    builtPoints_.reserve(points.size());
    fixtures_.reserve(std::max<std::size_t>(1, points.size()));
}

bool Collider::inPlay() const {
    if (physics_ == nullptr || !enabled || !object().activeInHierarchy()) {
        return false;
    }
    return owner_ == nullptr || (owner_->enabled && owner_->object().activeInHierarchy());
}

void Collider::describe(Describer& d) {
    Component::describe(d);
    d.field("shape", shape);
    d.field("size", size, {.min = 0.0, .max = kMaxExtent});
    d.field("radius", radius, {.min = 0.0, .max = kMaxExtent});
    d.field("offset", offset, {.min = -kMaxExtent, .max = kMaxExtent});
    d.field("points", points, {.min = -kMaxExtent, .max = kMaxExtent, .maxCount = kMaxPoints});
    d.field("isTrigger", isTrigger);
}

}  // namespace dd
