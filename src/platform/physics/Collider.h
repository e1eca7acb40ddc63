// A collider of the physics: a box, circle or polygon that meets other colliders, as a trigger
// that reports contacts or as a solid shape.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/Math.h"
#include "platform/scene/Component.h"

class b2Body;
class b2Fixture;

namespace dd {

class Body;
struct EnumInfo;
template <class E>
struct EnumTraits;

namespace detail {
struct PhysicsImpl;
}

enum class ColliderShape { Box, Circle, Polygon };

template <>
struct EnumTraits<ColliderShape> {
    static const EnumInfo& info();
};

// A shape that meets other shapes: a trigger reports contacts, a solid one collides physically
// (without friction or bounce). It moves with the Body on its object or on the nearest parent
// object that has one; without one it is static and follows its node's world position and
// rotation before each step (in Box2D only once a body or a query could reach it: until then it
// is left where it was, which no contact or answer can tell). Sizes follow the node's
// lossyScale (a circle takes the larger axis);
// a node scaled while overlapping keeps its contact. A polygon may be concave.
// Switching it off (`enabled`, or its object going inactive) takes it out of contact deliveries
// and queries at once and out of Box2D at the next step; switched on again while overlapping, it
// is met again in the step after. Off and on again between two steps is no switch at all.
// Its object's layer is its category in overlap queries; in contacts every layer meets every other.
class Collider final : public Component {
    DD_COMPONENT(Collider)
  public:
    // What a scene file may set: shapes of sizes the simulation can weigh, near their object,
    // and polygons of a bounded number of points (each point is cut into pieces).
    static constexpr double kMaxExtent = 1e4;
    static constexpr std::size_t kMaxPoints = 64;

    Collider() = default;
    ~Collider() override;

    ColliderShape shape = ColliderShape::Box;
    Vec2 size{1.0f, 1.0f};     // Box
    float radius = 0.5f;       // Circle
    Vec2 offset{};             // from the node, in its local space
    std::vector<Vec2> points;  // Polygon, in the node's local space, in order around the outline
    bool isTrigger = false;

    // Awake, switched on, its object live, and its body (if it has one) on: what taking part in
    // contacts and queries needs.
    bool inPlay() const;
    // The body it moves with, or null for a static collider (as of the last step or query).
    Body* attachedBody() const { return owner_; }

    void onAwake() override;
    void describe(Describer& d) override;

  private:
    friend struct detail::PhysicsImpl;

    detail::PhysicsImpl* physics_ = nullptr;
    std::size_t index_ = 0;
    Body* owner_ = nullptr;
    b2Body* staticBody_ = nullptr;  // its own, when it has no Body to move with
    std::vector<b2Fixture*> fixtures_;
    bool shaped_ = false;           // built_ describes the fixtures
    bool on_ = false;               // its fixtures' filter lets it meet others
    bool outOfReach_ = false;       // placed out of the simulation's reach, and said so
    bool shapeOutOfReach_ = false;  // shaped (scaled) out of it, and said so
    // What the fixtures were built from, so a change of shape, scale or placement rebuilds them.
    struct Built {
        ColliderShape shape = ColliderShape::Box;
        Vec2 size{};
        float radius = 0.0f;
        Vec2 offset{};
        bool isTrigger = false;
        Vec2 scale{};
        Vec2 placement{};    // from the body's node, in the body's frame
        float angle = 0.0f;  // degrees, relative to the body
        // Placement is worked out from world positions, which wobble in the last bits as the
        // body moves; such wobbles are no change.
        bool sameAs(const Built& o) const;
    };
    Built built_;
    std::vector<Vec2> builtPoints_;
    // A static collider: where its Box2D body stands, and where its node wants it. The two
    // differ while nothing can reach it (it is left where it was until something can).
    Vec3 staticPosition_{};
    float staticRotation_ = 0.0f;
    Vec3 targetPosition_{};
    float targetRotation_ = 0.0f;
    bool held_ = false;   // left behind its node, in the physics' list of such
    float reach_ = 0.0f;  // how far its shapes reach from its body's origin
};

}  // namespace dd
