// A button that its menu's animator has moved is tapped where the window draws it: a click on
// the button's own node position finds nothing when the pose put it elsewhere, and the edges of
// the drawn rectangle are the edges of what takes the click.
#include <gtest/gtest.h>

#include <cmath>

#include "TestWorld.h"
#include "platform/media/Animator.h"
#include "platform/media/Widgets.h"
#include "sdl/SdlTestSupport.h"

namespace dd {
namespace {

class TapWhereDrawn : public ::testing::Test {
  protected:
    void SetUp() override {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        tw.world.setBackend(&backend);
        // A menu whose pose slides it by `offset` while "Open" is false, and a red button in it.
        Object& m = tw.object("Menu");
        menu = &m.add<Animator>();
        AnimatorPose closed;
        closed.flag = "Open";
        closed.value = false;
        AnimatorPose open = closed;
        open.value = true;
        menu->poses = {closed, open};
        Object& b = tw.object("Button", &m);
        b.node.localPosition = {900.0f, 400.0f, 0.0f};
        auto& image = b.add<Image>();
        image.sprite = "white";
        image.color = {1.0f, 0.0f, 0.0f, 1.0f};
        image.size = {160.0f, 100.0f};
        button = &b.add<Button>();
        button->size = image.size;
    }
    void TearDown() override { tw.world.setBackend(&tw.backend); }

    void closedPose(Vec2 offset, Vec2 scale = {1.0f, 1.0f}, float tweenTime = 0.0f) {
        menu->poses[0].offset = offset;
        menu->poses[0].scale = scale;
        menu->poses[0].tweenTime = tweenTime;
        menu->poses[1].tweenTime = tweenTime;
    }
    // A click with the mouse at a canvas point, through the window's own input.
    void click(Vec2 canvas) {
        Vec2 w = backend.canvas().toWindow(canvas);
        int x = static_cast<int>(std::lround(w.x)), y = static_cast<int>(std::lround(w.y));
        test::pushMouse(x, y, true);
        test::pushMouse(x, y, false);
        tw.step();
    }
    // Whether the window drew the red button over a canvas point in the last frame.
    bool redAt(Vec2 canvas) {
        ScreenImage shot = backend.capture(tw.world);
        Vec2 w = backend.canvas().toWindow(canvas);
        int x = static_cast<int>(std::floor(w.x));
        int row = shot.height - 1 - static_cast<int>(std::floor(w.y));
        if (x < 0 || x >= shot.width || row < 0 || row >= shot.height) {
            return false;
        }
        const std::uint8_t* p =
            &shot.rgb[(static_cast<std::size_t>(row) * static_cast<std::size_t>(shot.width) +
                       static_cast<std::size_t>(x)) *
                      3];
        return p[0] > 200 && p[1] < 60 && p[2] < 60;
    }

    SdlBackend& backend = test::sdlBackend();
    TestWorld tw;
    Animator* menu = nullptr;
    Button* button = nullptr;
};

TEST_F(TapWhereDrawn, AClickFindsTheButtonWhereItsPoseDrawsItAndNowhereElse) {
    struct Case {
        const char* what;
        Vec2 offset;
        Vec2 scale;
        Vec2 drawnCentre;  // where the closed menu's button is drawn
        Vec2 drawnSize;
    };
    const Case cases[] = {
        {"slid aside", {-500.0f, -100.0f}, {1.0f, 1.0f}, {400.0f, 300.0f}, {160.0f, 100.0f}},
        {"grown in place", {0.0f, 0.0f}, {2.0f, 2.0f}, {900.0f, 400.0f}, {320.0f, 200.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        closedPose(c.offset, c.scale);
        tw.wake();
        tw.step();
        const WidgetPlacement at = button->placement();
        EXPECT_NEAR(at.centre.x, c.drawnCentre.x, 0.01f);
        EXPECT_NEAR(at.centre.y, c.drawnCentre.y, 0.01f);
        EXPECT_NEAR(at.size.x, c.drawnSize.x, 0.01f);
        EXPECT_NEAR(at.size.y, c.drawnSize.y, 0.01f);
        // The window draws that rectangle: red just inside each edge, not just outside.
        const Vec2 half = at.size * 0.5f;
        for (Vec2 dir :
             {Vec2{1.0f, 0.0f}, Vec2{-1.0f, 0.0f}, Vec2{0.0f, 1.0f}, Vec2{0.0f, -1.0f}}) {
            Vec2 edge = at.centre + Vec2{dir.x * half.x, dir.y * half.y};
            EXPECT_TRUE(redAt(edge - dir * 4.0f));
            EXPECT_FALSE(redAt(edge + dir * 4.0f));
        }
        // The clicks: inside the drawn rectangle they press, just outside they steer.
        const std::size_t before = button->presses();
        click(at.centre + Vec2{half.x - 4.0f, half.y - 4.0f});
        EXPECT_EQ(button->presses(), before + 1);
        click(at.centre + Vec2{half.x + 4.0f, 0.0f});
        EXPECT_EQ(button->presses(), before + 1);
    }
}

TEST_F(TapWhereDrawn, AButtonSlidOffScreenTakesNoClickAtItsNodePosition) {
    closedPose({700.0f, 0.0f});  // its centre at x 1600, beyond the canvas
    tw.wake();
    tw.step();
    EXPECT_FALSE(redAt({900.0f, 400.0f}));
    click({900.0f, 400.0f});
    EXPECT_EQ(button->presses(), 0u) << "nothing is drawn there to click";
    // Opened, it is drawn at its node and takes the click there.
    menu->setBool("Open", true);
    tw.step();
    EXPECT_TRUE(redAt({900.0f, 400.0f}));
    click({900.0f, 400.0f});
    EXPECT_EQ(button->presses(), 1u);
}

TEST_F(TapWhereDrawn, ASlidingMenuIsClickedWhereItIsDrawnInEachFrame) {
    closedPose({700.0f, 0.0f}, {1.0f, 1.0f}, 0.5f);
    tw.wake();
    tw.step();
    menu->setBool("Open", true);
    tw.step(6);  // a part of the way in
    const WidgetPlacement at = button->placement();
    EXPECT_GT(at.centre.x, 900.0f + 10.0f);
    EXPECT_LT(at.centre.x, 1600.0f - 10.0f);
    EXPECT_TRUE(redAt(at.centre));
    // The click is read at the start of the next frame, against the picture the player saw.
    click(at.centre);
    EXPECT_EQ(button->presses(), 1u);
}

TEST_F(TapWhereDrawn, AnEmptyTextOverTheButtonIsNotSeenAndLeavesItTheClick) {
    // A text placed over the button, later in scene order: on top of it once it reads something.
    Object& note = tw.object("Note");
    note.node.localPosition = {900.0f, 400.0f, 0.0f};
    auto& text = note.add<Text>();
    text.size = {600.0f, 60.0f};
    tw.wake();
    tw.step();
    click({900.0f, 400.0f});
    EXPECT_EQ(button->presses(), 1u);
    text.text = "Mission complete";
    tw.step();
    click({900.0f, 400.0f});
    EXPECT_EQ(button->presses(), 1u) << "the text is drawn over the button and takes the click";
}

}  // namespace
}  // namespace dd
