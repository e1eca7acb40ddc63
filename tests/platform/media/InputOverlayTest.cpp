// An overlay over the game (an advert card) takes the presses and back keys it wants before the
// world routes them: what it takes reaches no button and never thrusts, what it leaves does, in
// every backend, because the routing happens in the world's input.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/media/Input.h"
#include "platform/media/Widgets.h"

namespace dd {
namespace {

// Takes presses in the left half of the canvas, and the back key while `takesBack`.
struct LeftHalfCard : PressOverlay {
    bool takesBack = true;
    int presses = 0, backs = 0;
    bool pressAt(Vec2 p) override {
        if (p.x >= 640.0f) {
            return false;
        }
        ++presses;
        return true;
    }
    bool backPressed() override {
        ++backs;
        return takesBack;
    }
};

struct OverlayScene {
    TestWorld tw;
    LeftHalfCard card;
    Button* left = nullptr;
    Button* right = nullptr;
    OverlayScene() {
        auto button = [&](float x) {
            Object& o = tw.object("Button");
            o.node.localPosition = {x, 360.0f, 0.0f};
            Button& b = o.add<Button>();
            b.size = {200.0f, 100.0f};
            return &b;
        };
        left = button(320.0f);
        right = button(960.0f);
        tw.world.input.setOverlay(&card);
        tw.wake();
        tw.step();
    }
    void tap(Vec2 at) {
        tw.world.input.pushPointer({at, true, 0});
        tw.step();
        tw.world.input.pushPointer({at, false, 0});
        tw.step();
    }
};

TEST(InputOverlay, PressesTheOverlayTakesReachNoButtonAndNeverThrust) {
    OverlayScene s;
    s.tap({320.0f, 360.0f});  // on the left button, under the card
    EXPECT_EQ(s.card.presses, 1);
    EXPECT_EQ(s.left->presses(), 0u);
    s.tw.world.input.pushPointer({{100.0f, 100.0f}, true, 0});  // off every button, under it
    s.tw.step();
    EXPECT_FALSE(s.tw.world.input.getButton("Fire1"));
    s.tw.world.input.pushPointer({{100.0f, 100.0f}, false, 0});
    s.tw.step();
    // What the card leaves is the game's as before.
    s.tap({960.0f, 360.0f});
    EXPECT_EQ(s.right->presses(), 1u);
    s.tw.world.input.pushPointer({{1200.0f, 100.0f}, true, 0});
    s.tw.step();
    EXPECT_TRUE(s.tw.world.input.getButton("Fire1"));
    EXPECT_EQ(s.card.presses, 2);
}

TEST(InputOverlay, TheBackKeyGoesToTheOverlayFirst) {
    OverlayScene s;
    s.tw.world.input.releaseBack();
    s.tw.step();
    EXPECT_EQ(s.card.backs, 1);
    EXPECT_FALSE(s.tw.world.input.backReleased()) << "the card took it";
    s.card.takesBack = false;
    s.tw.world.input.releaseBack();
    s.tw.step();
    EXPECT_TRUE(s.tw.world.input.backReleased());
    // No overlay: nothing is offered.
    s.tw.world.input.setOverlay(nullptr);
    s.tap({320.0f, 360.0f});
    EXPECT_EQ(s.left->presses(), 1u);
    EXPECT_EQ(s.card.presses, 0);
}

}  // namespace
}  // namespace dd
