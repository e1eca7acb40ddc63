// Steering on the fixture scene's Box2D body: thrust while "Fire1" is held, the forward speed,
// the ground probe, the sinking watch, and the same climb at every frame rate.
#include <gtest/gtest.h>

#include <vector>

#include "PlayerScene.h"
#include "platform/media/ParticleEmitter.h"
#include "player/SuperCar.h"

namespace dd::playertest {
namespace {

TEST(PlayerMovement, APressPushesInEveryPhysicsStepOfTheFrameThatFirstSeesIt) {
    PlayerScene s;
    s.hover();
    s.body->linearDrag = 0.0f;
    s.player->jetpackForce = 6.0f;  // mass 3: +0.04 units/s per step
    s.tw.step(1, 0.04f);            // two steps, no thrust: the body settles at rest
    ASSERT_EQ(s.body->velocity().y, 0.0f);
    s.tw.holdFire1();
    s.tw.step(1, 0.04f);  // this frame's two steps both push
    EXPECT_NEAR(s.body->velocity().y, 0.08f, 1e-6f);
    s.tw.releaseFire1();
    s.tw.step(1, 0.04f);  // and neither of the next frame's steps does
    EXPECT_NEAR(s.body->velocity().y, 0.08f, 1e-6f);
}

// At 30 frames per second a frame spans one or two steps, so the script changes the button at
// times where a frame begins with a fresh step at every rate (0.52 s is step 26, and so on).
TEST(PlayerMovement, TheSameInputGivesTheSameHeightAtEveryFrameRate) {
    struct Window {
        double from, to;
    };
    const std::vector<Window> held = {{0.52, 1.52}, {2.02, 2.52}};
    const std::vector<double> samples = {0.5, 1.5, 2.0, 2.5, 3.5};
    auto climb = [&](int fps) {
        const float dt = 1.0f / static_cast<float>(fps);
        PlayerScene s(dt);
        std::vector<float> heights;
        std::size_t next = 0;
        while (next < samples.size()) {
            double at = s.now() + static_cast<double>(dt);
            bool hold = false;
            for (const Window& w : held) {
                hold = hold || (at + 1e-9 >= w.from && at + 1e-9 < w.to);
            }
            s.tw.world.input.setFire1(hold);
            s.tw.step(1, dt);
            if (s.now() + 1e-9 >= samples[next]) {
                heights.push_back(s.playerObject->node.position().y);
                ++next;
            }
        }
        return heights;
    };
    const std::vector<float> at60 = climb(60);
    // Not a still picture: the vehicle climbs while the button is held and sinks after.
    EXPECT_GT(at60[1], at60[0] + 2.0f);
    EXPECT_LT(at60[4], at60[3] - 2.0f);
    for (int fps : {30, 120, 144}) {
        EXPECT_EQ(climb(fps), at60) << fps << " frames per second";
    }
}

TEST(PlayerMovement, TheForwardSpeedIsImposedEveryStepAndADeadVehicleIsLeftToGravity) {
    PlayerScene s;
    s.hover();
    s.body->freezeX = false;
    s.body->linearDrag = 0.0f;
    s.tw.holdFire1();
    float x = s.playerObject->node.position().x;
    s.tw.step(1, 0.04f);
    EXPECT_FLOAT_EQ(s.body->velocity().x, 3.0f);
    EXPECT_NEAR(s.playerObject->node.position().x, x + 0.12f, 1e-5f);
    EXPECT_GT(s.body->velocity().y, 0.0f);  // before the run the button already lifts it

    // Dead: no thrust and no speed imposed, whatever is held.
    s.player->dead = true;
    s.body->setVelocity({1.0f, -2.0f});
    s.tw.step(1, 0.04f);
    EXPECT_FLOAT_EQ(s.body->velocity().x, 1.0f);
    EXPECT_FLOAT_EQ(s.body->velocity().y, -2.0f);
}

TEST(PlayerMovement, TheGroundProbeFindsTheGroundLayerUnderTheVehicle) {
    PlayerScene s;
    s.tw.stepSeconds(2.0f);  // no input: it sinks onto the ground and rests there
    EXPECT_TRUE(s.player->grounded);
    EXPECT_TRUE(s.flag("grounded"));
    EXPECT_NEAR(s.playerObject->node.position().y, -4.25f, 0.02f);  // the hull holds it up
    Object* car = &s.tw.world.findObjectOfType<SuperCar>()->object();
    EXPECT_FALSE(TestWorld::flag(*car, "CarGrounded"));  // no car in use: its probe asks nothing
    s.player->_isSuperCar = true;
    s.tw.step();
    EXPECT_TRUE(TestWorld::flag(*car, "CarGrounded"));  // the car in use probes for itself
    s.hover(0.0f);
    s.tw.step();
    EXPECT_FALSE(s.player->grounded);
    EXPECT_FALSE(s.flag("grounded"));
    EXPECT_FALSE(TestWorld::flag(*car, "CarGrounded"));
    // The ceiling is solid too, but not ground.
    s.body->gravityScale = 1.0f;
    s.tw.holdFire1();
    s.tw.stepSeconds(3.0f);
    EXPECT_NEAR(s.playerObject->node.position().y, 4.25f, 0.02f);
    EXPECT_FALSE(s.player->grounded);
}

// Where and how far each probe looks: a circle of radius 0.1 around its own probe point, on the
// ground layers only. The ground stand-in is a circle of radius 0.1, so it is found while its
// centre is less than 0.2 from the probe point. The super car probes with its form on.
TEST(PlayerMovement, EachGroundProbeLooksWithinATenthAroundItsOwnPointOnTheGroundLayers) {
    struct Case {
        const char* name;
        bool car;       // the super car's probe, else the vehicle's
        Vec2 probeAt;   // the probe point, relative to the vehicle
        Vec2 groundAt;  // the stand-in's centre, relative to the vehicle
        int layer;      // the stand-in's layer; the probes look on layer 8
        bool grounded;
    };
    const Case cases[] = {
        {"vehicle, 0.18 below its point", false, {0.0f, -0.35f}, {0.0f, -0.53f}, 8, true},
        {"vehicle, 0.22 below its point", false, {0.0f, -0.35f}, {0.0f, -0.57f}, 8, false},
        {"vehicle, 0.18 beside its point", false, {0.0f, -0.6f}, {0.18f, -0.6f}, 8, true},
        {"vehicle, on another layer", false, {0.0f, -0.35f}, {0.0f, -0.53f}, 9, false},
        {"vehicle, point moved away", false, {2.0f, -0.6f}, {0.0f, -0.53f}, 8, false},
        {"vehicle, at the moved point", false, {2.0f, -0.6f}, {2.0f, -0.78f}, 8, true},
        {"car, 0.18 below its point", true, {3.0f, -0.35f}, {3.0f, -0.53f}, 8, true},
        {"car, 0.22 below its point", true, {3.0f, -0.35f}, {3.0f, -0.57f}, 8, false},
        {"car, on another layer", true, {3.0f, -0.35f}, {3.0f, -0.53f}, 9, false},
        {"car, not at the vehicle's point", true, {3.0f, -0.35f}, {0.0f, -0.53f}, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerScene s;
        s.hover(0.0f);
        s.player->EnableSubmarine();
        s.hit("SuperCar", "SuperCar");
        ASSERT_TRUE(s.player->_isSuperCar);
        SuperCar* car = s.tw.world.findObjectOfType<SuperCar>();
        ASSERT_NE(car, nullptr);
        Node* probe = c.car ? car->groundCheckTransform : s.player->groundCheckTransform;
        const Vec3 vehicle = s.playerObject->node.position();
        probe->setPosition({vehicle.x + c.probeAt.x, vehicle.y + c.probeAt.y, 0.0f});

        Object& ground = s.tw.object("GroundStandIn");
        ground.layer = c.layer;
        ground.node.setPosition({vehicle.x + c.groundAt.x, vehicle.y + c.groundAt.y, 0.0f});
        auto& shape = ground.add<Collider>();
        shape.shape = ColliderShape::Circle;
        shape.radius = 0.1f;
        s.tw.wake();
        s.tw.step(3);
        s.hover(0.0f);
        const bool found = c.car ? car->grounded : s.player->grounded;
        EXPECT_EQ(found, c.grounded);
        if (c.car) {
            EXPECT_EQ(TestWorld::flag(car->object(), "CarGrounded"), c.grounded);
        } else {
            EXPECT_EQ(s.flag("grounded"), c.grounded);
        }
    }
}

// The watch measures r = y - (maxDepth - 0.8): at r <= 0.1 the run stops, below 0.25 it smokes.
TEST(PlayerMovement, TheSinkingWatchCrashesAtTheBottomAndSmokesJustAbove) {
    struct Case {
        float y;
        bool crashes;
        bool smokes;
    };
    // With maxDepth 0.8 the crash line is at exactly 0, so these heights are r themselves.
    const Case cases[] = {{0.5f, false, false},
                          {0.25f, false, false},
                          {0.2f, false, true},
                          {0.1f, true, false},
                          {-1.0f, true, false}};
    for (const Case& c : cases) {
        PlayerScene s;
        s.hover(c.y);
        s.player->maxDepth = 0.8f;
        auto* smoke = s.tw.world.find("Smoke")->get<ParticleEmitter>();
        smoke->setEmission(false);
        s.player->EnableSubmarine();
        s.player->dead = true;
        s.player->playerStatus = PlayerStatus::Sinking;
        s.tw.step();
        EXPECT_EQ(s.player->playerStatus == PlayerStatus::Crashed, c.crashes) << c.y;
        EXPECT_EQ(smoke->emissionEnabled(), c.smokes) << c.y;
        if (c.crashes) {
            // The run was stopped, and the smoke goes off 2 seconds after the crash.
            smoke->setEmission(true);
            s.tw.stepSeconds(1.9f);
            EXPECT_TRUE(smoke->emissionEnabled());
            s.tw.stepSeconds(0.15f);
            EXPECT_FALSE(smoke->emissionEnabled());
            s.tw.stepSeconds(0.5f);
            EXPECT_EQ(s.journal.count("GUI.ShowCrashScreen"), 1u) << c.y;
        }
    }
}

TEST(PlayerMovement, APausedDeadVehicleCannotCrash) {
    PlayerScene s;
    s.hover(0.0f);
    s.player->maxDepth = 0.8f;  // the crash line is at 0
    s.player->EnableSubmarine();
    s.player->SetPauseState(true);
    s.player->dead = true;
    s.player->playerStatus = PlayerStatus::Sinking;
    s.tw.step(10);
    EXPECT_EQ(s.player->playerStatus, PlayerStatus::Sinking);
    s.player->SetPauseState(false);
    s.tw.step();
    EXPECT_EQ(s.player->playerStatus, PlayerStatus::Crashed);
}

}  // namespace
}  // namespace dd::playertest
