// The art made in code: every sprite paints at its size, the things a player must tell apart
// differ in shape and not only in colour, a scene naming a sprite the art lacks does not load,
// and PNG files read back as written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "TestWorld.h"
#include "art/Art.h"
#include "platform/files/SceneLoader.h"
#include "platform/media/Png.h"

namespace dd::art {
namespace {

TEST(Art, EverySpritePaintsAtItsSizeWithVisiblePixels) {
    std::set<std::string_view> names;
    for (const SpriteArt& s : sprites()) {
        SCOPED_TRACE(std::string(s.name));
        EXPECT_TRUE(names.insert(s.name).second) << "one entry per name";
        Picture p = paintSprite(s, 1.0f);
        EXPECT_EQ(p.width, static_cast<int>(std::lround(s.width / s.repeat * s.density)));
        EXPECT_EQ(p.height, static_cast<int>(std::lround(s.height * s.density)));
        std::size_t visible = std::count_if(p.pixels.begin(), p.pixels.end(),
                                            [](std::uint32_t px) { return (px >> 24) > 128; });
        EXPECT_GT(visible, p.pixels.size() / 50) << "mostly empty";
        if (s.opaque) {
            EXPECT_EQ(visible, p.pixels.size());
        }
        EXPECT_EQ(findSprite(s.name), &s);
    }
    EXPECT_EQ(findSprite("no-such-sprite"), nullptr);
    // A larger scale paints more pixels: high-DPI windows get sharp sprites.
    Picture big = paintSprite(*findSprite("coin"), 2.0f);
    EXPECT_EQ(big.width, 72);
}

// A sprite as a colour-blind player may see it: its grey levels over a mid-grey ground, shrunk
// onto a 32x32 grid.
std::vector<float> greyLook(std::string_view name) {
    const SpriteArt& s = *findSprite(name);
    Picture p = paintSprite(s, 64.0f / std::max(s.width, s.height));
    std::vector<float> grid(32 * 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            std::uint32_t px =
                p.pixels[static_cast<std::size_t>(y * p.height / 32) * p.width + x * p.width / 32];
            float r = px & 0xFF, g = (px >> 8) & 0xFF, b = (px >> 16) & 0xFF,
                  a = (px >> 24) / 255.0f;
            float luma = (0.3f * r + 0.59f * g + 0.11f * b) / 255.0f;
            grid[static_cast<std::size_t>(y) * 32 + x] = luma * a + 0.5f * (1.0f - a);
        }
    }
    return grid;
}

// The painter steps over pixels a shape's distance proves wholly outside or inside it: every
// sprite, small, at its size, large and stretched, is the same picture measuring every pixel.
TEST(Art, ThePaintersShortcutsChangeNoPixel) {
    const float sizes[][2] = {{0.4f, 0.4f}, {1.0f, 1.0f}, {1.3f, 0.7f}};
    for (const SpriteArt& s : sprites()) {
        for (const auto& k : sizes) {
            SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(k[0]) + " x " +
                         std::to_string(k[1]));
            const int w = std::max(
                1, static_cast<int>(std::lround(s.width / static_cast<float>(s.repeat) * k[0])));
            const int h = std::max(1, static_cast<int>(std::lround(s.height * k[1])));
            const Picture quick = paintSprite(s, w, h);
            const Picture plain = paintSprite(s, w, h, false);
            ASSERT_EQ(quick.pixels.size(), plain.pixels.size());
            std::size_t differ = 0;
            for (std::size_t i = 0; i < quick.pixels.size(); ++i) {
                differ += quick.pixels[i] != plain.pixels[i] ? 1 : 0;
            }
            ASSERT_EQ(differ, 0u) << "of " << quick.pixels.size() << " pixels";
        }
    }
}

TEST(Art, ThingsToTellApartDifferWithoutTheirColours) {
    const std::vector<std::string_view> names = {"coin",    "rock",  "mine",   "torpedo",
                                                 "warning", "speed", "shield", "sonic",
                                                 "revive",  "heart", "magnet"};
    std::vector<std::vector<float>> looks;
    for (auto n : names) {
        looks.push_back(greyLook(n));
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::size_t j = i + 1; j < names.size(); ++j) {
            float diff = 0.0f;
            for (std::size_t k = 0; k < looks[i].size(); ++k) {
                diff += std::abs(looks[i][k] - looks[j][k]);
            }
            diff /= static_cast<float>(looks[i].size());
            EXPECT_GT(diff, 0.06f) << names[i] << " and " << names[j] << " look alike in grey";
        }
    }
}

TEST(Art, ASpriteTheArtLacksFailsTheLoadNamingFileAndField) {
    SceneLoader::setSpriteCheck(&hasSprite);
    struct Case {
        const char* json;
        const char* pointer;
    };
    const Case cases[] = {
        {R"({"objects": [{"id": "a", "renderer": {"sprite": "rokc"}}]})",
         "/objects/0/renderer/sprite"},
        {R"({"objects": [{"id": "a"}, {"id": "b", "image": {"sprite": "rokc"}}]})",
         "/objects/1/image/sprite"},
        {R"({"objects": [{"id": "a", "renderer": {"sprite": "rock"},
             "animator": {"poses": [{"flag": "Hit", "sprite": "rokc"}]}}]})",
         "/objects/0/animator/poses/0/sprite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        TestWorld tw;
        auto r = SceneLoader::loadText(tw.world, c.json, "scenes/Broken.json");
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find("scenes/Broken.json"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.pointer), std::string::npos) << r.error;
        EXPECT_NE(r.error.find("\"rokc\""), std::string::npos) << r.error;
        EXPECT_TRUE(tw.world.objects().empty());
    }
    // The run fixture names only sprites the art has.
    TestWorld tw;
    auto ok = SceneLoader::load(
        tw.world, std::filesystem::path(DEEPDASH_SOURCE_DIR) / "tests/fixtures/RunLayers.json");
    EXPECT_TRUE(ok) << ok.error;
    SceneLoader::setSpriteCheck(nullptr);
}

TEST(Art, PngFilesReadBackAsWritten) {
    Picture p = paintSprite(*findSprite("warning"), 1.0f);
    auto file = std::filesystem::temp_directory_path() /
                ("deepdash-art-test-" + std::to_string(::getpid()) + ".png");
    std::string why;
    ASSERT_TRUE(writePng(file, rgbaWords(p.width, p.height, p.pixels), PngFormat::SmallRgba, &why))
        << why;
    auto back = readPng(file, &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->width, p.width);
    EXPECT_EQ(back->height, p.height);
    EXPECT_EQ(back->pixels, p.pixels);
    std::filesystem::remove(file);
    EXPECT_FALSE(readPng(file, &why));
    EXPECT_NE(why.find("cannot open"), std::string::npos);
}

}  // namespace
}  // namespace dd::art
