// The physics of a scene: dynamic bodies, box, circle and polygon colliders, and the world that
// steps them over Box2D and hands the trigger contacts that began to the components of both sides.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Math.h"
#include "platform/scene/Component.h"

class b2Body;
class b2Fixture;

namespace dd {

class World;
struct EnumInfo;
template <class E>
struct EnumTraits;

namespace detail {
struct PhysicsImpl;
}

// A dynamic body. Its object's node is where it is: the body reads the node before a step when
// the game moved the node (a teleport) and writes it after every step. Bodies never sleep: a
// sleeping body would stop seeing the static triggers that the layers move onto it.
class Body final : public Component {
    DD_COMPONENT(Body)
  public:
    Body() = default;
    ~Body() override;

    float gravityScale = 1.0f;
    float mass = 1.0f;
    float linearDrag = 0.0f;  // damping of the velocity, per second
    bool fixedRotation = false;
    // The body stays on the x where it was placed (or last teleported): x velocity is dropped
    // before each step, so a vehicle whose forward speed is set every step moves only up and down.
    bool freezeX = false;

    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    // A force acting for the coming step only (set it again every step for a continuous push).
    void addForce(Vec2 force);

    void onAwake() override;
    void describe(Describer& d) override;

  private:
    friend struct detail::PhysicsImpl;

    detail::PhysicsImpl* physics_ = nullptr;
    std::size_t index_ = 0;
    b2Body* body_ = nullptr;
    bool on_ = false;  // simulated right now (enabled and its object live, as of the last sync)
    bool massDirty_ = true;
    Vec2 velocity_{};  // kept until the Box2D body exists
    Vec2 force_{};
    // What the body last wrote to its node, to tell a node the game moved from one it did not.
    Vec3 writtenPosition_{};
    float writtenRotation_ = 0.0f;
    unsigned writtenStamp_ = 0;
    float frozenX_ = 0.0f;
    // The values last handed to Box2D.
    float appliedGravityScale_ = 1.0f;
    float appliedDrag_ = 0.0f;
    float appliedMass_ = 1.0f;
    bool appliedFixedRotation_ = false;
};

enum class ColliderShape { Box, Circle, Polygon };

template <>
struct EnumTraits<ColliderShape> {
    static const EnumInfo& info();
};

// A shape that meets other shapes: a trigger reports contacts, a solid one collides physically
// (without friction or bounce). It moves with the Body on its object or on the nearest parent
// object that has one; without one it is static and follows its node's world position and
// rotation before each step. Sizes follow the node's lossyScale (a circle takes the larger axis);
// a node scaled while overlapping keeps its contact. A polygon may be concave.
// Switching it off (`enabled`, or its object going inactive) takes it out of contact deliveries
// and queries at once and out of Box2D at the next step; switched on again while overlapping, it
// is met again in the step after. Off and on again between two steps is no switch at all.
// Its object's layer is its category in overlap queries; in contacts every layer meets every other.
class Collider final : public Component {
    DD_COMPONENT(Collider)
  public:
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
    bool shaped_ = false;  // built_ describes the fixtures
    bool on_ = false;      // its fixtures' filter lets it meet others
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
    Vec3 staticPosition_{};
    float staticRotation_ = 0.0f;
};

class PhysicsWorld {
  public:
    // World gravity in world units per second squared.
    static constexpr Vec2 kGravity{0.0f, -9.81f};

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One fixed step: bodies and static colliders catch up with their nodes, the simulation
    // advances, bodies write their nodes, and the trigger contacts that began are collected.
    void step(float dt);
    // Hands the contacts collected in the last step to the live components of both objects, the
    // side on a body first (a collider on a child of a body tells the child's components, then
    // the body object's). A handler may switch colliders, renderers and objects on and off: a
    // contact whose colliders are no longer both in play is not handed on any further (so a coin
    // switched off by the player's handler is not told of the player).
    void deliverContacts();
    // Whether any collider in play on these layers overlaps the circle. Colliders catch up with
    // their nodes first, so a layer that moved its elements in this frame is seen where it is.
    bool overlapCircle(Vec2 point, float radius, std::uint32_t layerMask) const;
    // The first such collider, or null.
    Collider* findOverlap(Vec2 point, float radius, std::uint32_t layerMask) const;

    // Engine bookkeeping for the components.
    detail::PhysicsImpl& impl() { return *impl_; }

  private:
    std::unique_ptr<detail::PhysicsImpl> impl_;
};

// Registers the physics component types with the scene loader.
void registerPhysicsComponents();

}  // namespace dd
