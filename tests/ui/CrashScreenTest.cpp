// The end of a run through the interface: the crash screen after a real death of the vehicle, the
// revive offer and its button, the finish menu and its crediting of the run's coins, and the
// mends of the power-up buttons, picked-up items, repeated crash screens and the coin total.
#include "ui/GUIManager.h"

#include <gtest/gtest.h>

#include <limits>

#include "ui/InterfaceScene.h"

namespace dd {
namespace {

using uitest::InterfaceScene;

class CrashScreen : public InterfaceScene {
  public:
    // A run under way with the vehicle held still.
    void diveAndHover() {
        dive();
        hover();
    }
};

TEST_F(CrashScreen, WithNoReviveTheFinishMenuComesTwoAndAHalfSecondsAfterTheCrash) {
    openWith(100);
    diveAndHover();
    touch("Coin", "Coin", 25);
    const double diedAt = crash();
    stepTo(diedAt + 2.45);
    EXPECT_FALSE(visible("FinishMenu"));
    EXPECT_TRUE(shown("MainUI"));
    stepTo(diedAt + 2.55);
    EXPECT_TRUE(visible("FinishMenu"));
    EXPECT_TRUE(shown("FinishMenu"));
    EXPECT_TRUE(visible("Overlay"));
    EXPECT_FALSE(shown("MainUI"));
    EXPECT_FALSE(visible("Revive Button"));
    EXPECT_EQ(ads.interstitials, 1);
    // The total before the run, then the run's coins credited and saved.
    EXPECT_EQ(text("FinishCoins"), "100");
    EXPECT_EQ(SaveManager::coinAmmount, 125);
    EXPECT_EQ(store().getInt("Coin ammount"), 125);
    EXPECT_EQ(gui->CollectedCoins(), 0);
    EXPECT_EQ(text("FinishDistance"), std::to_string(gui->DistanceTraveled()) + "M");
    EXPECT_EQ(rows("FinishRow"),
              (std::vector<std::string>{"Buy a shield", "Buy extra speed", "Buy a sonic blast"}));

    // Nothing more is credited, and the back key no longer reaches the pause menu.
    stepSeconds(5.0f);
    EXPECT_EQ(store().getInt("Coin ammount"), 125);
    back();
    EXPECT_FALSE(visible("PauseMenu"));
    EXPECT_FALSE(shown("PauseMenu"));  // the key did not even reach the pause button
    gui->onFocusLost();
    EXPECT_FALSE(visible("PauseMenu"));
}

TEST_F(CrashScreen, WithAReviveItsButtonIsOfferedForThreeSecondsThenTheFinishMenu) {
    openWith(0, 0, 0, 0, 1);
    diveAndHover();
    const double diedAt = crash();
    stepTo(diedAt + 2.45);
    EXPECT_FALSE(visible("Revive Button"));
    stepTo(diedAt + 2.55);
    EXPECT_TRUE(visible("Revive Button"));
    EXPECT_FALSE(visible("FinishMenu"));
    stepTo(diedAt + 5.45);
    EXPECT_TRUE(visible("Revive Button"));
    EXPECT_FALSE(visible("FinishMenu"));
    stepTo(diedAt + 5.55);
    EXPECT_FALSE(visible("Revive Button"));
    EXPECT_TRUE(visible("FinishMenu"));
    EXPECT_EQ(store().getInt("Revive"), 1);  // not spent
}

TEST_F(CrashScreen, TheReviveButtonSpendsAReviveAndTheRunGoesOn) {
    openWith(0, 0, 0, 0, 2);
    diveAndHover();
    const double diedAt = crash();
    stepTo(diedAt + 2.6);
    markUnsaved();
    tap("Revive Button");
    EXPECT_EQ(SaveManager::revive, 1);
    EXPECT_EQ(store().getInt("Revive"), 1);
    EXPECT_TRUE(savedSinceMark());
    EXPECT_FALSE(player->dead);
    EXPECT_FALSE(visible("Revive Button"));
    EXPECT_EQ(played("revive"), 1u);
    EXPECT_TRUE(find<SonicBlast>().object().activeSelf());  // the way is cleared
    hover();
    stepTo(diedAt + 8.0);
    EXPECT_FALSE(visible("FinishMenu"));
    EXPECT_GT(generator->SpeedMultiplier(), 0.0f);

    // A second death is answered again, with the revive left.
    const double again = crash();
    stepTo(again + 2.6);
    EXPECT_TRUE(visible("Revive Button"));
}

// Mend: the run stops twice for one death, and each stop asks for the crash screen 2.5 s later.
// Only the first call of a death is answered: a revive taken in the offer of the first call must
// not be followed by the second call's finish menu while the vehicle runs again.
TEST_F(CrashScreen, OneCrashScreenPerDeathAndNoneForAPlayerRunningAgain) {
    openWith(0, 0, 0, 0, 1);
    diveAndHover();
    const double diedAt = crash();
    stepTo(diedAt + 2.6);
    ASSERT_TRUE(visible("Revive Button"));
    tap("Revive Button");
    ASSERT_EQ(SaveManager::revive, 0);
    hover();
    // Past the second stop's crash screen (the wreck reached the crash height within 2 s).
    for (double t = diedAt + 2.7; t < diedAt + 7.0; t += 0.1) {
        stepTo(t);
        hover();
    }
    EXPECT_FALSE(player->dead);
    EXPECT_FALSE(visible("FinishMenu"));
    EXPECT_FALSE(gui->_checkPauseGame);
    EXPECT_TRUE(shown("MainUI"));
}

// Mend: every stop of a death asks for a crash screen 2.5 s later (here a rock met by the wreck
// after the hit guard). A call still waiting when that death is over (revived, or retried and a
// new run started) used to answer the next death early: its revive offer or finish menu came
// well before that death's own 2.5 s. A crash screen answers only the current death, 2.5 s
// after it.
TEST_F(CrashScreen, AStaleCallOfAnEarlierDeathDoesNotAnswerTheNextOne) {
    struct Case {
        const char* name;
        bool revive;  // the first death is revived, else retried from its finish menu
        const char* answer;
    };
    for (Case c : {Case{"after a revive", true, "Revive Button"},
                   Case{"after a retry", false, "FinishMenu"}}) {
        SCOPED_TRACE(c.name);
        openWith(0, 0, 0, 0, c.revive ? 2 : 0);
        diveAndHover();
        const double diedAt = crash();
        hover();  // the wreck stays where it is: no stop at the crash height
        stepTo(diedAt + 1.5);
        touch("Obstacle", "Rock");  // a stop of its own, answered at +4 s
        stepTo(diedAt + 2.6);
        if (c.revive) {
            ASSERT_TRUE(visible("Revive Button"));
            tap("Revive Button");
        } else {
            ASSERT_TRUE(visible("FinishMenu"));
            tap("FinishRetry");
            stepSeconds(1.05f);
            dive();
        }
        for (double t = now() + 0.1; t < diedAt + 3.7; t += 0.1) {
            hover();
            stepTo(t);
        }
        hover();
        ASSERT_FALSE(player->dead);
        ASSERT_FALSE(visible(c.answer));

        const double again = crash();
        hover();
        stepTo(again + 2.4);
        EXPECT_FALSE(visible(c.answer)) << "answered early";
        stepTo(again + 2.6);
        EXPECT_TRUE(visible(c.answer));
    }
}

TEST_F(CrashScreen, OneFinishMenuPerDeathEvenThoughTheRunStopsTwice) {
    openWith(40);
    diveAndHover();
    touch("Coin", "Coin", 2);
    const double diedAt = crash();
    stepTo(diedAt + 2.6);
    ASSERT_TRUE(visible("FinishMenu"));
    const std::size_t writes = find<GUIManager>().finishMenuAnimator->writes("Visible");
    store().setInt("Coin ammount", 7);  // a second finish would reload and show this
    stepTo(diedAt + 7.0);
    EXPECT_EQ(find<GUIManager>().finishMenuAnimator->writes("Visible"), static_cast<int>(writes));
    EXPECT_EQ(text("FinishCoins"), "40");
    EXPECT_EQ(ads.interstitials, 1);
}

// Mend: a button still shown over an empty stock (here a damaged save's negative stock raised to
// 0 by a pick-up) only hides: the stock never goes below 0 and no power-up is given.
TEST_F(CrashScreen, APowerupButtonNeverTakesAStockBelowZero) {
    openWith(0, 0, -1);
    diveAndHover();
    EXPECT_FALSE(visible("Shield Button"));
    touch("Powerup", "Shield");
    EXPECT_EQ(SaveManager::shield, 0);
    ASSERT_TRUE(visible("Shield Button"));
    tap("Shield Button");
    EXPECT_FALSE(visible("Shield Button"));
    EXPECT_EQ(SaveManager::shield, 0);
    EXPECT_NE(player->playerVulnerability, PlayerVulnerability::Shielded);
    EXPECT_EQ(played("powerup-used"), 0u);
}

// Mend: a picked-up item is saved at once, so the finish menu's reload keeps it.
TEST_F(CrashScreen, APickedUpPowerupSurvivesTheFinishMenu) {
    openWith(0, 0, 1);
    diveAndHover();
    touch("Powerup", "Shield");
    touch("Powerup", "ExtraSpeed");
    touch("Powerup", "Revive");
    EXPECT_EQ(SaveManager::shield, 2);
    EXPECT_TRUE(visible("Shield Button"));
    EXPECT_TRUE(visible("Speed Button"));
    EXPECT_FALSE(visible("Revive Button"));
    EXPECT_EQ(store().getInt("Shield"), 2);
    EXPECT_EQ(store().getInt("Revive"), 1);

    // The revive picked up is offered; let the offer run out.
    const double diedAt = crash();
    stepTo(diedAt + 5.6);
    ASSERT_TRUE(visible("FinishMenu"));
    EXPECT_EQ(SaveManager::shield, 2);
    EXPECT_EQ(SaveManager::extraSpeed, 1);
    EXPECT_EQ(SaveManager::revive, 1);
    reopenStore();
    EXPECT_EQ(store().getInt("Shield"), 2);
    EXPECT_EQ(store().getInt("Extra Speed"), 1);
}

// Mend: crediting a run's coins stops at the largest 32-bit total instead of wrapping negative.
TEST_F(CrashScreen, TheCreditedTotalStopsAtTheLargestValue) {
    constexpr int kMax = std::numeric_limits<int>::max();
    openWith(kMax - 10);
    diveAndHover();
    touch("Coin", "Coin", 25);
    const double diedAt = crash();
    stepTo(diedAt + 2.6);
    ASSERT_TRUE(visible("FinishMenu"));
    EXPECT_EQ(text("FinishCoins"), std::to_string(kMax - 10));
    EXPECT_EQ(SaveManager::coinAmmount, kMax);
    EXPECT_EQ(store().getInt("Coin ammount"), kMax);
}

TEST_F(CrashScreen, RetryFromTheFinishMenuReturnsToTheTopMenu) {
    openWith(0, 0, 1);
    diveAndHover();
    const double diedAt = crash();
    stepTo(diedAt + 2.6);
    tap("FinishRetry");
    EXPECT_FALSE(gui->InPlayMode());
    EXPECT_FALSE(visible("FinishMenu"));
    EXPECT_FALSE(visible("Overlay"));
    EXPECT_TRUE(shown("TopMenu"));
    EXPECT_FALSE(flag("TopMenu", "Hide"));
    EXPECT_FALSE(shown("MainUI"));
    stepSeconds(1.05f);
    EXPECT_FALSE(shown("FinishMenu"));
    EXPECT_TRUE(shown("PlayTrigger"));

    // The next run pauses with the back key again and dies into its own finish menu.
    dive();
    hover();
    EXPECT_FALSE(gui->_checkPauseGame);
    back();
    EXPECT_TRUE(visible("PauseMenu"));
    back();
    const double again = crash();
    stepTo(again + 2.6);
    EXPECT_TRUE(visible("FinishMenu"));
}

TEST_F(CrashScreen, LeavingFromTheFinishMenuLoadsTheMenu) {
    openWith(0);
    diveAndHover();
    const double diedAt = crash();
    stepTo(diedAt + 2.6);
    tap("FinishHome");
    stepSeconds(1.05f);
    EXPECT_EQ(world.currentScene(), "Menu");
}

}  // namespace
}  // namespace dd
