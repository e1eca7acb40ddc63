// The game's own scenes, drawn in the window as the pilot plays them, stay far inside the frame's
// budget of pixels and copies: the window never leaves out a copy of the game's frames.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "ads/HouseAdDeck.h"
#include "app/Autoplay.h"
#include "app/Registration.h"
#include "platform/ads/HouseAds.h"
#include "platform/files/SceneRegistry.h"
#include "platform/media/DrawBudget.h"
#include "platform/scene/World.h"
#include "platform/store/PreferenceStore.h"
#include "sdl/SdlTestSupport.h"

namespace dd {
namespace {

TEST(GameDrawBudget, TheGameScenesDrawFarInsideTheFrameBudgetAsThePilotPlaysThem) {
    struct Case {
        const char* scene;
        float seconds;  // the menu's: the pilot presses play and the run gets going
    };
    const Case cases[] = {{"Menu", 9.0f},     {"Shop", 2.0f},       {"Records", 2.0f},
                          {"GamePlay", 4.0f}, {"GamePlay02", 2.0f}, {"GamePlay03", 2.0f},
                          {"Single", 2.0f}};
    SdlBackend& backend = test::sdlBackend();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("deepdash-drawbudget-" + std::to_string(::getpid()));
    registerGameTypes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        resetClassWideState();
        std::filesystem::remove_all(dir);
        auto store = std::make_unique<PreferenceStore>(dir / "save.db");
        PreferenceStore::setShared(store.get());
        {
            World world;
            world.setBackend(&backend);
            world.screen.width = backend.canvas().windowWidth;
            world.screen.height = backend.canvas().windowHeight;
            world.random.setSeed(5);
            HouseAds ads(world.time, houseAdDeck());
            HouseAds::install(&ads);
            SceneRegistry::installLoader(world,
                                         std::filesystem::path(DEEPDASH_SOURCE_DIR) / "scenes");
            world.loadScene(c.scene);
            Autoplay pilot(1000000);
            double screens = 0.0;
            int copies = 0;
            int skipped = 0;
            for (int i = 0; i < static_cast<int>(c.seconds * 60.0f); ++i) {
                pilot.beforeFrame(world);
                world.frame(1.0f / 60.0f);
                const DrawBudget& drawn = backend.drawnLastFrame();
                screens = std::max(screens, drawn.screens());
                copies = std::max(copies, drawn.copies());
                skipped += drawn.skipped();
            }
            EXPECT_GT(copies, 20) << "the scene is drawn";
            EXPECT_EQ(skipped, 0);
            // A frame of the game draws about 3 window areas in a few hundred copies.
            EXPECT_LE(screens * 2.0, DrawBudget::kMaxScreens);
            EXPECT_LE(copies * 8, DrawBudget::kMaxCopies);
            world.unloadScene();
            world.setBackend(nullptr);
            HouseAds::install(nullptr);
        }
        PreferenceStore::setShared(nullptr);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace dd
