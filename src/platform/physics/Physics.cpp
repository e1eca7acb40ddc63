// The physics of a scene over Box2D 2.4: bodies and colliders made lazily at the first step they
// take part in, kept in step with their nodes, and trigger contacts collected then handed out.
#include "platform/physics/Physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/Log.h"
#include "platform/files/Describe.h"
#include "platform/scene/Object.h"
#include "platform/scene/World.h"

namespace dd {
namespace detail {
namespace {

// Drives a Box2D world from scene components. Bodies and colliders register when they wake; a step
// first syncs nodes, switches, shapes and masses into Box2D, then applies forces, runs the solver
// and writes the results back to the nodes. Contacts that begin inside the solver are only queued,
// because Box2D is locked then, and deliver() hands them to components afterwards. The index kept
// in each component must match its place in the list here, and each fixture's user data leads back
// to its collider.
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
// Shapes smaller than this have no extent (Box2D welds closer points and cannot weigh slivers).
constexpr float kMinEdge = 0.005f;
// Catches what the edge test lets through: a triangle 0.1 long and 0.0001 high has long enough
// edges but an area of only 5e-6.
constexpr float kMinArea = 1e-5f;
// Box2D turns a mass of zero or less into 1, so a floor is needed to keep a tiny mass tiny.
constexpr float kMinMass = 1e-4f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Every collider meets every other: layers count only in queries. Mask 0 is the off switch,
// because re-filtering is what makes Box2D report a fresh contact when it is switched back on.
constexpr std::uint16_t kCategory = 0x0001;
constexpr std::uint16_t kMaskOn = 0xFFFF;

// Turns counter-clockwise for positive degrees: (1, 0) by 90 becomes about (0, 1). The shortcut
// for zero returns the vector unrounded.
Vec2 rotate(Vec2 v, float degrees) {
    if (degrees == 0.0f) {
        return v;
    }
    float c = std::cos(degrees * kDegToRad);
    float s = std::sin(degrees * kDegToRad);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Positive when b lies counter-clockwise of a, zero when they are parallel: (1, 0) and (0, 1) give
// 1.
float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
float lengthSquared(Vec2 v) {
    return v.x * v.x + v.y * v.y;
}
b2Vec2 toB2(Vec2 v) {
    return {v.x, v.y};
}

// Sums the cross products round the outline, positive when it runs counter-clockwise. The unit
// square from (0, 0) gives 0 + 1 + 1 + 0, halved to 1. An empty outline gives 0.
float signedArea(const std::vector<Vec2>& p) {
    float a = 0.0f;
    for (std::size_t i = 0; i < p.size(); ++i) {
        a += cross(p[i], p[(i + 1) % p.size()]);
    }
    return a * 0.5f;
}

// Expects a, b, c counter-clockwise. A point on an edge counts as inside, which keeps an ear from
// being cut through a corner that lies on its border.
bool insideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return cross(b - a, p - a) >= 0.0f && cross(c - b, p - b) >= 0.0f &&
           cross(a - c, p - c) >= 0.0f;
}

Collider* colliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider*>(f->GetUserData().pointer);
}

}  // namespace

// The pointers are borrowed. Removing a collider nulls its side in both lists, and stillMeeting()
// then drops the pair.
struct PendingContact {
    Collider* a = nullptr;  // the side on a body
    Collider* b = nullptr;
};

// Box2D's listener: collects the trigger contacts that began, and nothing else, during a step.
class ContactCollector final : public b2ContactListener {
  public:
    explicit ContactCollector(std::vector<PendingContact>& out) : out_(out) {}

    // Runs while the world is locked, so it may only record the pair; creating, moving or
    // destroying anything in Box2D has to wait until the step is over.
    void BeginContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        if (!fa->IsSensor() && !fb->IsSensor()) {
            return;  // solid pairs collide and report nothing
        }
        Collider* a = colliderOf(fa);
        Collider* b = colliderOf(fb);
        if (a == nullptr || b == nullptr || a == b || alreadyTouching(contact, a, b)) {
            return;
        }
        // Box2D makes contacts only where at least one body is dynamic. If A's is not, B's must
        // be, and the swap puts the side on a body first.
        if (fa->GetBody()->GetType() != b2_dynamicBody) {
            std::swap(a, b);
        }
        out_.push_back({a, b});
    }

  private:
    // A polygon made of several pieces meets a shape once, however many of its pieces touch it.
    static bool alreadyTouching(b2Contact* contact, const Collider* a, const Collider* b) {
        // A contact is linked into the lists of both its bodies, so walking one list finds every
        // contact between the two colliders.
        b2Body* body = contact->GetFixtureA()->GetBody();
        for (b2ContactEdge* e = body->GetContactList(); e != nullptr; e = e->next) {
            b2Contact* other = e->contact;
            // Contacts exist as soon as bounds meet, so those not touching yet are passed over.
            // Box2D marks a contact as touching before it reports it: when two pieces arrive in
            // one step, the second finds the first here and stays silent.
            if (other == contact || !other->IsTouching()) {
                continue;
            }
            const Collider* x = colliderOf(other->GetFixtureA());
            const Collider* y = colliderOf(other->GetFixtureB());
            if ((x == a && y == b) || (x == b && y == a)) {
                return true;
            }
        }
        return false;
    }

    std::vector<PendingContact>& out_;
};

// Holds the Box2D world and the lists of registered components. Member order matters: contacts
// must exist before the collector binds to it.
struct PhysicsImpl {
    PhysicsImpl() : world(b2Vec2(PhysicsWorld::kGravity.x, PhysicsWorld::kGravity.y)) {
        // Box2D skips contacts whose bodies are all asleep or static, so a trigger moved onto a
        // resting body would go unreported if bodies could sleep.
        world.SetAllowSleeping(false);
        world.SetContactListener(&collector);
        // Starting room, not limits: the lists grow past these sizes, at the price of an
        // allocation.
        bodies.reserve(64);
        colliders.reserve(1024);
        contacts.reserve(256);
        delivering.reserve(256);
        scratchPoints.reserve(64);
        scratchIndex.reserve(64);
        scratchPolygons.reserve(64);
    }

    ~PhysicsImpl() {
        // The world destroys every object before its physics; anything left is cut loose so its
        // destructor does not reach back into a freed world.
        for (Body* b : bodies) {
            // This body runs before the members are destroyed, so the world still exists here. A
            // null physics_ makes the component's destructor skip remove().
            b->physics_ = nullptr;
            b->body_ = nullptr;
        }
        for (Collider* c : colliders) {
            c->physics_ = nullptr;
            c->staticBody_ = nullptr;
            c->fixtures_.clear();
        }
    }

    PhysicsImpl(const PhysicsImpl&) = delete;
    PhysicsImpl& operator=(const PhysicsImpl&) = delete;

    std::vector<PendingContact> contacts;
    std::vector<PendingContact> delivering;
    // Keeps a reference to the contacts vector itself. The swap in deliver() exchanges the
    // contents only, so new pairs still land in the right list.
    ContactCollector collector{contacts};
    b2World world;
    // Neither list owns its components; they take themselves out in their destructors.
    std::vector<Body*> bodies;
    std::vector<Collider*> colliders;
    // Scratch space for building shapes, so a rebuild allocates nothing once warmed up.
    std::vector<Vec2> scratchPoints;
    // The corners not clipped yet, as indices into scratchPoints.
    std::vector<int> scratchIndex;
    std::vector<b2PolygonShape> scratchPolygons;
    b2CircleShape scratchCircle;
    // Tells which scratch shape the last buildShapes() filled: the circle or the polygons.
    bool scratchIsCircle = false;

    // Registration ------------------------------------------------------------------------------

    void add(Body& b) {
        b.physics_ = this;
        // Taken before the push, so it equals the place the body is about to get; remove() relies
        // on it to find the slot without a search.
        b.index_ = bodies.size();
        bodies.push_back(&b);
    }

    void remove(Body& b) {
        // The colliders let go before the body is destroyed, since Box2D frees the fixtures with
        // it and a later detach() would otherwise use dead pointers.
        for (Collider* c : colliders) {
            if (c->owner_ == &b) {
                // Its fixtures go with the Box2D body; it finds its new place at the next sync.
                c->fixtures_.clear();
                c->owner_ = nullptr;
                c->shaped_ = false;
                c->on_ = false;
            }
        }
        if (b.body_ != nullptr) {
            world.DestroyBody(b.body_);
            b.body_ = nullptr;
        }
        // The last body fills the gap and learns its new index: removing index 0 of three moves
        // index 2 to 0. For the last body itself this is a harmless self-assignment before the
        // pop.
        bodies[b.index_] = bodies.back();
        bodies[b.index_]->index_ = b.index_;
        bodies.pop_back();
        b.physics_ = nullptr;
    }

    void add(Collider& c) {
        c.physics_ = this;
        c.index_ = colliders.size();
        colliders.push_back(&c);
    }

    void remove(Collider& c) {
        // Comes first, while owner_ and staticBody_ still tell which Box2D body holds the
        // fixtures.
        detach(c);
        // A handler may destroy a collider in the middle of a delivery. Entries are emptied rather
        // than erased, so the loop in deliver() keeps its place.
        for (auto* list : {&contacts, &delivering}) {
            for (PendingContact& p : *list) {
                if (p.a == &c) {
                    p.a = nullptr;
                }
                if (p.b == &c) {
                    p.b = nullptr;
                }
            }
        }
        // Filling the gap with the last collider means that list order is waking order only until
        // the first removal.
        colliders[c.index_] = colliders.back();
        colliders[c.index_]->index_ = c.index_;
        colliders.pop_back();
        c.physics_ = nullptr;
    }

    // Keeping Box2D in step with the scene --------------------------------------------------------

    void sync() {
        // Box2D forbids creating, moving or destroying things while it steps, and everything below
        // does one of these.
        assert(!world.IsLocked());
        // Bodies go first because a collider can only be attached once its owner's Box2D body
        // exists.
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            syncBody(*bodies[i]);
        }
        for (std::size_t i = 0; i < colliders.size(); ++i) {
            syncCollider(*colliders[i]);
        }
        // Masses come last, since the shapes supply the centre and the inertia. However many
        // colliders changed on a body, it is weighed once.
        for (Body* b : bodies) {
            if (b->body_ != nullptr && b->massDirty_) {
                applyMass(*b);
            }
        }
        // Pairs for what moved, appeared or was re-filtered, so they are tested in this step.
        const_cast<b2ContactManager&>(world.GetContactManager()).FindNewContacts();
    }

    static bool bodyLive(const Body& b) { return b.enabled && b.object().activeInHierarchy(); }

    // Records where the node stands once node and body agree. It must run after physics has
    // written the node, or the next syncBody() would take that write for a move by the game.
    static void remember(Body& b) {
        const Node& n = b.node();
        b.writtenPosition_ = n.position();
        b.writtenRotation_ = n.worldRotationZ();
        b.writtenStamp_ = n.moveStamp();
    }

    // Creates the Box2D body the first time the component is live, then pushes only what differs
    // from the values applied last.
    void syncBody(Body& b) {
        bool live = bodyLive(b);
        const Node& n = b.node();
        if (b.body_ == nullptr) {
            if (!live) {
                return;
            }
            b2BodyDef def;
            def.type = b2_dynamicBody;
            Vec3 p = n.position();
            def.position = {p.x, p.y};
            def.angle = n.worldRotationZ() * kDegToRad;
            // Carries over a velocity that was set before there was a Box2D body to hold it.
            def.linearVelocity = toB2(b.velocity_);
            def.allowSleep = false;
            def.fixedRotation = b.fixedRotation;
            def.gravityScale = b.gravityScale;
            def.linearDamping = b.linearDrag;
            b.body_ = world.CreateBody(&def);
            b.on_ = true;
            b.massDirty_ = true;
            // The x that freezeX returns the body to after each step.
            b.frozenX_ = p.x;
            b.appliedFixedRotation_ = b.fixedRotation;
            b.appliedGravityScale_ = b.gravityScale;
            b.appliedDrag_ = b.linearDrag;
            remember(b);
        }
        // Disabling takes the body's fixtures out of the broad phase and destroys its contacts, so
        // overlaps begin afresh when it is enabled again.
        if (live != b.on_) {
            b.body_->SetEnabled(live);
            b.on_ = live;
        }
        // Moves made while off are not copied now. The remembered values stay old, so the first
        // live sync notices the difference and places the body.
        if (!live) {
            return;
        }
        Vec3 p = n.position();
        float r = n.worldRotationZ();
        // One difference is enough. The comparison is exact because remember() read the values
        // back from the node: a node left alone since then compares equal, and its body is not
        // reset from rounded numbers.
        if (n.moveStamp() != b.writtenStamp_ || p != b.writtenPosition_ ||
            r != b.writtenRotation_) {
            // The game put the node somewhere: the body goes there, keeping its velocity.
            b.body_->SetTransform({p.x, p.y}, r * kDegToRad);
            // freezeX holds the body against the simulation, not against the game, so a move by
            // the game sets a new x to hold.
            b.frozenX_ = p.x;
            remember(b);
        }
        if (b.gravityScale != b.appliedGravityScale_) {
            b.body_->SetGravityScale(b.gravityScale);
            b.appliedGravityScale_ = b.gravityScale;
        }
        if (b.linearDrag != b.appliedDrag_) {
            b.body_->SetLinearDamping(b.linearDrag);
            b.appliedDrag_ = b.linearDrag;
        }
        if (b.fixedRotation != b.appliedFixedRotation_) {
            b.body_->SetFixedRotation(b.fixedRotation);
            b.appliedFixedRotation_ = b.fixedRotation;
            // SetFixedRotation makes Box2D work the mass out again from the fixtures, which
            // overwrites the mass given by the field.
            b.massDirty_ = true;
        }
        if (b.mass != b.appliedMass_) {
            b.massDirty_ = true;
        }
    }

    void applyMass(Body& b) {
        float m = b.mass;
        // Written as a negation so that NaN, which fails every comparison, is replaced too.
        if (!(m >= kMinMass)) {
            Log::warning("body on '%s' has mass %g; using %g", b.object().name.c_str(),
                         static_cast<double>(m), static_cast<double>(kMinMass));
            m = kMinMass;
        }
        // The shapes give the centre and the spread of the mass; the field gives the amount.
        b.body_->ResetMassData();
        b2MassData shaped;
        b.body_->GetMassData(&shaped);
        b2MassData data;
        data.mass = m;
        // The shapes are weighed at density 1 and the inertia is scaled to the wanted mass: a 2 by
        // 1 box weighs 2, so a mass of 6 triples its inertia.
        if (shaped.mass > 0.0f) {
            data.center = shaped.center;
            data.I = shaped.I * (m / shaped.mass);
        } else {
            data.center = {0.0f, 0.0f};
            // With no weight from shapes the body still needs some inertia, or Box2D would not let
            // it turn: a mass of 2 gets 0.2.
            data.I = m * 0.1f;
        }
        b.body_->SetMassData(&data);
        // Stores the field, not the corrected value. A mass of 0 is remembered as 0, so the next
        // sync sees no change and does not warn again for that alone.
        b.appliedMass_ = b.mass;
        b.massDirty_ = false;
    }

    // Climbs from the collider's own node to the root, so the nearest body wins. Bodies that are
    // switched off count as well; null means the collider stands on its own static body.
    Body* ownerOf(const Collider& c) const {
        for (const Node* n = &c.node(); n != nullptr; n = n->parent()) {
            for (Body* b : bodies) {
                if (&b->node() == n) {
                    return b;
                }
            }
        }
        return nullptr;
    }

    // Null until the owner's Box2D body, or the collider's static one, has been made.
    b2Body* hostOf(const Collider& c) const {
        return c.owner_ != nullptr ? c.owner_->body_ : c.staticBody_;
    }

    // Takes a collider's fixtures (and its own static body) out of Box2D.
    void detach(Collider& c) {
        // A fixture can only be destroyed through the body that holds it, so owner_ must still be
        // the old owner when this runs.
        if (b2Body* host = hostOf(c)) {
            for (b2Fixture* f : c.fixtures_) {
                host->DestroyFixture(f);
            }
        }
        c.fixtures_.clear();
        if (c.owner_ != nullptr) {
            // Destroying a fixture also makes Box2D reset the body's mass.
            c.owner_->massDirty_ = true;
        }
        if (c.staticBody_ != nullptr) {
            world.DestroyBody(c.staticBody_);
            c.staticBody_ = nullptr;
        }
        // Makes the next syncCollider() build the shapes again, on whichever body is the host by
        // then.
        c.shaped_ = false;
        c.on_ = false;
    }

    // Two fixtures meet only when each one's mask admits the other's category, so a zero mask on
    // one side is enough to part them. The fixtures stay, which makes switching cheap.
    static void setFilter(Collider& c, bool on) {
        b2Filter filter;
        filter.categoryBits = kCategory;
        filter.maskBits = on ? kMaskOn : 0;
        for (b2Fixture* f : c.fixtures_) {
            f->SetFilterData(filter);
        }
        c.on_ = on;
    }

    void syncCollider(Collider& c) {
        bool live = c.enabled && c.object().activeInHierarchy();
        if (!live) {
            if (c.on_) {
                setFilter(c, false);
            }
            if (c.shaped_) {
                return;  // not moved while off
            }
            // Not made yet: it is made now and switched off, so that a pooled element's first
            // spawn in a run allocates nothing.
        }
        // Looked up at each sync, so a node that was given another parent, or whose body has gone,
        // is noticed here.
        Body* owner = ownerOf(c);
        if (owner != c.owner_) {
            // Must come before owner_ changes, because detach() finds the old host through it.
            detach(c);
            c.owner_ = owner;
        }
        // The placement starts as zero: a collider on the host's own node sits at the body's
        // origin, unturned.
        Collider::Built want{c.shape, c.size, c.radius, c.offset, c.isTrigger, {}, {}, 0.0f};
        Vec3 scale = c.node().lossyScale();
        // Box2D bodies have no scale, so it has to be worked into the shapes.
        want.scale = {scale.x, scale.y};
        b2Body* host = nullptr;
        if (owner != nullptr) {
            host = owner->body_;
            if (host == nullptr) {
                return;  // its body has not been on yet, so there is nothing to move with
            }
            const Node& bn = owner->node();
            if (&bn != &c.node()) {
                float br = bn.worldRotationZ();
                Vec3 d = c.node().position() - bn.position();
                // Turns the world offset back into the body's frame. With the body at 90 degrees
                // and the child 1 above it, (0, 1) turned by -90 gives (1, 0).
                want.placement = rotate({d.x, d.y}, -br);
                want.angle = c.node().worldRotationZ() - br;
            }
        } else {
            Vec3 p = c.node().position();
            float r = c.node().worldRotationZ();
            if (c.staticBody_ == nullptr) {
                b2BodyDef def;
                def.type = b2_staticBody;
                def.position = {p.x, p.y};
                def.angle = r * kDegToRad;
                c.staticBody_ = world.CreateBody(&def);
            } else if (p != c.staticPosition_ || r != c.staticRotation_) {
                // Moving a static collider only moves its body; the placement in that frame stays
                // zero, so its shapes need no rebuild.
                c.staticBody_->SetTransform({p.x, p.y}, r * kDegToRad);
            }
            c.staticPosition_ = p;
            c.staticRotation_ = r;
            host = c.staticBody_;
        }
        // The points are compared apart because Built does not carry them. After detach() shaped_
        // is false, which forces a build even when no setting changed.
        if (!c.shaped_ || !want.sameAs(c.built_) || c.points != c.builtPoints_) {
            rebuild(c, *host, want);
        }
        // Comes after moving and rebuilding, so a collider switched on again is filtered in at its
        // new place. It also switches off one that was first built while off, since rebuild()
        // leaves new fixtures on.
        if (c.on_ != live) {
            setFilter(c, live);
        }
    }

    // Shapes -------------------------------------------------------------------------------------

    // Fills the scratch shapes for a collider in its host body's frame; false when it has no
    // extent (scaled to nothing, or too few points).
    bool buildShapes(const Collider& c, const Collider::Built& w) {
        scratchPolygons.clear();
        scratchIsCircle = false;
        // Scales, then turns, then shifts. The point (1, 0) with scale 2, angle 90 and placement
        // (3, 0) goes to (2, 0), (0, 2) and ends at (3, 2).
        auto place = [&](Vec2 local) {
            Vec2 s{local.x * w.scale.x, local.y * w.scale.y};
            return w.placement + rotate(s, w.angle);
        };
        switch (c.shape) {
            case ColliderShape::Circle: {
                // A circle cannot become an ellipse, so the larger scale counts, without its sign:
                // radius 0.5 under a scale of (2, -3) becomes 1.5.
                float r = c.radius * std::max(std::abs(w.scale.x), std::abs(w.scale.y));
                if (!(r >= kMinEdge)) {
                    return false;
                }
                scratchCircle.m_p = toB2(place(c.offset));
                scratchCircle.m_radius = r;
                scratchIsCircle = true;
                return true;
            }
            case ColliderShape::Box: {
                Vec2 h = c.size * 0.5f;
                scratchPoints.clear();
                // Counter-clockwise for positive sizes and scales; a mirrored box is turned round
                // in buildPolygons().
                for (Vec2 corner :
                     {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}}) {
                    scratchPoints.push_back(place(c.offset + corner));
                }
                break;
            }
            case ColliderShape::Polygon: {
                scratchPoints.clear();
                for (Vec2 p : c.points) {
                    scratchPoints.push_back(place(c.offset + p));
                }
                break;
            }
        }
        return buildPolygons(c);
    }

    bool buildPolygons(const Collider& c) {
        std::vector<Vec2>& p = scratchPoints;
        // Points closer than Box2D would weld are one point.
        std::size_t kept = 0;
        // Each point is measured against the last one kept, not its neighbour. Of points at 0,
        // 0.004 and 0.008 on a line, the second is dropped and the third stays.
        for (std::size_t i = 0; i < p.size(); ++i) {
            if (kept == 0 || lengthSquared(p[i] - p[kept - 1]) > kMinEdge * kMinEdge) {
                p[kept++] = p[i];
            }
        }
        p.resize(kept);
        // The outline is closed, so the end is compared with the start; a first point repeated at
        // the end goes here.
        while (p.size() > 1 && lengthSquared(p.back() - p.front()) <= kMinEdge * kMinEdge) {
            p.pop_back();
        }
        if (p.size() < 3) {
            // Only a polygon given too few points is an error. One that shrank to nothing through
            // its scale is left without a shape quietly.
            if (c.shape == ColliderShape::Polygon && c.points.size() < 3) {
                Log::error("polygon collider on '%s' has %zu points; it needs at least 3",
                           c.object().name.c_str(), c.points.size());
            }
            return false;
        }
        float area = signedArea(p);
        if (std::abs(area) < kMinArea) {
            return false;
        }
        if (area < 0.0f) {
            std::reverse(p.begin(), p.end());  // a mirroring scale turns the outline around
        }
        bool convex = true;
        for (std::size_t i = 0; i < p.size() && convex; ++i) {
            Vec2 a = p[i];
            Vec2 b = p[(i + 1) % p.size()];
            Vec2 d = p[(i + 2) % p.size()];
            // A straight corner gives zero and still counts as convex.
            convex = cross(b - a, d - b) >= 0.0f;
        }
        if (convex && p.size() <= static_cast<std::size_t>(b2_maxPolygonVertices)) {
            addPolygon(p.data(), static_cast<int>(p.size()));
            return !scratchPolygons.empty();
        }
        // Concave or many-sided: cut into triangles by clipping ears.
        std::vector<int>& idx = scratchIndex;
        idx.clear();
        for (std::size_t i = 0; i < p.size(); ++i) {
            idx.push_back(static_cast<int>(i));
        }
        // Each pass removes one corner or stops. The outline (0, 0), (2, 0), (2, 2), (1, 0.5)
        // dents inwards at corner 3: corner 0 is clipped first as the triangle 3, 0, 1, and
        // corners 1, 2, 3 are left for the end.
        while (idx.size() > 3) {
            bool clipped = false;
            for (std::size_t i = 0; i < idx.size(); ++i) {
                // Adding the size before subtracting keeps the unsigned index from wrapping at i =
                // 0: with four corners it gives 3.
                Vec2 a = p[idx[(i + idx.size() - 1) % idx.size()]];
                Vec2 b = p[idx[i]];
                Vec2 d = p[idx[(i + 1) % idx.size()]];
                float turn = cross(b - a, d - b);
                if (turn == 0.0f) {
                    // A point on a straight edge adds nothing: dropping it keeps ears findable.
                    idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
                    clipped = true;
                    break;
                }
                if (turn < 0.0f) {
                    continue;  // a reflex corner is no ear
                }
                bool empty = true;
                for (int k : idx) {
                    Vec2 q = p[k];
                    // Corners are compared by position, not index, so an outline that touches
                    // itself at one of the ear's corners does not block the ear.
                    if (q != a && q != b && q != d && insideTriangle(q, a, b, d)) {
                        empty = false;
                        break;
                    }
                }
                if (!empty) {
                    continue;
                }
                Vec2 tri[3] = {a, b, d};
                addPolygon(tri, 3);
                // Only the tip goes; its neighbours are now joined by the cut. The scan starts
                // over because their angles have changed.
                idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
                clipped = true;
                break;
            }
            if (!clipped) {
                Log::warning("polygon collider on '%s' crosses itself; part of it is left out",
                             c.object().name.c_str());
                break;
            }
        }
        // More than three corners are left only after a failed search, and then nothing further is
        // added.
        if (idx.size() == 3) {
            Vec2 tri[3] = {p[idx[0]], p[idx[1]], p[idx[2]]};
            addPolygon(tri, 3);
        }
        return !scratchPolygons.empty();
    }

    // Takes at most b2_maxPolygonVertices corners, counter-clockwise. Unfit pieces are dropped
    // before Set(), which asserts on degenerate polygons.
    void addPolygon(const Vec2* pts, int n) {
        b2Vec2 v[b2_maxPolygonVertices];
        float area = 0.0f;
        for (int i = 0; i < n; ++i) {
            v[i] = toB2(pts[i]);
            area += cross(pts[i], pts[(i + 1) % n]);
            if (lengthSquared(pts[(i + 1) % n] - pts[i]) <= kMinEdge * kMinEdge) {
                return;
            }
        }
        // The sum is twice the area, hence the half.
        if (area * 0.5f < kMinArea) {
            return;  // a sliver (collinear corner)
        }
        b2PolygonShape shape;
        shape.Set(v, n);
        scratchPolygons.push_back(shape);
    }

    void rebuild(Collider& c, b2Body& host, const Collider::Built& want) {
        bool any = buildShapes(c, want);
        std::size_t count = !any ? 0 : scratchIsCircle ? 1 : scratchPolygons.size();
        b2Shape::Type type = scratchIsCircle ? b2Shape::e_circle : b2Shape::e_polygon;
        // Three pieces replaced by three can change in place; three replaced by two cannot. A
        // count of zero takes the other branch, which removes the old fixtures.
        bool sameLayout = count > 0 && c.fixtures_.size() == count;
        for (std::size_t i = 0; sameLayout && i < count; ++i) {
            sameLayout =
                c.fixtures_[i]->GetType() == type && c.fixtures_[i]->IsSensor() == want.isTrigger;
        }
        if (sameLayout) {
            // Same pieces, new sizes: the shapes change in place, so contacts that go on
            // overlapping are not begun again (a collider whose node scales keeps its contacts).
            for (std::size_t i = 0; i < count; ++i) {
                // The layout check has matched the fixture types, which is what makes the casts
                // below valid.
                b2Shape* s = c.fixtures_[i]->GetShape();
                if (scratchIsCircle) {
                    *static_cast<b2CircleShape*>(s) = scratchCircle;
                } else {
                    *static_cast<b2PolygonShape*>(s) = scratchPolygons[i];
                }
            }
            host.SetTransform(host.GetPosition(), host.GetAngle());  // refreshes the bounds
        } else {
            // Destroying fixtures ends their contacts, so overlaps that continue are reported as
            // new ones.
            for (b2Fixture* f : c.fixtures_) {
                host.DestroyFixture(f);
            }
            c.fixtures_.clear();
            b2FixtureDef def;
            // Gives Box2D a weight in proportion to area, which applyMass() then scales to the
            // mass field.
            def.density = 1.0f;
            def.friction = 0.0f;
            def.restitution = 0.0f;
            def.isSensor = want.isTrigger;
            def.filter.categoryBits = kCategory;
            def.filter.maskBits = kMaskOn;
            // This is the pointer that colliderOf() reads back.
            def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
            for (std::size_t i = 0; i < count; ++i) {
                def.shape = scratchIsCircle ? static_cast<const b2Shape*>(&scratchCircle)
                                            : &scratchPolygons[i];
                // CreateFixture copies the shape, so the scratch shapes are free for the next
                // collider.
                c.fixtures_.push_back(host.CreateFixture(&def));
            }
            c.on_ = true;
        }
        if (c.owner_ != nullptr) {
            c.owner_->massDirty_ = true;
        }
        // Recorded even when no shape came out, so an empty collider is not built again, or its
        // error logged again, until something about it changes.
        c.built_ = want;
        c.builtPoints_ = c.points;
        c.shaped_ = true;
    }

    // Queries ------------------------------------------------------------------------------------

    Collider* findOverlap(Vec2 point, float radius, std::uint32_t layerMask) {
        // Lets a query see what the game moved or switched since the last step.
        sync();
        struct Query final : b2QueryCallback {
            b2CircleShape circle;
            b2Transform at;
            std::uint32_t mask = 0;
            Collider* found = nullptr;
            bool ReportFixture(b2Fixture* f) override {
                Collider* c = colliderOf(f);
                // World queries ignore collision filters, so switched-off colliders turn up here
                // and must be passed over.
                if (c == nullptr || !c->inPlay()) {
                    return true;
                }
                int layer = c->object().layer;
                // Layer 3 needs bit 8 in the mask. The range test comes first because shifting by
                // a negative count or by more than 31 is undefined.
                if (layer < 0 || layer > 31 || (mask & (1u << layer)) == 0) {
                    return true;
                }
                // The query matches only bounding boxes, which Box2D pads, so the real shapes are
                // tested here.
                if (!b2TestOverlap(&circle, 0, f->GetShape(), 0, at,
                                   f->GetBody()->GetTransform())) {
                    return true;
                }
                found = c;
                // False ends the search. When several colliders overlap, which one is found
                // depends on the order of Box2D's tree.
                return false;
            }
        } q;
        q.circle.m_radius = radius;
        q.at.Set(toB2(point), 0.0f);
        q.mask = layerMask;
        b2AABB box;
        box.lowerBound = {point.x - radius, point.y - radius};
        box.upperBound = {point.x + radius, point.y + radius};
        world.QueryAABB(&q, box);
        return q.found;
    }

    // Contacts -----------------------------------------------------------------------------------

    static bool stillMeeting(const PendingContact& p) {
        // Checks that both sides are still in play, not that they still overlap.
        return p.a != nullptr && p.b != nullptr && p.a->inPlay() && p.b->inPlay();
    }

    // Tells the components of one object (and of the body's object, when the collider is on a
    // child of it) of the other collider, while both colliders stay in play.
    static void tell(const PendingContact& p, Collider& side, Collider& other) {
        Object* told[2] = {&side.object(), nullptr};
        if (side.owner_ != nullptr && &side.owner_->object() != &side.object()) {
            told[1] = &side.owner_->object();
        }
        for (Object* o : told) {
            if (o == nullptr) {
                continue;
            }
            std::size_t count = o->components().size();
            // The count is fixed beforehand, so components added by a handler are not told of this
            // contact; the second test covers a list that shrank.
            for (std::size_t k = 0; k < count && k < o->components().size(); ++k) {
                // Asked again before each component, since the previous handler may have destroyed
                // or switched off either collider.
                if (!stillMeeting(p)) {
                    return;
                }
                Component& c = *o->components()[k];
                if (c.isLive()) {
                    c.onContact(other);
                }
            }
        }
    }

    void deliver() {
        // Handlers run from a copy: nothing they do (a query, a switch, a new object) can
        // disturb the list being walked.
        std::swap(contacts, delivering);
        contacts.clear();
        for (std::size_t i = 0; i < delivering.size(); ++i) {
            // The reference holds through the handlers because remove() empties entries of this
            // list without resizing it.
            const PendingContact& p = delivering[i];
            if (!stillMeeting(p)) {
                continue;
            }
            tell(p, *p.a, *p.b);
            // The first side's handlers may have ended the meeting, and then the second side hears
            // nothing.
            if (stillMeeting(p)) {
                tell(p, *p.b, *p.a);
            }
        }
        delivering.clear();
    }

    // The step -----------------------------------------------------------------------------------

    void step(float dt) {
        sync();
        for (Body* b : bodies) {
            if (b->body_ == nullptr || !b->on_) {
                continue;
            }
            if (b->force_.x != 0.0f || b->force_.y != 0.0f) {
                b->body_->ApplyForceToCenter(toB2(b->force_), true);
            }
            if (b->freezeX) {
                b2Vec2 v = b->body_->GetLinearVelocity();
                // Cleared before the solver too, so that it does not carry the body sideways.
                b->body_->SetLinearVelocity({0.0f, v.y});
            }
        }
        world.Step(dt, kVelocityIterations, kPositionIterations);
        for (Body* b : bodies) {
            // A force lasts for one step. It is cleared before the check, so forces given to a
            // switched-off body do not pile up.
            b->force_ = {};
            if (b->body_ == nullptr || !b->on_) {
                continue;
            }
            if (b->freezeX) {
                // A push from a contact may have moved it sideways within the step.
                b2Vec2 v = b->body_->GetLinearVelocity();
                b->body_->SetLinearVelocity({0.0f, v.y});
                b2Vec2 at = b->body_->GetPosition();
                if (at.x != b->frozenX_) {
                    b->body_->SetTransform({b->frozenX_, at.y}, b->body_->GetAngle());
                }
            }
            writeNode(*b);
        }
    }

    static void writeNode(Body& b) {
        Node& n = b.node();
        b2Vec2 p = b.body_->GetPosition();
        // The simulation is flat, so the node keeps its own z.
        n.setPosition({p.x, p.y, n.position().z});
        if (!b.fixedRotation) {
            float parent = n.parent() != nullptr ? n.parent()->worldRotationZ() : 0.0f;
            // The node stores its angle relative to its parent: a body at 90 degrees under a
            // parent at 30 gets 60.
            n.localRotation.z = b.body_->GetAngle() * kRadToDeg - parent;
        }
        remember(b);
    }
};

}  // namespace detail

// Collider::Built -------------------------------------------------------------------------------

bool Collider::Built::sameAs(const Built& o) const {
    // Placement and angle are differences of world values and pick up rounding as a body moves.
    // Compared exactly, they could cause a rebuild at each sync; settings and scale carry no such
    // allowance.
    constexpr float kWobble = 1e-4f;
    auto near = [](float a, float b) { return std::abs(a - b) <= kWobble; };
    return shape == o.shape && size == o.size && radius == o.radius && offset == o.offset &&
           isTrigger == o.isTrigger && scale == o.scale && near(placement.x, o.placement.x) &&
           near(placement.y, o.placement.y) && near(angle, o.angle);
}

// Body -----------------------------------------------------------------------------------------

Body::~Body() {
    // Null when the component never woke or the physics went first.
    if (physics_ != nullptr) {
        physics_->remove(*this);
    }
}

void Body::onAwake() {
    if (physics_ == nullptr) {
        // Only registers; the Box2D side is made at a later sync.
        world().physics().impl().add(*this);
    }
}

Vec2 Body::velocity() const {
    // Once the Box2D body exists it holds the true velocity, since the solver changes it there and
    // not in velocity_.
    if (body_ != nullptr) {
        b2Vec2 v = body_->GetLinearVelocity();
        return {v.x, v.y};
    }
    return velocity_;
}

void Body::setVelocity(Vec2 v) {
    velocity_ = v;
    if (body_ != nullptr) {
        body_->SetLinearVelocity({v.x, v.y});
    }
}

void Body::addForce(Vec2 force) {
    // Forces add up until the next step: (1, 0) and then (0, 2) act as (1, 2).
    force_ = force_ + force;
}

void Body::describe(Describer& d) {
    Component::describe(d);
    d.field("gravityScale", gravityScale);
    d.field("mass", mass);
    d.field("linearDrag", linearDrag);
    d.field("fixedRotation", fixedRotation);
    d.field("freezeX", freezeX);
}

// Collider -------------------------------------------------------------------------------------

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
        world().physics().impl().add(*this);
    }
}

bool Collider::inPlay() const {
    if (physics_ == nullptr || !enabled || !object().activeInHierarchy()) {
        return false;
    }
    // A collider with no owner depends on its own switches alone; one on a body goes out of play
    // with that body. The owner is the one found at the last sync.
    return owner_ == nullptr || (owner_->enabled && owner_->object().activeInHierarchy());
}

void Collider::describe(Describer& d) {
    Component::describe(d);
    d.field("shape", shape);
    d.field("size", size);
    d.field("radius", radius);
    d.field("offset", offset);
    d.field("points", points);
    d.field("isTrigger", isTrigger);
}

// PhysicsWorld ---------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<detail::PhysicsImpl>()) {
    (void)world;  // one physics world per scene world; it needs nothing of it yet
}

// Defined here because the destructor needs the complete PhysicsImpl.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::step(float dt) {
    impl_->step(dt);
}

void PhysicsWorld::deliverContacts() {
    // Meant to follow step(): pairs wait in the list until this is called, and handlers may then
    // change the scene because Box2D is no longer locked.
    impl_->deliver();
}

bool PhysicsWorld::overlapCircle(Vec2 point, float radius, std::uint32_t layerMask) const {
    return findOverlap(point, radius, layerMask) != nullptr;
}

Collider* PhysicsWorld::findOverlap(Vec2 point, float radius, std::uint32_t layerMask) const {
    return impl_->findOverlap(point, radius, layerMask);
}

void registerPhysicsComponents() {
    ComponentRegistry::add<Body>(Body::kTypeName);
    ComponentRegistry::add<Collider>(Collider::kTypeName);
}

}  // namespace dd
