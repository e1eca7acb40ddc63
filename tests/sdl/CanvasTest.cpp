// The interface canvas fitted into windows of each common shape, and the world camera's mapping.
#include <gtest/gtest.h>

#include "platform/sdl/Canvas.h"

namespace dd {
namespace {

TEST(Canvas, FitsAndLetterboxesEveryAspect) {
    struct Case {
        const char* shape;
        int width, height;
        float scale, offsetX, offsetY;
    };
    const Case cases[] = {
        {"16:9 reference", 1280, 720, 1.0f, 0.0f, 0.0f},
        {"16:9 high-DPI", 2560, 1440, 2.0f, 0.0f, 0.0f},
        {"4:3 bars above and below", 1024, 768, 0.8f, 0.0f, 96.0f},
        {"21:9 bars at the sides", 2560, 1080, 1.5f, 320.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        CanvasFit f = CanvasFit::of(c.width, c.height);
        EXPECT_FLOAT_EQ(f.scale, c.scale);
        EXPECT_FLOAT_EQ(f.offsetX, c.offsetX);
        EXPECT_FLOAT_EQ(f.offsetY, c.offsetY);
        // The window's centre is the canvas centre; the canvas's top-left corner sits where the
        // bars end; its far corner is 1280x720 canvas units away.
        Vec2 centre = f.toCanvas(c.width * 0.5f, c.height * 0.5f);
        EXPECT_NEAR(centre.x, 640.0f, 1e-3f);
        EXPECT_NEAR(centre.y, 360.0f, 1e-3f);
        Vec2 topLeft = f.toCanvas(c.offsetX, c.offsetY);
        EXPECT_NEAR(topLeft.x, 0.0f, 1e-3f);
        EXPECT_NEAR(topLeft.y, 720.0f, 1e-3f);
        Vec2 far = f.toWindow({1280.0f, 0.0f});
        EXPECT_NEAR(far.x, c.width - c.offsetX, 1e-2f);
        EXPECT_NEAR(far.y, c.height - c.offsetY, 1e-2f);
    }
}

TEST(Canvas, CameraShowsTheSameHeightInEveryWindow) {
    Camera cam;
    for (int h : {360, 720, 1080}) {
        int w = h * 21 / 9;
        Vec2 centre = cam.toWindow({0.0f, 0.0f}, w, h);
        EXPECT_FLOAT_EQ(centre.x, w * 0.5f);
        EXPECT_FLOAT_EQ(centre.y, h * 0.5f);
        // Half the view height up is the top edge, whatever the width.
        EXPECT_NEAR(cam.toWindow({0.0f, cam.viewHeight * 0.5f}, w, h).y, 0.0f, 1e-3f);
        EXPECT_NEAR(cam.toWindow({1.0f, 0.0f}, w, h).x - centre.x, h / cam.viewHeight, 1e-3f);
    }
}

}  // namespace
}  // namespace dd
