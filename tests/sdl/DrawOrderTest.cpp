// The window draws sprites by drawing layer first, then by order, then in scene order: read back
// from the pixels where two sprites overlap.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/media/SpriteRenderer.h"
#include "sdl/SdlTestSupport.h"

namespace dd {
namespace {

TEST(DrawOrder, LayerThenOrderThenSceneOrderDecideWhatIsOnTop) {
    struct Sprite {
        const char* layer;
        int order;
    };
    struct Case {
        const char* what;
        Sprite first, second;  // red is made first, blue second
        bool redOnTop;
    };
    const Case cases[] = {
        {"a later layer wins over a higher order", {"UI", 0}, {"Default", 50}, true},
        {"the background is under the default layer", {"Background", 9}, {"Default", 0}, false},
        {"in one layer the higher order wins", {"Default", 3}, {"Default", 2}, true},
        {"same layer and order: the later object", {"Default", 1}, {"Default", 1}, false},
        {"an unknown layer draws as the default one", {"Nowhere", 4}, {"Default", 3}, true},
    };
    SdlBackend& backend = test::sdlBackend();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld tw;
        tw.world.setBackend(&backend);
        // Neither sprite is given a position, so both squares lie on the same spot and cover the
        // window's centre; the order of the calls to this is the scene order.
        auto add = [&](const Sprite& s, Color color) {
            auto& r = tw.object("Sprite").add<SpriteRenderer>();
            r.sprite = "white";
            r.color = color;
            r.sortingLayer = s.layer;
            r.sortingOrder = s.order;
            r.size = {2.0f, 2.0f};
        };
        // Both colours are opaque, so the centre pixel shows the top sprite alone, with no blend
        // of the two.
        add(c.first, {1.0f, 0.0f, 0.0f, 1.0f});
        add(c.second, {0.0f, 0.0f, 1.0f, 1.0f});
        tw.wake();
        tw.step();
        ScreenImage shot = backend.capture(tw.world);
        // Three bytes a pixel, row after row: at 1280x720 the centre starts at byte (360 * 1280 +
        // 640) * 3 = 1384320. The capture's rows run bottom up, which makes no difference here, as
        // the squares reach well past the middle row.
        const std::uint8_t* centre =
            &shot.rgb[(static_cast<std::size_t>(shot.height / 2) * shot.width + shot.width / 2) *
                      3];
        // Red and blue are both checked, so a frame where neither sprite was drawn fails too.
        EXPECT_EQ(centre[0] > 200, c.redOnTop);
        EXPECT_EQ(centre[2] > 200, !c.redOnTop);
        tw.world.setBackend(&tw.backend);
    }
}

}  // namespace
}  // namespace dd
