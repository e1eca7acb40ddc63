// Text sizes that come and go (a resized window, a text its animator grows) do not pile up: past a
// handful, the sizes no text has drawn with for two seconds let go of their glyphs, and a text
// drawn again at such a size is drawn as before.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/media/Widgets.h"
#include "sdl/SdlTestSupport.h"

namespace dd {
namespace {

// The count of lit pixels in the middle of the window, where the text is.
int litPixels(const ScreenImage& shot) {
    int lit = 0;
    for (int y = shot.height / 2 - 60; y < shot.height / 2 + 60; ++y) {
        for (int x = shot.width / 2 - 60; x < shot.width / 2 + 60; ++x) {
            const std::uint8_t* p =
                &shot.rgb[(static_cast<std::size_t>(y) * shot.width + static_cast<std::size_t>(x)) *
                          3];
            lit += p[0] > 200 && p[1] > 200 && p[2] > 200 ? 1 : 0;
        }
    }
    return lit;
}

TEST(FontCache, SizesNoLongerDrawnLetGoOfTheirGlyphs) {
    SdlBackend& backend = test::sdlBackend();
    TestWorld tw;
    tw.world.setBackend(&backend);
    Object& label = tw.object("Label");
    label.node.setPosition({640.0f, 360.0f, 0.0f});
    auto& text = label.add<Text>();
    text.text = "W";
    text.size = {200.0f, 200.0f};
    text.fontSize = 60;
    tw.wake();
    tw.step();
    const int lit = litPixels(backend.capture(tw.world));
    ASSERT_GT(lit, 100) << "the text is drawn";

    // A text grown through forty sizes, one a frame.
    for (int px = 20; px < 60; ++px) {
        text.fontSize = px;
        tw.step();
    }
    EXPECT_GE(backend.fontCount(), 41u) << "sizes in use within two seconds are kept";
    // Back at its size for three seconds, then one size more: the forty are let go.
    text.fontSize = 60;
    tw.step(180);
    text.fontSize = 61;
    tw.step();
    EXPECT_EQ(backend.fontCount(), 2u) << "only the two sizes of the last two seconds are held";
    text.fontSize = 60;
    tw.step();
    EXPECT_EQ(litPixels(backend.capture(tw.world)), lit) << "drawn as before";
    tw.world.setBackend(&tw.backend);
}

}  // namespace
}  // namespace dd
