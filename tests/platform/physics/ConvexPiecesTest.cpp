// Tests of polygon colliders cut into convex pieces: the pieces cover the outline exactly, each
// convex and of at most eight corners, few of them; a concave outline collides only where it is;
// and overlapping many-sided outlines make few pieces for Box2D to pair.
#include "platform/physics/ConvexPieces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "platform/files/SceneLoader.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsImpl.h"

namespace dd {
namespace {

constexpr double kPi = 3.14159265358979323846;

double area(const std::vector<Vec2>& p) {
    double a = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        Vec2 u = p[i];
        Vec2 v = p[(i + 1) % p.size()];
        a += static_cast<double>(u.x) * v.y - static_cast<double>(u.y) * v.x;
    }
    return a * 0.5;
}

double side(Vec2 a, Vec2 b, Vec2 q) {
    return (static_cast<double>(b.x) - a.x) * (static_cast<double>(q.y) - a.y) -
           (static_cast<double>(b.y) - a.y) * (static_cast<double>(q.x) - a.x);
}

bool convex(const std::vector<Vec2>& p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
        for (const Vec2& q : p) {
            if (side(p[i], p[(i + 1) % p.size()], q) < 0.0) {
                return false;
            }
        }
    }
    return true;
}

bool insideConvex(const std::vector<Vec2>& p, Vec2 q) {
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (side(p[i], p[(i + 1) % p.size()], q) <= 0.0) {
            return false;
        }
    }
    return true;
}

// Even-odd rule: whether the point lies inside the outline.
bool insideOutline(const std::vector<Vec2>& p, Vec2 q) {
    bool in = false;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        if ((p[i].y > q.y) != (p[j].y > q.y) &&
            q.x < (p[j].x - p[i].x) * (q.y - p[i].y) / (p[j].y - p[i].y) + p[i].x) {
            in = !in;
        }
    }
    return in;
}

std::vector<Vec2> ring(int corners, float radius, float innerRadius) {
    std::vector<Vec2> p;
    for (int i = 0; i < corners; ++i) {
        double a = 2.0 * kPi * i / corners;
        float r = i % 2 == 0 ? radius : innerRadius;
        p.push_back({static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))});
    }
    return p;
}

// A bar along the bottom with `teeth` teeth standing on it.
std::vector<Vec2> comb(int teeth) {
    std::vector<Vec2> p;
    float w = 2.0f * static_cast<float>(teeth) - 1.0f;
    p.push_back({0.0f, 0.0f});
    p.push_back({w, 0.0f});
    for (int t = teeth - 1; t >= 0; --t) {
        float x = 2.0f * static_cast<float>(t);
        p.push_back({x + 1.0f, 3.0f});
        p.push_back({x, 3.0f});
        if (t > 0) {
            p.push_back({x, 1.0f});
            p.push_back({x - 1.0f, 1.0f});
        }
    }
    return p;
}

struct ShapeCase {
    const char* name;
    std::vector<Vec2> outline;  // counter-clockwise
    std::size_t most;           // the most pieces a sound cut makes of it
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<ShapeCase> shapeCases() {
    return {
        {"Convex5", {{-0.6f, -0.3f}, {0.5f, -0.3f}, {0.7f, 0.0f}, {0.5f, 0.3f}, {-0.6f, 0.3f}}, 1},
        // 62 triangles' worth, at most six to a piece of eight corners.
        {"Circle64", ring(64, 2.0f, 2.0f), 11},
        {"ConcaveL", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 2},
        // Five reflex corners need at least four convex pieces.
        {"Star5", ring(10, 2.0f, 0.8f), 4},
        // Each tooth needs a piece of its own (32 at least); no worse than each tooth apart and the
        // core in fans of six triangles' worth.
        {"Gear64", ring(64, 2.0f, 1.4f), 32 + 5},
        {"Comb4", comb(4), 4 + 1},
        // Points along straight edges, and an L whose every edge is cut in two.
        {"CollinearSquare",
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {0.5f, 0.5f}},
         2},
        {"CollinearL",
         {{0, 0},
          {1, 0},
          {2, 0},
          {2, 0.5f},
          {2, 1},
          {1.5f, 1},
          {1, 1},
          {1, 1.5f},
          {1, 2},
          {0.5f, 2},
          {0, 2},
          {0, 1}},
         2},
    };
}

class PolygonPieces : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PolygonPieces, CoverTheOutlineExactlyWithFewConvexPieces) {
    const ShapeCase& c = GetParam();
    detail::ConvexPieces cutter;
    ASSERT_TRUE(cutter.cut(c.outline, detail::kMinEdge));
    std::vector<std::vector<Vec2>> pieces;
    double sum = 0.0;
    for (const auto& piece : cutter.pieces()) {
        std::vector<Vec2> corners;
        for (int i = 0; i < piece.count; ++i) {
            corners.push_back(c.outline[static_cast<std::size_t>(piece.corner[i])]);
        }
        EXPECT_GE(corners.size(), 3u);
        EXPECT_LE(corners.size(), static_cast<std::size_t>(b2_maxPolygonVertices));
        EXPECT_TRUE(convex(corners)) << "piece " << pieces.size();
        sum += area(corners);
        pieces.push_back(corners);
    }
    double whole = area(c.outline);
    EXPECT_NEAR(sum, whole, 1e-6 * whole);
    EXPECT_GE(pieces.size(), 1u);
    EXPECT_LE(pieces.size(), c.most);
    // Every point of the outline lies in exactly one piece, and no point outside it in any.
    int inside = 0;
    for (float y = -2.5f; y < 3.5f; y += 0.0731f) {
        for (float x = -2.5f; x < 7.5f; x += 0.0677f) {
            Vec2 q{x, y};
            int holding = 0;
            for (const auto& piece : pieces) {
                holding += insideConvex(piece, q) ? 1 : 0;
            }
            bool in = insideOutline(c.outline, q);
            inside += in ? 1 : 0;
            ASSERT_EQ(holding, in ? 1 : 0) << "at " << x << ", " << y;
        }
    }
    EXPECT_GT(inside, 50);

    // The collider made of the outline has one Box2D piece for each, of the same area.
    TestWorld tw;
    Object& rock = tw.object("Rock");
    auto& collider = rock.add<Collider>();
    collider.shape = ColliderShape::Polygon;
    collider.points = c.outline;
    tw.wake();
    tw.stepSeconds(0.1f);  // a few physics steps
    std::size_t fixtures = 0;
    double fixtureArea = 0.0;
    b2World& box2d = PhysicsWorld::of(tw.world).impl().world;
    for (b2Body* b = box2d.GetBodyList(); b != nullptr; b = b->GetNext()) {
        for (b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            if (detail::colliderOf(f) == &collider) {
                b2MassData mass;
                f->GetShape()->ComputeMass(&mass, 1.0f);
                fixtureArea += mass.mass;
                ++fixtures;
            }
        }
    }
    EXPECT_EQ(fixtures, pieces.size());
    EXPECT_NEAR(fixtureArea, whole, 1e-4 * whole);
}

INSTANTIATE_TEST_SUITE_P(Physics, PolygonPieces, ::testing::ValuesIn(shapeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

Collider& addL(Object& o, bool trigger) {
    auto& c = o.add<Collider>();
    c.shape = ColliderShape::Polygon;
    c.points = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    c.isTrigger = trigger;
    return c;
}

// Counts the contacts its object is told of.
class Touches : public Component {
    DD_COMPONENT(Touches)
  public:
    int count = 0;
    void onContact(Collider&) override { ++count; }
};

// A concave outline collides where it is and nowhere in its notch: a box dropped into the notch
// of an L rests on its lower arm, one dropped beside the notch on its upper arm, and a trigger
// in the notch is not met while one on the arm is.
TEST(PolygonPieces, AConcaveOutlineMeetsNothingInItsNotch) {
    TestWorld tw;
    Object& solid = tw.object("Solid");
    addL(solid, false);
    struct Drop {
        float x;
        float rest;  // where the 0.5 box's centre comes to rest
    };
    std::vector<Object*> boxes;
    for (Drop d : {Drop{1.5f, 1.25f}, Drop{0.5f, 2.25f}}) {
        Object& box = tw.object("Box");
        box.node.localPosition = Vec3(d.x, 4.0f);
        box.add<Body>().fixedRotation = true;
        auto& c = box.add<Collider>();
        c.size = {0.5f, 0.5f};
        boxes.push_back(&box);
    }
    Object& sensor = tw.object("Sensor");
    sensor.node.localPosition = Vec3(10.0f, 0.0f);
    addL(sensor, true);
    sensor.add<Touches>();
    std::vector<Touches*> probes;
    for (Vec2 at : {Vec2{11.6f, 1.6f}, Vec2{10.5f, 1.5f}}) {
        Object& probe = tw.object("Probe");
        probe.node.localPosition = Vec3(at.x, at.y);
        probe.add<Body>().gravityScale = 0.0f;
        auto& c = probe.add<Collider>();
        c.shape = ColliderShape::Circle;
        c.radius = 0.3f;
        c.isTrigger = true;
        probes.push_back(&probe.add<Touches>());
    }
    tw.wake();
    tw.stepSeconds(2.0f);
    EXPECT_NEAR(boxes[0]->node.position().y, 1.25f, 0.03f) << "rests on the lower arm";
    EXPECT_NEAR(boxes[1]->node.position().y, 2.25f, 0.03f) << "rests on the upper arm";
    EXPECT_EQ(probes[0]->count, 0) << "the notch holds no shape";
    EXPECT_EQ(probes[1]->count, 1);
}

// Ten overlapping many-sided outlines, half of them on bodies (a scene that stalled the step
// inside Box2D's pair bookkeeping when every outline was cut into triangles): few pieces each.
TEST(PolygonPieces, OverlappingManySidedOutlinesMakeFewPieces) {
    TestWorld tw;
    auto loaded =
        SceneLoader::load(tw.world, std::filesystem::path(DEEPDASH_SOURCE_DIR) /
                                        "tests/fixtures/physics/OverlappingPolygons.json");
    ASSERT_TRUE(loaded) << loaded.error;
    tw.stepSeconds(0.02f);  // one physics step
    b2World& box2d = PhysicsWorld::of(tw.world).impl().world;
    std::size_t fixtures = 0;
    for (b2Body* b = box2d.GetBodyList(); b != nullptr; b = b->GetNext()) {
        for (b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            ++fixtures;
        }
    }
    // Five 64-corner circles of 11 pieces each, and five 32-tooth gears of at most 37 (each
    // tooth needs a piece of its own); as triangles they were 620.
    EXPECT_GT(fixtures, 5u * 11u);
    EXPECT_LE(fixtures, 5u * 11u + 5u * 37u);
}

}  // namespace
}  // namespace dd
