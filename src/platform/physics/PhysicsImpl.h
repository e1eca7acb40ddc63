// The physics' own state over Box2D, shared by its files: the registered bodies and colliders,
// the contacts of the last step and the scratch space for shapes. Not for game code.
#pragma once

#include <box2d/box2d.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/Math.h"
#include "platform/physics/Body.h"
#include "platform/physics/CallLog.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConvexPieces.h"

namespace dd::detail {

static_assert(ConvexPieces::kMaxCorners <= b2_maxPolygonVertices);

inline constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
inline constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
// Shapes smaller than this have no extent (Box2D welds closer points and cannot weigh slivers).
inline constexpr float kMinEdge = 0.005f;
inline constexpr float kMinArea = 1e-5f;
inline constexpr float kMinMass = static_cast<float>(Body::kMinMass);
// Beyond this distance from the origin a float no longer places a shape within Box2D's
// tolerances; what lies further is left out of the simulation.
inline constexpr float kMaxCoordinate = 1e7f;
inline constexpr int kVelocityIterations = 8;
inline constexpr int kPositionIterations = 3;
// Every collider meets every other: layers count only in queries. Mask 0 is the off switch,
// because re-filtering is what makes Box2D report a fresh contact when it is switched back on.
inline constexpr std::uint16_t kCategory = 0x0001;
inline constexpr std::uint16_t kMaskOn = 0xFFFF;
// A static collider is moved to its node only when it could matter: when it is, or was left,
// within this distance of a dynamic body's bounds (grown by the way the body goes in
// kReachAhead seconds at its speed) or of a query's circle. Pairs and contacts need overlapping
// bounds, so one left further off meets nothing, and its moves cost Box2D nothing.
inline constexpr float kReachMargin = 1.0f;
inline constexpr float kReachAhead = 0.1f;

inline Vec2 rotate(Vec2 v, float degrees) {
    if (degrees == 0.0f) {
        return v;
    }
    float c = std::cos(degrees * kDegToRad);
    float s = std::sin(degrees * kDegToRad);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

inline float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
inline float lengthSquared(Vec2 v) {
    return v.x * v.x + v.y * v.y;
}
inline b2Vec2 toB2(Vec2 v) {
    return {v.x, v.y};
}

inline float signedArea(const std::vector<Vec2>& p) {
    float a = 0.0f;
    for (std::size_t i = 0; i < p.size(); ++i) {
        a += cross(p[i], p[(i + 1) % p.size()]);
    }
    return a * 0.5f;
}

inline bool finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
inline bool reachable(Vec2 v) {
    return finite(v) && std::abs(v.x) <= kMaxCoordinate && std::abs(v.y) <= kMaxCoordinate;
}

inline Collider* colliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider*>(f->GetUserData().pointer);
}

struct PendingContact {
    Collider* a = nullptr;  // the side on a body
    Collider* b = nullptr;
};

// Box2D's listener: collects the trigger contacts that began, and nothing else, during a step.
class ContactCollector final : public b2ContactListener {
  public:
    explicit ContactCollector(std::vector<PendingContact>& out) : out_(out) {}

    void BeginContact(b2Contact* contact) override;

  private:
    // A polygon made of several pieces meets a shape once, however many of its pieces touch it.
    static bool alreadyTouching(b2Contact* contact, const Collider* a, const Collider* b);

    std::vector<PendingContact>& out_;
};

struct PhysicsImpl {
    PhysicsImpl();
    ~PhysicsImpl();
    PhysicsImpl(const PhysicsImpl&) = delete;
    PhysicsImpl& operator=(const PhysicsImpl&) = delete;

    std::vector<PendingContact> contacts;
    std::vector<PendingContact> delivering;
    Collider* telling = nullptr;  // the told side of the contact being handed out
    ContactCollector collector{contacts};
    b2World world;
    std::vector<Body*> bodies;
    std::vector<Collider*> colliders;
    // Without its shortcuts (only to compare against), the physics syncs the scene for every
    // query and every step and moves every static collider with its node at once.
    bool shortcuts = true;
    // Synced when this fixed step began: its queries and the step itself take that sync.
    bool stepSynced = false;
    // Static colliders whose nodes moved in this sync, and those left behind their nodes.
    std::vector<Collider*> moving;
    std::vector<Collider*> held;
    // The bounds of the dynamic bodies in play, grown as they may move (the reach of a sync).
    std::vector<b2AABB> reach;
    // Counts for the tests and benchmarks: syncs made, static colliders moved to their nodes.
    std::size_t syncs = 0;
    std::size_t staticMoves = 0;
    // While a benchmark holds one: every call made to Box2D, written down.
    CallLog* log = nullptr;
    // Starts (or, with null, stops) writing the calls down, from what the world holds now.
    void startLog(CallLog* to);
    // Scratch space for building shapes, so a rebuild allocates nothing once warmed up.
    std::vector<Vec2> scratchPoints;
    ConvexPieces scratchPieces;
    std::vector<b2PolygonShape> scratchPolygons;
    b2CircleShape scratchCircle;
    bool scratchIsCircle = false;
    bool scratchOutOfReach = false;  // the shape has extent but lies beyond kMaxCoordinate

    // Registration (PhysicsImpl.cpp).
    void add(Body& b);
    void remove(Body& b);
    void add(Collider& c);
    void remove(Collider& c);

    // Keeping Box2D in step with the scene (PhysicsSync.cpp).
    void sync();
    // The sync that a fixed step's queries and the step share.
    void beginStep();
    // Whether a body's node or fields changed since the last sync (a teleport within a step).
    static bool bodyChanged(const Body& b);
    // Moves the static colliders that moved and something can reach; leaves the rest.
    void placeStatics();
    // Moves the static colliders left near this box to their nodes, before a query of it.
    void releaseHeld(const b2AABB& box);
    void moveStatic(Collider& c);
    void forgetHeld(Collider& c);
    static float reachOf(const Collider& c);
    static bool bodyLive(const Body& b);
    static void remember(Body& b);
    // Whether the body's node is where the simulation can place it; says so once when it is not.
    static bool bodyPlaceable(Body& b, Vec3 position, float rotation);
    // The same for a collider, its body frame position given.
    static bool colliderPlaceable(Collider& c, Vec2 at, float rotation);
    void syncBody(Body& b);

    // Mass (PhysicsMass.cpp).
    void applyMass(Body& b);
    Body* ownerOf(const Collider& c) const;
    b2Body* hostOf(const Collider& c) const;
    // Takes a collider's fixtures (and its own static body) out of Box2D.
    void detach(Collider& c);
    static void setFilter(Collider& c, bool on);
    void syncCollider(Collider& c);

    // Shapes (ColliderShapes.cpp).
    // Fills the scratch shapes for a collider in its host body's frame; false when it has no
    // extent (scaled to nothing, or too few points).
    bool buildShapes(const Collider& c, const Collider::Built& w);
    bool buildPolygons(const Collider& c);
    void addPolygon(const Vec2* pts, int n);
    void rebuild(Collider& c, b2Body& host, const Collider::Built& want);

    // Queries (Overlap.cpp).
    Collider* findOverlap(Vec2 point, float radius, std::uint32_t layerMask);

    // Contacts (Contacts.cpp).
    static bool stillMeeting(const PendingContact& p);
    // Tells the components of one object (and of the body's object, when the collider is on a
    // child of it) of the other collider, while both colliders stay in play.
    void tell(const PendingContact& p, Collider& side, Collider& other);
    void deliver();

    // The step (PhysicsStep.cpp).
    void step(float dt);
    static void writeNode(Body& b);
};

}  // namespace dd::detail
