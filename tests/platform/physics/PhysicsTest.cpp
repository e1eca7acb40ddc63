// Tests of the physics over real Box2D: trigger contacts with scrolling static triggers, the on/off
// switch, handlers that change the scene during delivery, the circle query, and the bodies.
#include "platform/physics/Physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "platform/files/Describe.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/scene/Component.h"

namespace dd {
namespace {

// Writes down every contact its object is told of; an optional action runs inside the handler.
class ContactLog : public Component {
    DD_COMPONENT(ContactLog)
  public:
    struct Entry {
        Collider* other;
        std::string name;
        Vec3 otherPosition;
        Vec3 ownPosition;
    };
    std::vector<Entry> entries;
    std::function<void(ContactLog& self, Collider& other)> action;

    void onContact(Collider& other) override {
        entries.push_back(
            {&other, other.object().name, other.node().position(), node().position()});
        if (action) {
            action(*this, other);
        }
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Entry& e : entries) {
            out.push_back(e.name);
        }
        return out;
    }
};

// Steers a body every physics step, the way the player's controller does.
class Steer : public Component {
    DD_COMPONENT(Steer)
  public:
    Body* body = nullptr;
    Vec2 force{};
    bool setForwardSpeed = false;
    float forwardSpeed = 0.0f;

    void onPhysicsStep() override {
        body->addForce(force);
        if (setForwardSpeed) {
            body->setVelocity({forwardSpeed, body->velocity().y});
        }
    }
};

// Counts physics steps, so a test can run exactly as many as it means.
class StepCounter : public Component {
    DD_COMPONENT(StepCounter)
  public:
    int steps = 0;
    void onPhysicsStep() override { ++steps; }
};

// Runs frames until `n` more physics steps (with their contact delivery) have happened.
void stepPhysics(TestWorld& tw, StepCounter& counter, int n) {
    int target = counter.steps + n;
    while (counter.steps < target) {
        tw.step();
    }
}

constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

Collider& addCircle(Object& o, float radius, bool trigger = true) {
    auto& c = o.add<Collider>();
    c.shape = ColliderShape::Circle;
    c.radius = radius;
    c.isTrigger = trigger;
    return c;
}

Collider& addBox(Object& o, Vec2 size, bool trigger = true) {
    auto& c = o.add<Collider>();
    c.shape = ColliderShape::Box;
    c.size = size;
    c.isTrigger = trigger;
    return c;
}

// A sweeping trigger: a dynamic body with no gravity and a circle of radius 0.5.
Object& mover(TestWorld& tw, const std::string& name, Vec2 at) {
    Object& o = tw.object(name);
    o.node.localPosition = Vec3(at.x, at.y);
    o.add<Body>().gravityScale = 0.0f;
    addCircle(o, 0.5f);
    o.add<ContactLog>();
    return o;
}

// A static 1x1 trigger, the kind a layer scrolls past the player.
Object& pickup(TestWorld& tw, const std::string& name, Vec2 at, Object* parent = nullptr) {
    Object& o = tw.object(name, parent);
    o.node.localPosition = Vec3(at.x, at.y);
    o.add<SpriteRenderer>();
    addBox(o, {1.0f, 1.0f});
    o.add<ContactLog>();
    return o;
}

ContactLog& logOf(Object& o) {
    return *o.get<ContactLog>();
}

// ---------------------------------------------------------------------------------------------

TEST(PhysicsContacts, ScrollingTriggersMeetTheBodyOnceAndBothSidesAreTold) {
    TestWorld tw;
    Object& player = mover(tw, "Player", {0.0f, 0.0f});
    Object& layer = tw.object("Layer");
    Object& a = pickup(tw, "CoinA", {4.0f, 0.0f}, &layer);
    Object& b = pickup(tw, "CoinB", {6.0f, 0.3f}, &layer);
    tw.wake();
    for (int i = 0; i < 240; ++i) {  // the layer scrolls its elements right to left, past the body
        layer.node.translate({-0.05f, 0.0f, 0.0f});
        tw.step();
    }

    ASSERT_EQ(logOf(player).names(), (std::vector<std::string>{"CoinA", "CoinB"}));
    EXPECT_EQ(logOf(player).entries[0].other, a.get<Collider>());
    EXPECT_EQ(logOf(player).entries[1].other, b.get<Collider>());
    for (Object* coin : {&a, &b}) {
        ASSERT_EQ(logOf(*coin).names(), std::vector<std::string>{"Player"});
        EXPECT_EQ(logOf(*coin).entries[0].other, player.get<Collider>());
    }
    // Reported as the shapes began to overlap (circle 0.5 against half-width 0.5), not earlier
    // and not long after: a layer moves at most two frames between physics steps.
    for (const ContactLog::Entry& e : logOf(player).entries) {
        float gap = e.otherPosition.x - e.ownPosition.x;
        EXPECT_LE(gap, 1.02f) << e.name;
        EXPECT_GT(gap, 0.85f) << e.name;
    }
    EXPECT_EQ(player.node.position(), Vec3(0.0f, 0.0f, 0.0f));  // no gravity, nothing solid
}

// A body with a shape of its own and one on a child: each contact says which of them was met,
// and nothing is said outside a delivery.
TEST(PhysicsContacts, TheToldSideOfAContactIsKnownDuringItsDelivery) {
    TestWorld tw;
    Object& player = mover(tw, "Player", {0.0f, 0.0f});
    Object& nose = tw.object("Nose", &player);
    nose.node.localPosition = Vec3(2.0f, 0.0f);
    Collider& noseShape = addCircle(nose, 0.5f);
    Object& ahead = pickup(tw, "Ahead", {2.0f, 0.0f});
    Object& atBody = pickup(tw, "AtBody", {0.0f, 0.0f});
    std::vector<std::pair<std::string, Collider*>> told;
    logOf(player).action = [&](ContactLog& self, Collider& other) {
        told.emplace_back(other.object().name, PhysicsWorld::of(self.world()).contactSelf());
    };
    tw.wake();
    EXPECT_EQ(PhysicsWorld::of(tw.world).contactSelf(), nullptr);
    tw.step(2);
    std::sort(told.begin(), told.end());
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], std::make_pair(std::string("Ahead"), &noseShape));
    EXPECT_EQ(told[1], std::make_pair(std::string("AtBody"), player.get<Collider>()));
    // The static side is told with its own shape.
    EXPECT_EQ(logOf(ahead).entries.size(), 1u);
    EXPECT_EQ(logOf(atBody).entries.size(), 1u);
    EXPECT_EQ(PhysicsWorld::of(tw.world).contactSelf(), nullptr);
}

enum class Switch { PickupCollider, MoverCollider, PickupObject, PickupParent, MoverBody };

struct SwitchCase {
    const char* name;
    Switch what;
};
void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.name;
}

class PhysicsSwitching : public ::testing::TestWithParam<SwitchCase> {};

void flip(Switch what, Object& moverObj, Object& pickupObj, Object& parent, bool on) {
    switch (what) {
        case Switch::PickupCollider:
            pickupObj.get<Collider>()->enabled = on;
            break;
        case Switch::MoverCollider:
            moverObj.get<Collider>()->enabled = on;
            break;
        case Switch::PickupObject:
            pickupObj.setActive(on);
            break;
        case Switch::PickupParent:
            parent.setActive(on);
            break;
        case Switch::MoverBody:
            moverObj.get<Body>()->enabled = on;
            break;
    }
}

TEST_P(PhysicsSwitching, OffAndOnAgainWhileOverlappingReportsAgain) {
    TestWorld tw;
    Object& player = mover(tw, "Player", {0.0f, 0.0f});
    Object& parent = tw.object("Group");
    Object& coin = pickup(tw, "Coin", {0.3f, 0.0f}, &parent);
    coin.layer = 4;
    auto& clock = tw.object("Clock").add<StepCounter>();
    tw.wake();
    stepPhysics(tw, clock, 1);
    ASSERT_EQ(logOf(player).entries.size(), 1u);

    flip(GetParam().what, player, coin, parent, false);
    stepPhysics(tw, clock, 3);
    EXPECT_EQ(logOf(player).entries.size(), 1u);
    bool pickupOff =
        GetParam().what != Switch::MoverCollider && GetParam().what != Switch::MoverBody;
    EXPECT_EQ(PhysicsWorld::of(tw.world).overlapCircle({0.3f, 0.0f}, 0.1f, 1u << 4), !pickupOff);

    flip(GetParam().what, player, coin, parent, true);
    stepPhysics(tw, clock, 1);  // met again in the very next step
    EXPECT_EQ(logOf(player).names(), (std::vector<std::string>{"Coin", "Coin"}));
    EXPECT_EQ(logOf(coin).names(), (std::vector<std::string>{"Player", "Player"}));
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsSwitching,
                         ::testing::Values(SwitchCase{"PickupCollider", Switch::PickupCollider},
                                           SwitchCase{"MoverCollider", Switch::MoverCollider},
                                           SwitchCase{"PickupObject", Switch::PickupObject},
                                           SwitchCase{"PickupParent", Switch::PickupParent},
                                           SwitchCase{"MoverBody", Switch::MoverBody}),
                         [](const auto& info) { return std::string(info.param.name); });

struct OutCase {
    const char* name;
    bool colliderOff;
    bool objectInactive;
    bool parentInactive;
    bool offAfterFirstSteps;  // made while on, switched off before it arrives
};
void PrintTo(const OutCase& c, std::ostream* os) {
    *os << c.name;
}

class PhysicsOutOfPlay : public ::testing::TestWithParam<OutCase> {};

TEST_P(PhysicsOutOfPlay, TakesNoPartInContactsOrQueries) {
    const OutCase& c = GetParam();
    TestWorld tw;
    Object& player = mover(tw, "Player", {0.0f, 0.0f});
    Object& layer = tw.object("Layer");
    Object& coin = pickup(tw, "Coin", {3.0f, 0.0f}, &layer);
    coin.get<Collider>()->enabled = !c.colliderOff;
    coin.setActive(!c.objectInactive);
    layer.setActive(!c.parentInactive);
    tw.wake();
    tw.step(2);
    if (c.offAfterFirstSteps) {
        coin.get<Collider>()->enabled = false;
    }
    bool seenOverPlayer = false;
    for (int i = 0; i < 120; ++i) {
        layer.node.translate({-0.05f, 0.0f, 0.0f});
        tw.step();
        seenOverPlayer = seenOverPlayer ||
                         PhysicsWorld::of(tw.world).findOverlap({0.0f, 0.0f}, 0.1f, kAllLayers) ==
                             coin.get<Collider>();
    }
    EXPECT_TRUE(logOf(player).entries.empty());
    EXPECT_TRUE(logOf(coin).entries.empty());
    EXPECT_FALSE(seenOverPlayer);
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsOutOfPlay,
                         ::testing::Values(OutCase{"ColliderOff", true, false, false, false},
                                           OutCase{"ObjectInactive", false, true, false, false},
                                           OutCase{"ParentInactive", false, false, true, false},
                                           OutCase{"SwitchedOffOnTheWay", false, false, false,
                                                   true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Handlers that change the scene while contacts are being handed out (run under ASan too).

enum class Action { DeactivateOther, SwitchOtherOff, SwitchOwnOff, DeactivateSelf, ActivateParked };

struct HandlerCase {
    const char* name;
    Action action;
    std::size_t playerTold;          // after the first meeting
    std::size_t eachCoinTold;        // CoinA and CoinB, after the first meeting
    std::size_t playerToldRestored;  // after everything was switched back on
};
void PrintTo(const HandlerCase& c, std::ostream* os) {
    *os << c.name;
}

class PhysicsHandlers : public ::testing::TestWithParam<HandlerCase> {};

TEST_P(PhysicsHandlers, MayChangeTheSceneDuringDelivery) {
    const HandlerCase& c = GetParam();
    TestWorld tw;
    Object& player = mover(tw, "Player", {0.0f, 0.0f});
    Object& a = pickup(tw, "CoinA", {0.2f, 0.0f});
    Object& b = pickup(tw, "CoinB", {-0.2f, 0.1f});
    Object& parked = pickup(tw, "Parked", {0.0f, -0.2f});
    parked.setActive(false);
    logOf(player).action = [&](ContactLog&, Collider& other) {
        switch (c.action) {
            case Action::DeactivateOther:
                other.object().setActive(false);
                break;
            case Action::SwitchOtherOff:
                other.enabled = false;
                other.object().get<SpriteRenderer>()->enabled = false;
                break;
            case Action::SwitchOwnOff:
                player.get<Collider>()->enabled = false;
                break;
            case Action::DeactivateSelf:
                player.setActive(false);
                break;
            case Action::ActivateParked:
                parked.setActive(true);
                break;
        }
    };
    tw.wake();
    tw.step(4);
    EXPECT_EQ(logOf(player).entries.size(), c.playerTold);
    EXPECT_EQ(logOf(a).entries.size(), c.eachCoinTold);
    EXPECT_EQ(logOf(b).entries.size(), c.eachCoinTold);

    // Back on: whatever still overlaps is met again.
    player.setActive(true);
    player.get<Collider>()->enabled = true;
    for (Object* coin : {&a, &b}) {
        coin->setActive(true);
        coin->get<Collider>()->enabled = true;
    }
    tw.step(4);
    EXPECT_EQ(logOf(player).entries.size(), c.playerToldRestored);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsHandlers,
    ::testing::Values(HandlerCase{"DeactivateOther", Action::DeactivateOther, 2, 0, 4},
                      HandlerCase{"SwitchOtherOff", Action::SwitchOtherOff, 2, 0, 4},
                      HandlerCase{"SwitchOwnOff", Action::SwitchOwnOff, 1, 0, 2},
                      HandlerCase{"DeactivateSelf", Action::DeactivateSelf, 1, 0, 2},
                      HandlerCase{"ActivateParked", Action::ActivateParked, 3, 1, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// A body with two colliders meets a pickup once per pair of colliders; the pickup switched off
// by the first handler is not handed out again.
TEST(PhysicsHandlers, PickupSwitchedOffByTheFirstHandlerIsNotHandedOutAgain) {
    for (bool switchOff : {false, true}) {
        TestWorld tw;
        Object& player = mover(tw, "Player", {0.0f, 0.0f});
        addBox(player, {1.0f, 0.6f}, false);  // a solid hull beside the hit shape
        Object& coin = pickup(tw, "Coin", {0.4f, 0.0f});
        logOf(player).action = [&](ContactLog&, Collider& other) {
            if (switchOff) {
                other.enabled = false;
            }
        };
        tw.wake();
        tw.step(3);
        EXPECT_EQ(logOf(player).entries.size(), switchOff ? 1u : 2u) << switchOff;
        EXPECT_EQ(logOf(coin).entries.size(), switchOff ? 0u : 2u) << switchOff;
    }
}

// Components of one object are told in order; once a handler has switched the other collider
// off, the components after it are not told of it.
TEST(PhysicsHandlers, LaterComponentsAreNotToldOfAColliderSwitchedOffBeforeThem) {
    TestWorld tw;
    Object& player = mover(tw, "Player", {0.0f, 0.0f});
    auto& second = player.add<ContactLog>();
    Object& coin = pickup(tw, "Coin", {0.4f, 0.0f});
    Object& heart = pickup(tw, "Heart", {-0.4f, 0.0f});
    logOf(player).action = [](ContactLog&, Collider& other) {
        if (other.object().name == "Coin") {
            other.enabled = false;
        }
    };
    tw.wake();
    tw.step(3);
    EXPECT_EQ(logOf(player).names().size(), 2u);
    EXPECT_EQ(second.names(), std::vector<std::string>{"Heart"});
    EXPECT_TRUE(logOf(coin).entries.empty());
    EXPECT_EQ(logOf(heart).names(), std::vector<std::string>{"Player"});
}

// ---------------------------------------------------------------------------------------------
// The circle query.

struct QueryCase {
    const char* name;
    Vec2 point;
    float radius;
    std::uint32_t mask;
    bool found;
};
void PrintTo(const QueryCase& c, std::ostream* os) {
    *os << c.name;
}

class PhysicsQuery : public ::testing::TestWithParam<QueryCase> {};

TEST_P(PhysicsQuery, FindsCollidersOnTheGivenLayers) {
    const QueryCase& c = GetParam();
    TestWorld tw;
    // A ground strip 2 x 1 at (5, 5) on layer 3, and an L-shaped rock scaled by its parent.
    Object& ground = tw.object("Ground");
    ground.layer = 3;
    ground.node.localPosition = Vec3(5.0f, 5.0f);
    addBox(ground, {2.0f, 1.0f}, false);
    Object& holder = tw.object("Holder");
    holder.node.localScale = Vec3(2.0f, 2.0f, 1.0f);
    holder.node.localPosition = Vec3(20.0f, 0.0f);
    Object& rock = tw.object("Rock", &holder);
    rock.layer = 5;
    auto& l = rock.add<Collider>();
    l.shape = ColliderShape::Polygon;
    l.points = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};  // in world units: 4 x 4
    tw.wake();
    EXPECT_EQ(PhysicsWorld::of(tw.world).overlapCircle(c.point, c.radius, c.mask), c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsQuery,
    ::testing::Values(QueryCase{"InsideOnItsLayer", {5.5f, 5.2f}, 0.1f, 1u << 3, true},
                      QueryCase{"InsideOtherLayer", {5.5f, 5.2f}, 0.1f, 1u << 2, false},
                      QueryCase{"InsideSeveralLayers", {5.5f, 5.2f}, 0.1f, 0b101100u, true},
                      QueryCase{"ReachesTheEdge", {6.05f, 5.0f}, 0.1f, 1u << 3, true},
                      QueryCase{"JustBeyondTheEdge", {6.2f, 5.0f}, 0.1f, 1u << 3, false},
                      QueryCase{"BelowTheStrip", {5.0f, 4.3f}, 0.1f, kAllLayers, false},
                      QueryCase{"RockArmScaled", {23.0f, 1.0f}, 0.1f, 1u << 5, true},
                      QueryCase{"RockOtherArm", {21.0f, 3.0f}, 0.1f, 1u << 5, true},
                      QueryCase{"RockNotch", {23.0f, 3.0f}, 0.1f, 1u << 5, false},
                      QueryCase{"RockOutsideUnscaledSize", {21.0f, 3.5f}, 0.1f, kAllLayers, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsQuery, SeesStaticCollidersWhereTheirNodesAreNowAndOnlyWhileInPlay) {
    TestWorld tw;
    Object& ground = tw.object("Ground");
    ground.layer = 8;
    addBox(ground, {1.0f, 1.0f}, false);
    tw.wake();
    tw.step(2);
    PhysicsWorld& physics = PhysicsWorld::of(tw.world);
    ASSERT_TRUE(physics.overlapCircle({0.0f, 0.0f}, 0.1f, 1u << 8));

    ground.node.setPosition({10.0f, 0.0f, 0.0f});  // moved in this frame, before any step
    EXPECT_FALSE(physics.overlapCircle({0.0f, 0.0f}, 0.1f, 1u << 8));
    EXPECT_EQ(physics.findOverlap({10.0f, 0.0f}, 0.1f, 1u << 8), ground.get<Collider>());

    ground.get<Collider>()->enabled = false;
    EXPECT_FALSE(physics.overlapCircle({10.0f, 0.0f}, 0.1f, 1u << 8));
    ground.get<Collider>()->enabled = true;
    ground.setActive(false);
    EXPECT_FALSE(physics.overlapCircle({10.0f, 0.0f}, 0.1f, 1u << 8));
    ground.setActive(true);
    EXPECT_TRUE(physics.overlapCircle({10.0f, 0.0f}, 0.1f, 1u << 8));
}

// A collider whose node scales keeps its contact while it goes on overlapping; scaled to
// nothing it has left, and grown back it meets again.
TEST(PhysicsContacts, ScalingKeepsTheContactUntilTheShapeIsGone) {
    TestWorld tw;
    Object& player = mover(tw, "Player", {0.0f, 0.0f});
    Object& bubble = pickup(tw, "Bubble", {0.6f, 0.0f});
    bubble.layer = 6;
    tw.wake();
    for (int i = 0; i <= 30; ++i) {
        float s = 1.0f + static_cast<float>(i) / 30.0f;
        bubble.node.localScale = Vec3(s, s, 1.0f);
        tw.step();
    }
    ASSERT_EQ(logOf(player).entries.size(), 1u);
    bubble.node.localScale = Vec3(0.0f, 0.0f, 1.0f);
    tw.step(3);
    EXPECT_FALSE(PhysicsWorld::of(tw.world).overlapCircle({0.6f, 0.0f}, 0.01f, 1u << 6));
    bubble.node.localScale = Vec3(1.0f, 1.0f, 1.0f);
    tw.step(3);
    EXPECT_EQ(logOf(player).entries.size(), 2u);
}

// A many-sided outline is cut into pieces; a body passing through it still meets it once.
TEST(PhysicsContacts, ManySidedPolygonIsMetOnce) {
    TestWorld tw;
    Object& player = mover(tw, "Player", {0.0f, 0.0f});
    Object& rock = tw.object("Rock");
    rock.node.localPosition = Vec3(5.0f, 0.0f);
    auto& poly = rock.add<Collider>();
    poly.shape = ColliderShape::Polygon;
    poly.isTrigger = true;
    for (int i = 0; i < 12; ++i) {
        float a = static_cast<float>(i) * 3.14159265f / 6.0f;
        poly.points.push_back({1.5f * std::cos(a), 1.5f * std::sin(a)});
    }
    tw.wake();
    for (int i = 0; i < 200; ++i) {
        rock.node.translate({-0.05f, 0.0f, 0.0f});
        tw.step();
    }
    EXPECT_EQ(logOf(player).names(), std::vector<std::string>{"Rock"});
}

// ---------------------------------------------------------------------------------------------
// Bodies.

TEST(PhysicsBody, FrozenXStaysPutWhileItsXVelocityIsSetEveryStep) {
    for (bool freeze : {true, false}) {
        TestWorld tw;
        Object& sub = tw.object("Sub");
        sub.node.localPosition = Vec3(-2.0f, 10.0f);
        auto& body = sub.add<Body>();
        body.freezeX = freeze;
        body.fixedRotation = true;
        addBox(sub, {1.0f, 0.5f}, false);
        auto& steer = sub.add<Steer>();
        steer.body = &body;
        steer.setForwardSpeed = true;
        steer.forwardSpeed = 3.0f;
        tw.wake();
        tw.stepSeconds(1.0f);
        Vec3 p = sub.node.position();
        if (freeze) {
            EXPECT_EQ(p.x, -2.0f);
        } else {
            EXPECT_NEAR(p.x, 1.0f, 0.1f);
        }
        EXPECT_NEAR(p.y, 10.0f - 0.5f * 9.81f, 0.15f) << freeze;  // falls freely either way
    }
}

struct RestCase {
    const char* name;
    float strip;  // centre y of a 20 x 1 solid strip
    float start;  // the body's start y
    float push;   // upward force on the 1 kg body, every step
    float rest;   // where its centre should come to rest
};
void PrintTo(const RestCase& c, std::ostream* os) {
    *os << c.name;
}

class PhysicsSolids : public ::testing::TestWithParam<RestCase> {};

TEST_P(PhysicsSolids, HoldTheBodyIn) {
    const RestCase& c = GetParam();
    TestWorld tw;
    Object& strip = tw.object("Strip");
    strip.node.localPosition = Vec3(0.0f, c.strip);
    addBox(strip, {20.0f, 1.0f}, false);
    strip.add<ContactLog>();
    Object& sub = tw.object("Sub");
    sub.node.localPosition = Vec3(0.0f, c.start);
    auto& body = sub.add<Body>();
    body.fixedRotation = true;
    body.freezeX = true;
    addBox(sub, {1.0f, 1.0f}, false);
    sub.add<ContactLog>();
    auto& steer = sub.add<Steer>();
    steer.body = &body;
    steer.force = {0.0f, c.push};
    tw.wake();
    tw.stepSeconds(3.0f);
    EXPECT_NEAR(sub.node.position().y, c.rest, 0.02f);  // Box2D keeps a skin of 0.01 per shape
    EXPECT_NEAR(body.velocity().y, 0.0f, 0.05f);
    EXPECT_TRUE(logOf(sub).entries.empty()) << "solid pairs report nothing";
    EXPECT_TRUE(logOf(strip).entries.empty());
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsSolids,
                         ::testing::Values(RestCase{"RestsOnTheGround", -0.5f, 3.0f, 0.0f, 0.5f},
                                           RestCase{"StopsAtTheCeiling", 5.5f, 3.0f, 30.0f, 4.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsBody, NodeMovedByCodeTeleportsTheBodyAndKeepsItsVelocity) {
    TestWorld tw;
    Object& sub = tw.object("Sub");
    sub.node.localPosition = Vec3(0.0f, 10.0f);
    auto& body = sub.add<Body>();
    addCircle(sub, 0.5f, false);
    tw.wake();
    tw.stepSeconds(0.5f);
    float before = sub.node.position().y;
    EXPECT_LT(before, 10.0f - 1.0f);  // it writes its node as it falls
    float fallSpeed = body.velocity().y;

    sub.node.setPosition({7.0f, 20.0f, 0.0f});
    tw.step(2);  // exactly one physics step in these two frames
    Vec3 p = sub.node.position();
    EXPECT_FLOAT_EQ(p.x, 7.0f);
    EXPECT_NEAR(p.y, 20.0f + fallSpeed * 0.02f, 0.01f);
    EXPECT_LT(body.velocity().y, fallSpeed);
}

// A trigger on a child of a body moves with it and is told to both the child and the body.
TEST(PhysicsBody, ChildColliderMovesWithItsBody) {
    TestWorld tw;
    Object& sub = tw.object("Sub");
    sub.node.localPosition = Vec3(0.0f, 5.0f);
    sub.add<Body>().fixedRotation = true;
    sub.add<ContactLog>();
    Object& nose = tw.object("Nose", &sub);
    nose.node.localPosition = Vec3(2.0f, 0.0f);
    addCircle(nose, 0.3f);
    nose.add<ContactLog>();
    Object& mine = pickup(tw, "Mine", {2.0f, 0.0f});
    tw.wake();
    tw.stepSeconds(1.2f);  // falls about 7 units, past the mine

    EXPECT_EQ(logOf(nose).names(), std::vector<std::string>{"Mine"});
    EXPECT_EQ(logOf(sub).names(), std::vector<std::string>{"Mine"});
    ASSERT_EQ(logOf(mine).entries.size(), 1u);
    EXPECT_EQ(logOf(mine).entries[0].other, nose.get<Collider>());
    EXPECT_EQ(nose.get<Collider>()->attachedBody(), sub.get<Body>());
    EXPECT_EQ(mine.get<Collider>()->attachedBody(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Lifetime.

TEST(PhysicsLifetime, PartsAddedWhileRunningTakePartAndCopiesKeepTheirShape) {
    ComponentRegistry::add<ContactLog>(ContactLog::kTypeName);
    TestWorld tw;
    Object& player = mover(tw, "Player", {0.0f, 0.0f});
    Object& original = pickup(tw, "Mine", {50.0f, 0.0f});
    original.get<Collider>()->shape = ColliderShape::Circle;
    original.get<Collider>()->radius = 2.0f;
    tw.wake();
    tw.step(10);
    ASSERT_TRUE(logOf(player).entries.empty());

    // A copy far from the player, then moved so that only its large radius reaches the player.
    Object& copy = tw.world.instantiate(original);
    copy.node.setPosition({2.3f, 0.0f, 0.0f});
    // A static trigger built in code while running, over the player.
    Object& late = tw.object("Late");
    addBox(late, {0.5f, 0.5f});
    tw.wake();
    tw.step(3);
    EXPECT_EQ(logOf(player).entries.size(), 2u);
    std::vector<std::string> names = logOf(player).names();
    EXPECT_NE(std::find(names.begin(), names.end(), "Late"), names.end());
    EXPECT_EQ(logOf(copy).entries.size(), 1u);
    EXPECT_TRUE(logOf(original).entries.empty());
}

TEST(PhysicsLifetime, UnloadingTheSceneWhileOverlappingFreesEverything) {
    for (bool bodyFirst : {true, false}) {
        TestWorld tw;
        Object& sub = tw.object("Sub");
        if (bodyFirst) {
            sub.add<Body>();
            addCircle(sub, 0.5f);
        } else {
            addCircle(sub, 0.5f);
            sub.add<Body>();
        }
        Object& nose = tw.object("Nose", &sub);
        addCircle(nose, 0.2f);
        Object& mine = pickup(tw, "Mine", {0.0f, -0.2f});
        Object& kept = mover(tw, "Kept", {5.0f, 0.0f});
        kept.keepAcrossScenes = true;
        pickup(tw, "Buoy", {5.2f, 0.0f});
        tw.wake();
        tw.step(3);
        ASSERT_EQ(logOf(kept).names(), std::vector<std::string>{"Buoy"}) << bodyFirst;
        ASSERT_EQ(logOf(mine).entries.size(), 2u) << bodyFirst;  // Sub and Nose
        tw.world.unloadScene();
        tw.step(3);
        ASSERT_EQ(tw.world.objects().size(), 1u);
        EXPECT_EQ(PhysicsWorld::of(tw.world).findOverlap({5.0f, 0.0f}, 0.1f, kAllLayers),
                  kept.get<Collider>());
        EXPECT_FALSE(PhysicsWorld::of(tw.world).overlapCircle({0.0f, -0.2f}, 0.1f, kAllLayers));

        // The kept body goes on meeting what the next scene brings.
        pickup(tw, "NextBuoy", {5.3f, 0.0f});
        tw.wake();
        tw.step(3);
        EXPECT_EQ(logOf(kept).names(), (std::vector<std::string>{"Buoy", "NextBuoy"}));
    }
}

}  // namespace
}  // namespace dd
