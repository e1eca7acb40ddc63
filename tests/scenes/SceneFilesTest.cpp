// The game's own scene files: every one is sound for --check-scenes, and what each scene shows
// works on the 1280x720 canvas: every button is bound to an operation that does something,
// every text is large enough to read, and every widget lies on the canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "app/App.h"
#include "platform/ads/HouseAds.h"
#include "platform/files/SceneLoader.h"
#include "platform/files/SceneRegistry.h"
#include "platform/media/Widgets.h"

namespace dd {
namespace {

std::filesystem::path gameScenes() {
    return std::filesystem::path(DEEPDASH_SOURCE_DIR) / "scenes";
}

TEST(SceneFiles, CheckScenesFindsEveryFileSoundAndFailsWhileAnySceneIsMissing) {
    ::unsetenv("DEEPDASH_SCENES");
    std::ostringstream out;
    std::ostringstream err;
    int status = runApp({"deepdash", "--check-scenes"}, out, err);
    EXPECT_EQ(out.str().find("broken"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find(" 0 problems"), std::string::npos) << out.str();
    bool allPresent = true;
    for (const std::string& name : SceneRegistry::sceneNames()) {
        if (std::filesystem::exists(gameScenes() / (name + ".json"))) {
            EXPECT_NE(out.str().find(name + ".json: ok"), std::string::npos) << name;
        } else {
            allPresent = false;
            EXPECT_NE(out.str().find(name + ".json: missing"), std::string::npos) << name;
        }
    }
    EXPECT_EQ(status, allPresent ? 0 : 1) << out.str() << err.str();
}

// Operations a scene can bind that do nothing in this game; a button bound to one is not placed.
bool doesNothing(std::string_view operation) {
    for (const char* idle : {"MoreGame", "RateGame", "Leaderboard", "Achi", "VidraAdsButton"}) {
        if (operation == idle) {
            return true;
        }
    }
    return false;
}

class SceneWidgets : public ::testing::TestWithParam<std::string>, public TestWorld {};

TEST_P(SceneWidgets, EveryButtonActsAndEveryTextReadsOnTheCanvas) {
    SceneLoadResult loaded = SceneLoader::load(world, gameScenes() / (GetParam() + ".json"));
    ASSERT_TRUE(loaded) << loaded.error;
    std::size_t buttons = 0;
    for (const auto& o : world.objects()) {
        if (const Button* b = o->get<Button>()) {
            ++buttons;
            ASSERT_TRUE(b->bound()) << o->name << " has a button bound to nothing";
            EXPECT_FALSE(doesNothing(b->boundOperation()))
                << o->name << " is bound to " << b->boundOperation() << ", which does nothing";
            // A touch target a finger can hit.
            EXPECT_GE(std::min(b->size.x, b->size.y), 64.0f) << o->name;
        }
        if (const Text* t = o->get<Text>()) {
            EXPECT_GE(t->fontSize, 28) << o->name << " \"" << t->text << "\"";
        }
        if (const Widget* w = o->get<Widget>()) {
            Vec3 p = o->node.position();
            EXPECT_TRUE(p.x - w->size.x * 0.5f >= -1.0f && p.x + w->size.x * 0.5f <= 1281.0f &&
                        p.y - w->size.y * 0.5f >= -1.0f && p.y + w->size.y * 0.5f <= 721.0f)
                << o->name << " leaves the canvas at (" << p.x << ", " << p.y << ")";
            // The advert banner stays at the top centre over everything once shown: no text or
            // button may sit under it, or the player could neither read nor tap it.
            const AdRect& banner = HouseAds::kBannerTopRect;
            const bool under =
                p.x + w->size.x * 0.5f > banner.x && p.x - w->size.x * 0.5f < banner.x + banner.w &&
                p.y + w->size.y * 0.5f > banner.y && p.y - w->size.y * 0.5f < banner.y + banner.h;
            // A dim that fills the window behind a panel lies under everything, the banner too.
            const Anchor* anchor = o->get<Anchor>();
            const bool dim = anchor != nullptr && anchor->fill;
            EXPECT_FALSE(under && !dim &&
                         (o->get<Text>() != nullptr || o->get<Button>() != nullptr))
                << o->name << " lies under the advert banner at (" << p.x << ", " << p.y << ")";
        }
    }
    EXPECT_GT(buttons, 0u);
}

INSTANTIATE_TEST_SUITE_P(TheFiveScenes, SceneWidgets,
                         ::testing::Values("Menu", "Shop", "GamePlay", "GamePlay02", "GamePlay03",
                                           "Records"));

}  // namespace
}  // namespace dd
