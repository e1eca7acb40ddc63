// The in-run interface played through its scene: the HUD digits, the top menu and its arrow, the
// start of a run, pause and resume by button and back key, focus loss, the power-up buttons,
// leaving and retrying, and the sound buttons.
#include "ui/GUIManager.h"

#include <gtest/gtest.h>

#include "ui/InterfaceScene.h"

namespace dd {
namespace {

using uitest::InterfaceScene;

TEST(DigitDisplay, PadsWithZerosInFrontUpToTheWidth) {
    struct Case {
        int number;
        int digits;
        const char* shown;
    };
    for (const Case& c : {Case{7, 4, "0007"}, Case{123, 5, "00123"}, Case{123456, 5, "123456"},
                          Case{12345, 4, "12345"}, Case{0, 5, "00000"}, Case{-5, 4, "00-5"},
                          Case{2147483647, 4, "2147483647"}}) {
        EXPECT_EQ(GUIManager::AddDigitDisplay(c.number, c.digits), c.shown) << c.number;
    }
}

class Interface : public InterfaceScene {};

TEST_F(Interface, TheHudShowsCoinsInFourDigitsAndMetresInFiveOnlyDuringARun) {
    openWith(0);
    EXPECT_EQ(text("CoinText"), "0000");
    generator->distance = 99.0f;  // outside a run the HUD is not touched
    step();
    EXPECT_EQ(text("DistanceText"), "00000");

    dive();
    hover();
    touch("Coin", "Coin", 7);
    generator->distance = 123.0f;
    step();
    EXPECT_EQ(text("CoinText"), "0007");
    EXPECT_EQ(text("DistanceText"), "00123");
    generator->distance = 123456.0f;
    step(2);
    EXPECT_EQ(text("DistanceText"), "123456");
}

TEST_F(Interface, TheArrowOpensAndClosesTheTopMenuAndFirstClosesAnOpenMissionPanel) {
    openWith(0);
    tap("Arrow");
    EXPECT_TRUE(flag("TopMenu", "MoveDown"));
    EXPECT_TRUE(visible("Overlay"));
    EXPECT_EQ(sprite("Arrow"), "icon-close");

    tap("MissionButton");
    EXPECT_TRUE(flag("MissionPanel", "ShowMissions"));
    tap("Arrow");  // closes the mission panel only
    EXPECT_FALSE(flag("MissionPanel", "ShowMissions"));
    EXPECT_TRUE(flag("TopMenu", "MoveDown"));
    EXPECT_TRUE(visible("Overlay"));
    tap("Arrow");
    EXPECT_FALSE(flag("TopMenu", "MoveDown"));
    EXPECT_FALSE(visible("Overlay"));
    EXPECT_EQ(sprite("Arrow"), "icon-arrow");
}

TEST_F(Interface, DivingStartsTheRunAndShowsTheButtonsOfStocksAboveZero) {
    openWith(0, 2, 0, 1);
    tap("Arrow");
    tap("MissionButton");
    EXPECT_FALSE(shown("MainUI"));
    EXPECT_TRUE(generator->Paused());

    dive();
    EXPECT_TRUE(gui->InPlayMode());
    EXPECT_FALSE(generator->Paused());
    EXPECT_TRUE(shown("MainUI"));
    EXPECT_EQ(sprite("Arrow"), "icon-arrow");
    EXPECT_TRUE(flag("TopMenu", "Hide"));
    EXPECT_FALSE(flag("MissionPanel", "ShowMissions"));
    EXPECT_FALSE(visible("Overlay"));
    EXPECT_TRUE(visible("Speed Button"));
    EXPECT_FALSE(visible("Shield Button"));
    EXPECT_TRUE(visible("Sonic Wave Button"));
    EXPECT_FALSE(visible("Revive Button"));
    // The top menu's closing animation plays for a second before its object goes.
    stepSeconds(0.95f);
    EXPECT_TRUE(shown("TopMenu"));
    stepSeconds(0.1f);
    EXPECT_FALSE(shown("TopMenu"));
}

TEST_F(Interface, TheBackKeyPausesAndResumesARunAndThePauseMenuListsTheMissions) {
    openWith(0);
    dive();
    hover();
    stepSeconds(1.0f);
    back();
    EXPECT_TRUE(visible("PauseMenu"));
    EXPECT_TRUE(shown("PauseMenu"));
    EXPECT_EQ(ads.interstitials, 1);  // asked for at every pause
    EXPECT_TRUE(visible("Overlay"));
    EXPECT_FALSE(shown("MainUI"));
    EXPECT_TRUE(generator->Paused());
    EXPECT_EQ(rows("PauseRow"),
              (std::vector<std::string>{"Buy a shield", "Buy extra speed", "Buy a sonic blast"}));
    const float distance = generator->distance;
    stepSeconds(1.0f);
    EXPECT_EQ(generator->distance, distance);

    back();
    EXPECT_FALSE(visible("PauseMenu"));
    EXPECT_FALSE(visible("Overlay"));
    EXPECT_TRUE(shown("MainUI"));
    EXPECT_FALSE(generator->Paused());
    stepSeconds(1.05f);
    EXPECT_FALSE(shown("PauseMenu"));
    EXPECT_GT(generator->distance, distance);

    // The pause button and the menu's resume button do the same.
    tap("PauseButton");
    EXPECT_TRUE(visible("PauseMenu"));
    tap("ResumeButton");
    EXPECT_FALSE(visible("PauseMenu"));
    EXPECT_FALSE(generator->Paused());
}

TEST_F(Interface, NoPauseBeforeARunOrWhileExtraSpeedLasts) {
    openWith(0, 1);
    back();  // waiting for the first dive
    EXPECT_FALSE(visible("PauseMenu"));
    EXPECT_TRUE(generator->Paused());

    dive();
    hover();
    tap("Speed Button");
    EXPECT_EQ(SaveManager::extraSpeed, 0);
    EXPECT_FALSE(visible("Speed Button"));
    back();
    EXPECT_FALSE(visible("PauseMenu"));
    EXPECT_TRUE(shown("MainUI"));
    EXPECT_FALSE(generator->Paused());
    EXPECT_EQ(ads.interstitials, 0);
}

TEST_F(Interface, AUsedShieldHidesItsButtonAndAResumeShowsItWhileStockRemains) {
    openWith(0, 0, 3);
    dive();
    hover();
    markUnsaved();
    tap("Shield Button");
    EXPECT_EQ(SaveManager::shield, 2);
    EXPECT_EQ(store().getInt("Shield"), 2);
    EXPECT_TRUE(savedSinceMark());
    EXPECT_EQ(player->playerVulnerability, PlayerVulnerability::Shielded);
    EXPECT_FALSE(visible("Shield Button"));
    EXPECT_EQ(played("powerup-used"), 1u);

    tap("PauseButton");
    tap("ResumeButton");
    EXPECT_TRUE(visible("Shield Button"));
}

TEST_F(Interface, LosingTheFocusPausesARunBeingPlayedOnly) {
    openWith(0);
    gui->onFocusLost();  // waiting: nothing to pause
    step();
    EXPECT_FALSE(visible("PauseMenu"));

    dive();
    hover();
    gui->onFocusLost();
    EXPECT_TRUE(visible("PauseMenu"));
    EXPECT_TRUE(generator->Paused());
    gui->onFocusLost();  // a second loss leaves it paused
    EXPECT_TRUE(visible("PauseMenu"));
    EXPECT_TRUE(generator->Paused());
}

TEST_F(Interface, LeavingFromThePauseMenuLoadsTheMenuAfterASecondWithoutCreditingCoins) {
    openWith(100);
    dive();
    hover();
    touch("Coin", "Coin", 5);
    EXPECT_EQ(gui->CollectedCoins(), 5);
    tap("PauseButton");
    tap("PauseHome");
    stepSeconds(0.95f);
    EXPECT_EQ(world.currentScene(), "InterfaceRun");
    stepSeconds(0.1f);
    EXPECT_EQ(world.currentScene(), "Menu");
    EXPECT_NE(world.find("Scene Menu"), nullptr);
    EXPECT_EQ(SaveManager::coinAmmount, 100);
    EXPECT_EQ(store().getInt("Coin ammount"), 100);
}

TEST_F(Interface, RetryFromThePauseMenuWaitsForTheNextDiveWithTheHudAsItWas) {
    openWith(0, 1);
    dive();
    hover();
    touch("Coin", "Coin", 3);
    step();
    tap("PauseButton");
    tap("PauseRetry");
    EXPECT_FALSE(gui->InPlayMode());
    EXPECT_EQ(gui->CollectedCoins(), 0);
    EXPECT_FALSE(visible("PauseMenu"));
    EXPECT_FALSE(visible("Overlay"));
    EXPECT_TRUE(shown("TopMenu"));
    EXPECT_FALSE(flag("TopMenu", "MoveDown"));
    EXPECT_FALSE(flag("TopMenu", "Hide"));
    EXPECT_FALSE(shown("MainUI"));
    EXPECT_TRUE(shown("PlayTrigger"));
    EXPECT_EQ(text("CoinText"), "0003");
    stepSeconds(1.05f);
    EXPECT_FALSE(shown("PauseMenu"));

    // The back key in the waiting state opens no pause menu, and the next dive starts afresh.
    back();
    EXPECT_FALSE(visible("PauseMenu"));
    dive();
    step();
    EXPECT_TRUE(gui->InPlayMode());
    EXPECT_EQ(text("CoinText"), "0000");
    EXPECT_TRUE(visible("Speed Button"));
}

TEST_F(Interface, TheSoundButtonsSwitchTheSoundAndShowItsState) {
    store().setInt("AudioEnabled", 1);
    openWith(0);
    EXPECT_EQ(sprite("SoundTop"), "sound-on");
    EXPECT_EQ(sprite("SoundPause"), "sound-on");
    tap("SoundTop");
    EXPECT_EQ(sprite("SoundTop"), "sound-off");
    EXPECT_EQ(sprite("SoundPause"), "sound-off");
    EXPECT_EQ(store().getInt("AudioEnabled"), 0);

    dive();
    hover();
    tap("PauseButton");
    tap("SoundPause");
    EXPECT_EQ(sprite("SoundTop"), "sound-on");
    EXPECT_EQ(store().getInt("AudioEnabled"), 1);
}

// Mend: a menu opened again while its closing animation still plays stays open; the closing's
// delayed deactivation would otherwise take away the menu and its buttons while it is open.
TEST_F(Interface, AMenuOpenedAgainWhileItClosesStaysOpen) {
    openWith(0);
    dive();
    hover();
    tap("PauseButton");
    tap("PauseRetry");
    stepSeconds(1.5f);
    EXPECT_TRUE(shown("TopMenu"));  // a retry within a second of the dive keeps the top menu

    dive();
    hover();
    tap("PauseButton");
    tap("ResumeButton");
    stepSeconds(0.5f);
    tap("PauseButton");
    stepSeconds(1.0f);
    EXPECT_TRUE(visible("PauseMenu"));
    EXPECT_TRUE(shown("PauseMenu"));
    tap("ResumeButton");  // still there to be pressed
    EXPECT_FALSE(generator->Paused());

    tap("PauseButton");
    tap("PauseRetry");
    tap("ShopButton");
    tap("CloseShop");
    stepSeconds(0.25f);
    tap("ShopButton");
    stepSeconds(0.5f);
    EXPECT_TRUE(shown("ShopPanel"));
    EXPECT_TRUE(flag("ShopPanel", "ShowPanel"));
}

TEST_F(Interface, TheReviveButtonDoesNothingOutsideTheReviveOffer) {
    openWith(0, 0, 0, 0, 2);
    dive();
    hover();
    // Shrunk to nothing outside the offer, the button takes no tap; its bound operation is
    // pressed directly to show that it revives nobody either.
    get<Button>("Revive Button").press();
    step();
    EXPECT_EQ(SaveManager::revive, 2);
    EXPECT_EQ(played("revive"), 0u);
    EXPECT_FALSE(player->dead);
}

}  // namespace
}  // namespace dd
