// A sprite copied one window pixel per texel leaves out its rows that show nothing, copies its
// solid rows without blending, and a layer that is solid from edge to edge of the window hides
// what is behind those rows: none of it changes a pixel of the frame.
#include <gtest/gtest.h>

#include <cstdlib>

#include "TestWorld.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/sdl/PictureRows.h"
#include "sdl/SdlTestSupport.h"

namespace dd {
namespace {

Picture pictureOfAlphas(std::initializer_list<std::initializer_list<int>> rows) {
    Picture p;
    p.height = static_cast<int>(rows.size());
    p.width = static_cast<int>(rows.begin()->size());
    for (const auto& row : rows) {
        for (int a : row) {
            p.pixels.push_back(static_cast<std::uint32_t>(a) << 24 | 0x00336699u);
        }
    }
    return p;
}

TEST(PictureRows, FindTheRowsThatShowAndTheLongestSolidRun) {
    struct Case {
        const char* what;
        Picture pic;
        RowSpan shown, solid;
    };
    const Case cases[] = {
        {"clear above, soft edge, solid below",
         pictureOfAlphas({{0, 0}, {0, 90}, {255, 255}, {255, 255}}),
         {1, 4},
         {2, 4}},
        {"one pixel short of solid breaks the run",
         pictureOfAlphas({{255, 255}, {255, 254}, {255, 255}, {255, 255}, {0, 0}}),
         {0, 4},
         {2, 4}},
        {"the longest of two runs",
         pictureOfAlphas({{255, 255}, {255, 255}, {255, 255}, {9, 255}, {255, 255}}),
         {0, 5},
         {0, 3}},
        {"clear rows in the middle still lie between shown ones",
         pictureOfAlphas({{0, 0}, {1, 0}, {0, 0}, {0, 7}, {0, 0}}),
         {1, 4},
         {}},
        {"nothing shows", pictureOfAlphas({{0, 0}, {0, 0}}), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PictureRows rows = measureRows(c.pic);
        EXPECT_EQ(rows.shown.top, c.shown.top);
        EXPECT_EQ(rows.shown.bottom, c.shown.bottom);
        EXPECT_EQ(rows.solid.top, c.solid.top);
        EXPECT_EQ(rows.solid.bottom, c.solid.bottom);
    }
}

// The game's art and a layer of the shape of the sea's: clear in its top quarter, half see-through
// in the next, solid below but for one soft pixel in the middle of the row at 60 %.
class LayerCatalogue : public Catalogue {
  public:
    std::optional<SpriteInfo> sprite(std::string_view name) const override {
        if (name == "test-layer") {
            SpriteInfo s;
            s.name = "test-layer";
            s.width = 360.0f;
            s.height = 90.0f;
            return s;
        }
        return art::catalogue().sprite(name);
    }
    Picture paint(std::string_view name, int width, int height) const override {
        if (name != "test-layer") {
            return art::catalogue().paint(name, width, height);
        }
        Picture p;
        p.width = width;
        p.height = height;
        p.pixels.resize(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint32_t a = 255;
                if (y < height / 4) {
                    a = 0;
                } else if (y < height / 2) {
                    a = 128;
                } else if (y == height * 6 / 10 && x == width / 2) {
                    a = 100;
                }
                p.pixels[static_cast<std::size_t>(y) * width + x] = a << 24 | 0x00C800u;  // green
            }
        }
        return p;
    }
    ParticleLook particleLook(std::string_view objectName) const override {
        return art::catalogue().particleLook(objectName);
    }
    int sampleRate() const override { return art::catalogue().sampleRate(); }
    std::size_t clipCount() const override { return 0; }
    ClipInfo clip(std::size_t) const override { return {}; }
    std::vector<std::int16_t> synthesize(std::size_t) const override { return {}; }
};

struct Probe {
    int x, y;  // window pixels
    int r, g, b;
};

TEST(CoveredRows, LayersDrawnInPiecesLookAsDrawnWhole) {
    // 320 x 180 pixels, 18 a world unit. The layer, 90 pixels high, has its top at row 45: clear
    // to row 68, half green to row 90, solid below but for row 99 at x = 160 (its soft pixel),
    // so its longest solid run is rows 100 to 135. Blue squares are behind it: one in those
    // rows, one in its clear rows, one over the soft pixel; a red sheet is behind everything.
    struct Case {
        const char* what;
        Vec2 size;  // the layer's, in units
        float x;    // its centre
        float alpha;
        float tiling;
        std::vector<Probe> probes;
        float green = 1.0f;  // the layer's tint
    };
    const Case cases[] = {
        {"solid from edge to edge: the square behind its solid rows is hidden",
         {20.0f, 5.0f},
         0.0f,
         1.0f,
         1.0f,
         {{55, 117, 0, 200, 0},
          {55, 55, 0, 0, 255},
          {10, 50, 255, 0, 0},
          {10, 80, 127, 100, 0},
          {160, 95, 0, 200, 0},
          {160, 99, 0, 78, 155},
          {150, 99, 0, 200, 0}}},
        {"faded: blended over what is behind",
         {20.0f, 5.0f},
         0.0f,
         0.5f,
         1.0f,
         {{55, 117, 0, 100, 127}, {55, 55, 0, 0, 255}, {10, 120, 127, 100, 0}}},
        {"narrower than the window: beside it the square shows",
         {10.0f, 5.0f},
         0.0f,
         1.0f,
         1.0f,
         {{55, 117, 0, 0, 255}, {160, 117, 0, 200, 0}, {10, 80, 255, 0, 0}}},
        {"wide but short of the left edge: beside it the square shows",
         {20.0f, 5.0f},
         5.0f,
         1.0f,
         1.0f,
         {{55, 117, 0, 0, 255}, {160, 117, 0, 200, 0}, {10, 80, 255, 0, 0}}},
        {"tiled twice across: the soft pixel is in each repeat",
         {20.0f, 5.0f},
         0.0f,
         1.0f,
         2.0f,
         {{55, 117, 0, 200, 0}, {70, 99, 155, 78, 0}, {250, 99, 155, 78, 0}, {160, 99, 0, 200, 0}}},
        {"tinted: its solid rows take the tint as its other rows do",
         {20.0f, 5.0f},
         0.0f,
         1.0f,
         1.0f,
         {{55, 117, 0, 100, 0}, {150, 99, 0, 100, 0}, {55, 55, 0, 0, 255}},
         0.5f},
    };
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    LayerCatalogue catalogue;
    SdlOptions o;
    o.catalogue = &catalogue;
    o.offscreen = true;
    o.mute = true;
    o.width = 320;
    o.height = 180;
    std::string why;
    auto backend = SdlBackend::create(o, &why);
    ASSERT_TRUE(backend) << why;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld tw;
        tw.world.setBackend(backend.get());
        auto sprite = [&](const char* name, Vec2 at, Vec2 size, Color color, const char* layer,
                          int order) -> SpriteRenderer& {
            Object& obj = tw.object(name);
            obj.node.localPosition = {at.x, at.y, 0.0f};
            auto& r = obj.add<SpriteRenderer>();
            r.sprite = name;
            r.size = size;
            r.color = color;
            r.sortingLayer = layer;
            r.sortingOrder = order;
            return r;
        };
        const Color blue{0.0f, 0.0f, 1.0f, 1.0f};
        sprite("white", {0.0f, 0.0f}, {20.0f, 12.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, "Background", 0);
        sprite("white", {-105.0f / 18.0f, -27.0f / 18.0f}, {1.5f, 1.5f}, blue, "Default", 0);
        sprite("white", {-105.0f / 18.0f, 35.0f / 18.0f}, {1.0f, 1.0f}, blue, "Default", 0);
        sprite("white", {0.0f, -9.5f / 18.0f}, {1.0f, 1.0f}, blue, "Default", 0);
        SpriteRenderer& layer =
            sprite("test-layer", {c.x, 0.0f}, c.size, {1.0f, c.green, 1.0f, c.alpha}, "Default", 1);
        layer.textureScale = {c.tiling, 1.0f};
        tw.wake();
        tw.step(4);  // every size drawn is painted by now
        ScreenImage shot = backend->capture(tw.world);
        ASSERT_EQ(shot.width, 320);
        for (const Probe& p : c.probes) {
            // The capture's rows run from the bottom up.
            const std::size_t row = static_cast<std::size_t>(shot.height - 1 - p.y);
            const std::uint8_t* px = &shot.rgb[(row * shot.width + p.x) * 3];
            SCOPED_TRACE("at " + std::to_string(p.x) + "," + std::to_string(p.y));
            EXPECT_NEAR(px[0], p.r, 2);
            EXPECT_NEAR(px[1], p.g, 2);
            EXPECT_NEAR(px[2], p.b, 2);
        }
        tw.world.setBackend(&tw.backend);
    }
}

}  // namespace
}  // namespace dd
