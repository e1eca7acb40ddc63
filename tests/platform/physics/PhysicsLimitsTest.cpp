// Tests of placements the simulation cannot take: shapes tiny beside their distance from their
// body, positions that overflow, scales to infinity, values set wrongly by code. Box2D aborts the
// game on any of them; the physics leaves out what it cannot place, says so, and goes on.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "platform/Log.h"
#include "platform/physics/Physics.h"

namespace dd {
namespace {

constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr float kHuge = 3e38f;

bool finite(Vec3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

struct Faller {
    Object* object;
    Body* body;
};

// A body with gravity at (0, 10) and a unit box, the one thing each case may then spoil.
Faller faller(TestWorld& tw) {
    Object& o = tw.object("Faller");
    o.node.localPosition = Vec3(0.0f, 10.0f);
    Body& b = o.add<Body>();
    auto& c = o.add<Collider>();
    c.size = {1.0f, 1.0f};
    return {&o, &b};
}

Collider& box(Object& o, Vec2 size, Vec2 offset = {}) {
    auto& c = o.add<Collider>();
    c.size = size;
    c.offset = offset;
    return c;
}

struct LimitCase {
    const char* name;
    std::function<void(TestWorld& tw, Faller& f)> spoil;
    bool fallerFalls;     // the faller is still simulated
    const char* warning;  // a fragment of the log line that says what was left out, or null
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<LimitCase> limitCases() {
    return {
        {"a tiny shape far from its body",
         [](TestWorld&, Faller& f) {
             box(*f.object, {0.01f, 0.01f}, {10000.0f, 0.0f});
         },
         true, nullptr},
        {"a tiny child shape far from its body",
         [](TestWorld& tw, Faller& f) {
             f.object->get<Collider>()->size = {0.0f, 0.0f};  // no shape of its own
             Object& far = tw.object("Far", f.object);
             far.node.localPosition = Vec3(-8585.50195f, 4162.95605f);
             box(far, {0.0577750057f, 0.0577750057f});
         },
         true, nullptr},
        {"a child shape at an astronomical distance",
         [](TestWorld& tw, Faller& f) {
             Object& far = tw.object("Far", f.object);
             far.node.localPosition = Vec3(1e30f, 0.0f);
             box(far, {1.0f, 1.0f});
         },
         true, "'Far'"},
        {"a body whose position overflows",
         [](TestWorld& tw, Faller& f) {
             Object& parent = tw.object("Parent");
             parent.node.localPosition = Vec3(kHuge, 0.0f);
             f.object->node.setParent(&parent.node, false);
             f.object->node.localPosition = Vec3(kHuge, 0.0f);
         },
         false, "'Faller'"},
        {"a shape scaled to infinity",
         [](TestWorld&, Faller& f) { f.object->node.localScale = Vec3(kHuge, kHuge, 1.0f); }, true,
         "'Faller'"},
        {"a static shape scaled to infinity",
         [](TestWorld& tw, Faller&) {
             Object& wall = tw.object("Wall");
             wall.node.localPosition = Vec3(50.0f, 0.0f);
             wall.node.localScale = Vec3(kHuge, 1.0f, 1.0f);
             box(wall, {10000.0f, 1.0f});
         },
         true, "'Wall'"},
        {"drag set negative by code", [](TestWorld&, Faller& f) { f.body->linearDrag = -5.0f; },
         true, nullptr},
        {"no mass, a NaN force and a NaN velocity by code",
         [](TestWorld&, Faller& f) {
             f.body->mass = 0.0f;
             f.body->addForce({std::numeric_limits<float>::quiet_NaN(), 0.0f});
             f.body->setVelocity({0.0f, std::numeric_limits<float>::infinity()});
         },
         true, nullptr},
    };
}

class PhysicsLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(PhysicsLimits, WhatCannotBePlacedIsLeftOutAndTheRestGoesOn) {
    const LimitCase& c = GetParam();
    TestWorld tw;
    Log::clear();
    Faller f = faller(tw);
    c.spoil(tw, f);
    // Something the spoiled parts must not disturb: a static trigger the faller falls through.
    Object& gate = tw.object("Gate");
    gate.node.localPosition = Vec3(0.0f, 5.0f);
    box(gate, {4.0f, 0.2f}).isTrigger = true;
    Vec3 start = f.object->node.position();
    tw.wake();
    tw.stepSeconds(1.5f);

    Vec3 now = f.object->node.position();
    if (c.fallerFalls) {
        ASSERT_TRUE(finite(now));
        EXPECT_LT(now.y, start.y - 5.0f);
    } else {
        EXPECT_EQ(now.y, start.y);  // left where it was
    }
    EXPECT_TRUE(finite(gate.node.position()));
    EXPECT_TRUE(PhysicsWorld::of(tw.world).overlapCircle({0.0f, 5.0f}, 0.1f, kAllLayers));
    if (c.warning != nullptr) {
        EXPECT_TRUE(Log::contains(c.warning)) << "the log names what was left out";
    }
    // Put right, the same parts take part again at once.
    f.object->node.setParent(nullptr, false);
    f.object->node.localPosition = Vec3(0.0f, 20.0f);
    f.object->node.localScale = Vec3(1.0f, 1.0f, 1.0f);
    tw.stepSeconds(0.5f);
    now = f.object->node.position();
    ASSERT_TRUE(finite(now));
    EXPECT_LT(now.y, 20.0f);
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsLimits, ::testing::ValuesIn(limitCases()),
                         [](const auto& info) {
                             std::string name;
                             for (char ch : std::string(info.param.name)) {
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace dd
