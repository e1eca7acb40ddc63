// The quick game, "Single", played through taps, the back key and the dive button only: its top
// menu is the main menu, retry and home come back to it, the back key there opens the exit panel,
// the first hit ends a run, and it shares the saved record with the full game both ways (the
// vehicle wearing the chosen skin there).
#include <gtest/gtest.h>

#include <string>

#include "core/LevelManager.h"
#include "menus/MenuExit.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/scene/Object.h"
#include "player/PlayerManager.h"
#include "save/SaveManager.h"
#include "scenes/GameScenes.h"

namespace dd {
namespace {

using scenetest::GameScenes;

class SingleScene : public GameScenes {
  public:
    PlayerManager& player() { return find<PlayerManager>(); }
    bool menuShown(const std::string& name) { return shown(name) && flag(obj(name), "Visible"); }
    // The top menu is in view and the game waits for a dive.
    bool onTopMenu() {
        return shown("PlayTrigger") && shown("TopMenu") && !flag(obj("TopMenu"), "Hide");
    }
    // Lets the vehicle sink with no input; returns the hearts it lost before it died.
    int heartsLostUntilDeath(float limit = 90.0f) {
        int lost = 0;
        int hearts = player().newheart;
        for (float t = 0.0f; t < limit && !player().dead; t += kFrame) {
            step();
            if (player().newheart < hearts) {
                lost += hearts - player().newheart;
            }
            hearts = player().newheart;
        }
        EXPECT_TRUE(player().dead) << "the run did not end in " << limit << " s";
        return lost;
    }
    // Waits for the finish menu after a death (no revive in stock).
    void untilFinishMenu() {
        for (int i = 0; i < 600 && !menuShown("FinishMenu"); ++i) {
            step();
        }
        ASSERT_TRUE(menuShown("FinishMenu"));
        step(kArrival);  // the menu fades in before a player can tap it
    }
};

// How many hearts a run takes: the full game's three, the quick game's one.
TEST_F(SingleScene, TheFirstHitEndsTheRunWhereTheFullGameTakesThree) {
    for (auto [scene, hearts] : {std::pair{"GamePlay", 3}, std::pair{"Single", 1}}) {
        SCOPED_TRACE(scene);
        open(scene);
        EXPECT_EQ(player().newheart, hearts);
        tap("PlayTrigger");
        EXPECT_EQ(heartsLostUntilDeath(), hearts);
        EXPECT_EQ(player().newheart, 0);
    }
}

// A back key before a run (a refused pause) leaves nothing over the start control.
TEST_F(SingleScene, TheBackKeyBeforeARunLeavesTheStartControlToTap) {
    open("Single");
    releaseBack();
    step();
    EXPECT_FALSE(shown("PauseMenu"));
    tap("CancelButton");
    tap("PlayTrigger");
    EXPECT_FALSE(shown("PlayTrigger"));
    EXPECT_TRUE(find<LevelManager>().playerManager->playerState == PlayerState::Enabled);
}

// In the full game the back key leaves "TAP TO DIVE" for the main menu, as it leaves every
// other scene: first closing an opened top menu, and also after a retry.
TEST_F(SingleScene, TheFullGamesBackKeyBeforeARunLeavesForTheMenu) {
    open("GamePlay");
    tap("Arrow");
    ASSERT_TRUE(flag(obj("TopMenu"), "MoveDown"));
    releaseBack();
    step();
    EXPECT_FALSE(flag(obj("TopMenu"), "MoveDown")) << "the first back closes the top menu";
    EXPECT_EQ(sprite("Arrow"), "icon-arrow");
    EXPECT_EQ(scene(), "GamePlay");
    EXPECT_FALSE(shown("PauseMenu"));
    releaseBack();
    step(2);
    EXPECT_EQ(scene(), "Menu");

    // After a run and its retry, too.
    open("GamePlay");
    tap("PlayTrigger");
    heartsLostUntilDeath();
    untilFinishMenu();
    releaseBack();
    step(2);
    EXPECT_EQ(scene(), "GamePlay") << "on the finish menu the back key does nothing";
    tap("FinishRetry");
    stepSeconds(1.1f);
    ASSERT_TRUE(onTopMenu());
    releaseBack();
    step(2);
    EXPECT_EQ(scene(), "Menu");
}

TEST_F(SingleScene, HasNoHeartMagnetOrSuperCarItemsAndNoHoverboard) {
    open("Single");
    auto check = [&] {
        for (const char* tag : {"Heart", "Magnet", "SuperCar"}) {
            for (const auto& o : world.objects()) {
                EXPECT_NE(o->tag, tag) << o->name;
            }
        }
        for (const char* board : {"Hoverboard01", "Hoverboard02", "Hoverboard03", "Hoverboard04"}) {
            EXPECT_FALSE(shown(board)) << board;
        }
        EXPECT_FALSE(shown("HeartDisplay"));
        EXPECT_FALSE(shown("SuperCar"));
    };
    check();
    // A run with its items spawning: still none, and the vehicle never takes a super car look.
    tap("PlayTrigger");
    for (int i = 0; i < 60 * 20 && !player().dead; ++i) {
        holdFire1();
        step(20);
        releaseFire1();
        step(25);
        EXPECT_FALSE(player()._isSuperCar);
        EXPECT_FALSE(PlayerManager::attractCoins);
    }
    check();
}

TEST_F(SingleScene, TheTopMenuIsTheMainMenuAndRetryAndHomeComeBackToIt) {
    open("Single");
    const auto loads = world.sceneLoads();
    ASSERT_TRUE(onTopMenu());
    for (const char* button : {"SoundTop", "MissionButton", "ShopButton", "QuitButton"}) {
        EXPECT_TRUE(shown(button)) << button;
    }
    EXPECT_FALSE(shown("Arrow"));
    EXPECT_FALSE(shown("Exit Panel"));

    // The row's buttons work from the start.
    const int sound = SaveManager::audioEnabled;
    tap("SoundTop");
    EXPECT_NE(SaveManager::audioEnabled, sound);
    tap("SoundTop");
    tap("MissionButton");
    EXPECT_TRUE(flag(obj("MissionPanel"), "ShowMissions"));
    tap("MissionButton");
    tap("ShopButton");
    EXPECT_TRUE(menuShown("ShopPanel") || flag(obj("ShopPanel"), "ShowPanel"));
    tap("CloseShop");
    stepSeconds(0.6f);

    // A run ended by a hit; Retry on the finish menu comes back to the top menu.
    tap("PlayTrigger");
    EXPECT_FALSE(shown("PlayTrigger"));
    heartsLostUntilDeath();
    untilFinishMenu();
    tap("FinishRetry");
    stepSeconds(1.1f);
    EXPECT_TRUE(onTopMenu());
    EXPECT_FALSE(shown("FinishMenu"));
    EXPECT_EQ(player().newheart, 1);  // the next run has its one heart again

    // Home on the finish menu does the same, and loads no scene.
    tap("PlayTrigger");
    heartsLostUntilDeath();
    untilFinishMenu();
    tap("FinishHome");
    stepSeconds(1.5f);
    EXPECT_TRUE(onTopMenu());
    EXPECT_FALSE(shown("FinishMenu"));

    // Home on the pause menu too: the run is left for the top menu.
    tap("PlayTrigger");
    stepSeconds(1.5f);
    tap("PauseButton");
    ASSERT_TRUE(menuShown("PauseMenu"));
    tap("PauseHome");
    stepSeconds(1.5f);
    EXPECT_TRUE(onTopMenu());
    EXPECT_FALSE(shown("PauseMenu"));
    EXPECT_FALSE(player().dead);

    EXPECT_EQ(world.sceneLoads(), loads);
    EXPECT_EQ(scene(), "Single");
    EXPECT_FALSE(world.quitRequested());
    // The quit button asks first, with the exit panel's question.
    tap("QuitButton");
    EXPECT_FALSE(world.quitRequested());
    EXPECT_TRUE(shown("Exit Panel"));
    tap("ConfirmQuit");
    EXPECT_TRUE(world.quitRequested());
}

TEST_F(SingleScene, TheBackKeyOpensTheExitPanelOnTheTopMenuOnly) {
    open("Single");
    const int requests = interstitialKit.starts();
    releaseBack();
    step();
    EXPECT_TRUE(shown("Exit Panel"));
    EXPECT_EQ(interstitialKit.starts(), requests + 1);
    releaseBack();
    step();
    EXPECT_FALSE(shown("Exit Panel"));
    releaseBack();
    step();
    tap("CancelButton");
    EXPECT_FALSE(shown("Exit Panel"));
    EXPECT_TRUE(onTopMenu());

    // In a run the back key pauses and resumes; the panel stays shut.
    tap("PlayTrigger");
    EXPECT_FALSE(shown("PlayTrigger"));
    EXPECT_FALSE(shown("Exit Panel"));
    stepSeconds(1.5f);
    EXPECT_FALSE(shown("Exit Panel"));
    releaseBack();
    step();
    EXPECT_TRUE(menuShown("PauseMenu"));
    EXPECT_FALSE(shown("Exit Panel"));
    releaseBack();
    step();
    EXPECT_FALSE(flag(obj("PauseMenu"), "Visible"));
    // On the finish menu it does nothing.
    heartsLostUntilDeath();
    untilFinishMenu();
    releaseBack();
    step();
    EXPECT_TRUE(menuShown("FinishMenu"));
    EXPECT_FALSE(shown("Exit Panel"));
    // Back on the top menu it opens the panel again, whose quit ends the game.
    tap("FinishRetry");
    stepSeconds(1.1f);
    releaseBack();
    step();
    EXPECT_TRUE(shown("Exit Panel"));
    tap("ConfirmQuit");
    EXPECT_TRUE(world.quitRequested());
    EXPECT_EQ(scene(), "Single");
}

// Progress made in one is there in the other, both ways: coins, stock, skins and missions.
TEST_F(SingleScene, SharesTheSavedRecordWithTheFullGame) {
    // Three missions done, so that slots hold "Crash before 100 m" (3), "Buy a power-up in the
    // shop" (4) and "Collect over 100 coins in all" (5).
    store().setInt("Coin ammount", 2000);
    store().setInt("Runs Played", 10);  // not a new save: its runs start at the scene's pace
    store().setString("Missions", "111");
    store().setInt("Mission1", 3);
    store().setInt("Mission2", 4);
    store().setInt("Mission3", 5);

    // The full game: a shield and the second skin bought in the shop panel, then a run.
    open("GamePlay");
    tap("ShopButton");
    tap("shopShield Buy");
    tap("ShopSub2");
    tap("CloseShop");
    stepSeconds(0.6f);
    EXPECT_EQ(SaveManager::missionDataString.substr(0, 5), "11101");  // the purchase mission
    tap("PlayTrigger");
    heartsLostUntilDeath();
    untilFinishMenu();
    EXPECT_EQ(get<SpriteRenderer>("Player").sprite, "submarine-1");  // this scene's own look
    const int coins = SaveManager::coinAmmount;
    EXPECT_EQ(coins, 2000 - 100 - 1500 + find<LevelManager>().CollectedCoins());

    // The quick game reads the same record.
    open("Single");
    tap("ShopButton");
    EXPECT_EQ(text("ShopCoins"), std::to_string(coins));
    EXPECT_EQ(text("shopShield Owned"), "1");
    EXPECT_EQ(sprite("ShopSub2"), "skin-in-use");
    EXPECT_EQ(SaveManager::currentSkinID, 1);
    EXPECT_EQ(get<SpriteRenderer>("Player").sprite, "submarine-2");
    tap("ShopSub1");  // owned: chosen for free, and worn at once
    EXPECT_EQ(get<SpriteRenderer>("Player").sprite, "submarine-1");
    tap("ShopSub2");
    EXPECT_EQ(get<SpriteRenderer>("Player").sprite, "submarine-2");
    EXPECT_EQ(SaveManager::missionDataString.substr(0, 5), "11101");
    // A sonic blast bought here, a run that crashes before 100 m (its mission completes).
    tap("shopSonic Buy");
    tap("CloseShop");
    stepSeconds(0.6f);
    // From a fresh seed, as at a launch of the game: with no input the one heart goes to one of
    // the first patterns.
    world.random.setSeed(1);
    tap("PlayTrigger");
    heartsLostUntilDeath();
    untilFinishMenu();
    EXPECT_EQ(SaveManager::missionDataString.substr(0, 5), "11111");
    const int after = SaveManager::coinAmmount;

    // And the full game reads it back.
    open("GamePlay");
    tap("ShopButton");
    EXPECT_EQ(text("ShopCoins"), std::to_string(after));
    EXPECT_EQ(text("shopShield Owned"), "1");
    EXPECT_EQ(text("shopSonic Owned"), "1");
    EXPECT_EQ(sprite("ShopSub2"), "skin-in-use");
    EXPECT_EQ(SaveManager::missionDataString.substr(0, 5), "11111");
    EXPECT_EQ(store().getString("Missions").substr(0, 5), "11111");
    EXPECT_EQ(store().getInt("Coin ammount"), after);
}

}  // namespace
}  // namespace dd
