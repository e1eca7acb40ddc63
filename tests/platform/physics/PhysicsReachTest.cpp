// Tests of the physics' shortcuts: one sync serves a whole fixed step (its queries and the step),
// and a static collider that no dynamic body and no query can reach is left where it was until
// something can. Neither may change a contact or an answer: scripted scenes give the same
// contacts, steps and places with the shortcuts and without them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsImpl.h"
#include "platform/scene/Component.h"

namespace dd {
namespace {

constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

// Writes down, for the whole scene, which object met which, in which physics step.
struct Meetings {
    int step = 0;
    std::vector<std::string> lines;
};

class Meet : public Component {
    DD_COMPONENT(Meet)
  public:
    Meetings* out = nullptr;
    void onContact(Collider& other) override {
        out->lines.push_back(std::to_string(out->step) + " " + object().name + " met " +
                             other.object().name);
    }
};

// Asks the physics about the ground under its object twice a step, as the vehicle and the
// car probe do, and counts the steps.
class Probe : public Component {
    DD_COMPONENT(Probe)
  public:
    Meetings* out = nullptr;
    std::vector<bool> answers;
    // A body to put somewhere in the step, once (a teleport made inside onPhysicsStep).
    Node* place = nullptr;
    Vec3 placeAt{};
    void onPhysicsStep() override {
        ++out->step;
        PhysicsWorld& physics = PhysicsWorld::of(world());
        for (int i = 0; i < 2; ++i) {
            answers.push_back(physics.overlapCircle(node().position().xy(), 0.1f, kAllLayers));
        }
        if (place != nullptr) {
            place->setPosition(placeAt);
            place = nullptr;
        }
    }
};

Object& sweeper(TestWorld& tw, Meetings& m, const std::string& name, Vec2 at, Vec2 velocity) {
    Object& o = tw.object(name);
    o.node.localPosition = Vec3(at.x, at.y);
    Body& b = o.add<Body>();
    b.gravityScale = 0.0f;
    b.setVelocity(velocity);
    auto& c = o.add<Collider>();
    c.shape = ColliderShape::Circle;
    c.radius = 0.5f;
    c.isTrigger = true;
    o.add<Meet>().out = &m;
    return o;
}

Object& block(TestWorld& tw, Meetings& m, const std::string& name, Vec2 at) {
    Object& o = tw.object(name);
    o.node.localPosition = Vec3(at.x, at.y);
    auto& c = o.add<Collider>();
    c.size = {1.0f, 1.0f};
    c.isTrigger = true;
    o.add<Meet>().out = &m;
    return o;
}

detail::PhysicsImpl& impl(TestWorld& tw) {
    return PhysicsWorld::of(tw.world).impl();
}

// What a scene did, frame by frame, with or without the shortcuts.
struct Played {
    Meetings meetings;
    std::vector<bool> answers;
    std::vector<float> places;
    std::size_t syncs = 0;
    std::size_t staticMoves = 0;
    int caughtAfter = 0;  // the steps before the caught block was thrown
};

// A vehicle standing at the origin with a probe under it, a blast sweeping right across the
// scene at 20 units a second, a row of blocks scrolling left past the vehicle, a block that
// code throws far away just before the blast reaches where it was, and one thrown from far
// away right onto the vehicle.
Played playScene(bool shortcuts) {
    PhysicsWorld::useShortcuts(shortcuts);
    TestWorld tw;
    Played p;
    Meetings& m = p.meetings;
    Object& vehicle = sweeper(tw, m, "Vehicle", {0.0f, 0.0f}, {0.0f, 0.0f});
    Object& blast = sweeper(tw, m, "Blast", {-12.0f, 3.0f}, {20.0f, 0.0f});
    Object& probe = tw.object("Probe", &vehicle);
    probe.node.localPosition = Vec3(0.0f, -0.6f);
    auto& asks = probe.add<Probe>();
    asks.out = &m;
    Object& row = tw.object("Row");
    for (int i = 0; i < 12; ++i) {
        block(tw, m, "Row" + std::to_string(i), {4.0f + 3.0f * static_cast<float>(i), -0.4f})
            .node.setParent(&row.node, false);
    }
    Object& thrown = block(tw, m, "Thrown", {6.0f, 3.0f});
    Object& caught = block(tw, m, "Caught", {80.0f, 0.0f});
    block(tw, m, "Swept", {14.0f, 3.0f});
    tw.wake();
    for (int frame = 0; frame < 240; ++frame) {
        row.node.translate({-0.12f, 0.0f, 0.0f});
        if (frame == 45) {
            thrown.node.setPosition({200.0f, 3.0f, 0.0f});  // just before the blast gets there
        }
        if (frame == 60) {
            caught.node.setPosition({0.3f, 0.0f, 0.0f});  // from far away onto the vehicle
            p.caughtAfter = m.step;
        }
        if (frame == 120) {
            asks.place = &vehicle.node;  // the vehicle is put elsewhere within a step
            asks.placeAt = {0.0f, 10.0f, 0.0f};
        }
        tw.step();
        p.places.push_back(vehicle.node.position().y);
        p.places.push_back(blast.node.position().x);
    }
    p.answers = asks.answers;
    p.syncs = impl(tw).syncs;
    p.staticMoves = impl(tw).staticMoves;
    PhysicsWorld::useShortcuts(true);
    return p;
}

TEST(PhysicsShortcuts, ChangeNoContactNoAnswerAndNoPlace) {
    const Played plain = playScene(false);
    const Played quick = playScene(true);
    EXPECT_EQ(quick.meetings.lines, plain.meetings.lines);
    EXPECT_EQ(quick.answers, plain.answers);
    EXPECT_EQ(quick.places, plain.places);
    // What there was to see: the blast met the thrown block nowhere (it had gone) and the one
    // left in its way, the row went past the vehicle and its probe, and the caught block met
    // the vehicle in the first step after it was thrown there.
    const std::vector<std::string>& lines = quick.meetings.lines;
    auto has = [&lines](const std::string& text) {
        for (const std::string& l : lines) {
            if (l.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    EXPECT_FALSE(has("Thrown"));
    EXPECT_TRUE(has("Vehicle met Row0"));
    EXPECT_TRUE(has("Vehicle met Row3"));
    EXPECT_TRUE(has(std::to_string(quick.caughtAfter + 1) + " Vehicle met Caught"))
        << ::testing::PrintToString(lines);
    EXPECT_TRUE(has("Blast met Swept"));
    int grounded = 0;
    for (bool a : quick.answers) {
        grounded += a ? 1 : 0;
    }
    EXPECT_GT(grounded, 0);
    // The vehicle put at 10 within a step stayed there (it does not fall: no gravity).
    EXPECT_EQ(quick.places[2 * 121], 10.0f);
}

TEST(PhysicsShortcuts, OneSyncServesAStepAndItsQueries) {
    const Played plain = playScene(false);
    const Played quick = playScene(true);
    const std::size_t steps = static_cast<std::size_t>(quick.meetings.step);
    ASSERT_GT(steps, 100u);
    // One a step, and one more for the step in which a body was put somewhere.
    EXPECT_EQ(quick.syncs, steps + 1);
    EXPECT_EQ(plain.syncs, 3 * steps);  // each of the two queries and the step
}

TEST(PhysicsShortcuts, StaticCollidersNothingCanReachAreNotMoved) {
    const Played plain = playScene(false);
    const Played quick = playScene(true);
    // The row's blocks move in every step; only those near the vehicle or the blast are
    // moved in Box2D.
    EXPECT_GT(plain.staticMoves, 12u * 100u);
    EXPECT_LT(quick.staticMoves * 3, plain.staticMoves);
}

}  // namespace
}  // namespace dd
