// The real gameplay scenes with their in-run interface: every scene built from the gameplay base
// has its controller wired to the run, and a run of "GamePlay" is started, watched and paused by
// taps and the back key as a player does.
#include <gtest/gtest.h>

#include <string>

#include "core/LevelGenerator.h"
#include "core/LevelManager.h"
#include "save/SaveManager.h"
#include "scenes/GameScenes.h"
#include "ui/GUIManager.h"

namespace dd {
namespace {

using scenetest::GameScenes;

TEST_F(GameScenes, EveryGameplaySceneHasItsInterfaceWiredToTheRun) {
    for (const char* name : {"GamePlay", "GamePlay02", "GamePlay03"}) {
        SCOPED_TRACE(name);
        open(name);
        ASSERT_EQ(scene(), name);
        const auto& gui = find<GUIManager>();
        const auto& level = find<LevelManager>();
        EXPECT_EQ(gui.levelManager, &level);
        EXPECT_EQ(level.guiManager, &gui);
        EXPECT_NE(gui.missionManager, nullptr);
        EXPECT_NE(gui.playerManager, nullptr);
        EXPECT_NE(gui.powerupManager, nullptr);
        EXPECT_NE(gui.distanceText, nullptr);
        EXPECT_NE(gui.mainUI, nullptr);
        for (const auto* b : gui.powerupButtons) {
            EXPECT_NE(b, nullptr);
        }
        for (const auto* n : gui.missionPanelElements) {
            EXPECT_NE(n, nullptr);
        }
        // Before the dive: the start control and the top menu, no HUD.
        EXPECT_TRUE(shown("PlayTrigger"));
        EXPECT_TRUE(shown("TopMenu"));
        EXPECT_FALSE(shown("MainUI"));
    }
}

TEST_F(GameScenes, AGamePlayRunStartsAtTheStartControlCountsItsDistanceAndPausesByInput) {
    store().setInt("AudioEnabled", 1);
    open("GamePlay");
    const auto& generator = find<LevelGenerator>();
    stepSeconds(1.0f);
    EXPECT_FALSE(generator.CanModifySpeed()) << "the run waits for the start control";

    tap("PlayTrigger");
    EXPECT_TRUE(shown("MainUI"));
    EXPECT_TRUE(flag(obj("TopMenu"), "Hide"));
    const std::string atStart = text("DistanceText");
    stepSeconds(2.0f);
    const std::string running = text("DistanceText");
    EXPECT_NE(running, atStart);
    EXPECT_EQ(running.size(), 5u);

    tap("PauseButton");
    EXPECT_TRUE(flag(obj("PauseMenu"), "Visible"));
    EXPECT_TRUE(generator.Paused());
    stepSeconds(1.0f);
    EXPECT_EQ(text("DistanceText"), running) << "no distance while paused";

    releaseBack();  // the back key resumes
    step();
    EXPECT_FALSE(flag(obj("PauseMenu"), "Visible"));
    EXPECT_FALSE(generator.Paused());
    stepSeconds(0.5f);
    EXPECT_NE(text("DistanceText"), running);
}

TEST_F(GameScenes, AUsedPowerupButtonLeavesAndATapWhereItWasSpendsNoMore) {
    open("GamePlay");
    SaveManager::shield = 2;  // two shields in stock, as the menu would have loaded them
    tap("PlayTrigger");
    step(2);
    ASSERT_TRUE(TestWorld::flag(obj("Shield Button"), "Visible"));
    tap("Shield Button");
    EXPECT_EQ(SaveManager::shield, 1);
    EXPECT_FALSE(TestWorld::flag(obj("Shield Button"), "Visible"));
    stepSeconds(0.5f);
    tap("Shield Button");  // where the hidden button was: a steering press
    EXPECT_EQ(SaveManager::shield, 1);
}

}  // namespace
}  // namespace dd
