// Sprites are painted at the size they are drawn (a copy at a texture's own size is several times
// cheaper than stretching it): the first drawing of a sprite paints it at that size, a new size
// held for a few frames gets a texture of its own, one only passed through (a tween) does not,
// and sizes no longer drawn are let go.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "TestWorld.h"
#include "platform/media/SpriteRenderer.h"
#include "sdl/SdlTestSupport.h"

namespace dd {
namespace {

bool holds(const std::vector<std::pair<int, int>>& sizes, int w, int h) {
    return std::any_of(sizes.begin(), sizes.end(), [&](const std::pair<int, int>& s) {
        return std::abs(s.first - w) <= 1 && std::abs(s.second - h) <= 1;
    });
}

TEST(DrawnSize, SpritesArePaintedAtTheSizeTheyAreDrawn) {
    SdlBackend& backend = test::sdlBackend();
    TestWorld tw;
    tw.world.setBackend(&backend);
    auto& rock = tw.object("Rock").add<SpriteRenderer>();
    rock.sprite = "rock";
    rock.size = {2.5f, 4.0f};  // 180 x 288 window pixels at 72 a unit: not the art's 1.2 x 2.4
    tw.wake();
    tw.step();
    EXPECT_EQ(backend.paintedSizes("rock"), (std::vector<std::pair<int, int>>{{180, 288}}))
        << "painted once, at the size drawn";
    // Passing through sizes (a tween): nothing new is painted.
    for (int i = 1; i <= 10; ++i) {
        rock.size = {2.5f + 0.1f * static_cast<float>(i), 4.0f};
        tw.step();
    }
    EXPECT_EQ(backend.paintedSizes("rock").size(), 1u);
    // A size held: after a few frames it has a texture of its own.
    rock.size = {1.0f, 2.0f};
    tw.step(4);
    EXPECT_TRUE(holds(backend.paintedSizes("rock"), 72, 144));
    // The camera showing twice the height (as a window of another shape or size does): made
    // again at the new size.
    const float view = backend.camera.viewHeight;
    backend.camera.viewHeight = view * 2.0f;
    tw.step(4);
    EXPECT_TRUE(holds(backend.paintedSizes("rock"), 36, 72));
    backend.camera.viewHeight = view;
    EXPECT_LE(backend.paintedSizes("rock").size(), 4u) << "a few sizes at most";
    // Ten seconds without drawing a size: let go (the sprite keeps the one it is drawn at).
    tw.step(660);
    EXPECT_EQ(backend.paintedSizes("rock"), (std::vector<std::pair<int, int>>{{72, 144}}));
    tw.world.setBackend(&tw.backend);
}

TEST(DrawnSize, ANewSceneLetsGoOfTheSpritesItDoesNotName) {
    SdlBackend& backend = test::sdlBackend();
    TestWorld tw;
    tw.world.setBackend(&backend);
    auto sprite = [&](const char* name) {
        auto& r = tw.object(name).add<SpriteRenderer>();
        r.sprite = name;
        r.size = {1.0f, 1.0f};
    };
    sprite("rock");
    sprite("mine");
    tw.wake();
    tw.step();
    ASSERT_FALSE(backend.paintedSizes("rock").empty());
    ASSERT_FALSE(backend.paintedSizes("mine").empty());
    // The next scene has the mine and a coin, no rock.
    tw.world.setSceneLoader([&](World&, const std::string&) {
        sprite("mine");
        sprite("coin");
        tw.wake();
        return true;
    });
    tw.world.loadScene("Next");
    tw.step(2);
    EXPECT_TRUE(backend.paintedSizes("rock").empty()) << "let go";
    EXPECT_FALSE(backend.paintedSizes("mine").empty());
    EXPECT_FALSE(backend.paintedSizes("coin").empty());
    EXPECT_FALSE(backend.paintedSizes("white").empty()) << "what every scene draws is kept";
    tw.world.setBackend(&tw.backend);
}

}  // namespace
}  // namespace dd
