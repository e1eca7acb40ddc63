// The real gameplay scenes with their in-run interface: every scene built from the gameplay base
// has its controller wired to the run, and a run of "GamePlay" is started, watched and paused by
// taps and the back key as a player does.
#include <gtest/gtest.h>

#include <string>

#include "core/LevelGenerator.h"
#include "core/LevelManager.h"
#include "powerups/SonicBlast.h"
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

// Mend: a retry from the pause menu resets the run without resuming it, and the sonic blast kept
// its own pause: every later blast was spent and stayed at its start point.
TEST_F(GameScenes, ASonicBlastSweepsAfterARetryFromThePauseMenu) {
    open("GamePlay");
    SaveManager::sonicWave = 2;
    const auto& blast = find<SonicBlast>();
    tap("PlayTrigger");
    step(kArrival);
    tap("Sonic Wave Button");
    ASSERT_EQ(SaveManager::sonicWave, 1);
    ASSERT_TRUE(blast.object().activeSelf());
    step(5);
    tap("PauseButton");
    step(kArrival);
    ASSERT_TRUE(flag(obj("PauseMenu"), "Visible"));
    tap("PauseRetry");
    stepSeconds(1.1f);
    ASSERT_TRUE(shown("PlayTrigger"));

    tap("PlayTrigger");
    step(kArrival);
    // The first sweep has long arrived: the wave rests at its start point.
    ASSERT_FALSE(blast.object().activeSelf());
    tap("Sonic Wave Button");
    ASSERT_EQ(SaveManager::sonicWave, 0);
    ASSERT_TRUE(blast.object().activeSelf());
    const float startX = blast.startPosition.x;
    stepSeconds(0.5f);
    EXPECT_GT(blast.node().position().x, startX + 5.0f) << "the wave moves";
    stepSeconds(2.5f);
    EXPECT_FALSE(blast.object().activeSelf()) << "the sweep is over after 3 s";
    EXPECT_EQ(blast.node().position().x, startX);
}

// At the start of a run each power-up button shows exactly when its stock is above 0.
TEST_F(GameScenes, APowerupButtonWithNoStockIsHiddenAtTheStartOfARun) {
    const char* buttons[] = {"Speed Button", "Shield Button", "Sonic Wave Button"};
    for (int empty = 0; empty < 3; ++empty) {
        SCOPED_TRACE(buttons[empty]);
        open("GamePlay");
        SaveManager::extraSpeed = empty == 0 ? 0 : 1;
        SaveManager::shield = empty == 1 ? 0 : 1;
        SaveManager::sonicWave = empty == 2 ? 0 : 1;
        tap("PlayTrigger");
        step(kArrival);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(flag(obj(buttons[i]), "Visible"), i != empty) << buttons[i];
        }
        // Tapping where the hidden button would be spends nothing.
        tap(buttons[empty]);
        EXPECT_EQ(SaveManager::extraSpeed + SaveManager::shield + SaveManager::sonicWave, 2);
    }
}

}  // namespace
}  // namespace dd
