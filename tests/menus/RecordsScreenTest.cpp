// The records screen of the real scenes: reached from the main menu by a tap, it lists the saved
// best runs and the record of play as a player reads them, and the back key returns to the menu.
#include "menus/RecordsScreen.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "scenes/GameScenes.h"

namespace dd {
namespace {

using scenetest::GameScenes;

TEST(RecordsScreen, NumbersAndTimesReadAsAPlayerReadsThem) {
    struct Case {
        int value;
        const char* thousands;
        const char* hoursAndMinutes;
        const char* minutesAndSeconds;
    };
    const Case cases[] = {
        {0, "0", "0 min", "0 s"},
        {59, "59", "0 min", "59 s"},
        {999, "999", "16 min", "16 min 39 s"},
        {3600, "3,600", "1 h 00 min", "60 min 00 s"},
        {7384, "7,384", "2 h 03 min", "123 min 04 s"},
        {1234567, "1,234,567", "342 h 56 min", "20,576 min 07 s"},
        {std::numeric_limits<int>::max(), "2,147,483,647", "596,523 h 14 min",
         "35,791,394 min 07 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(RecordsScreen::Thousands(c.value), c.thousands);
        EXPECT_EQ(RecordsScreen::HoursAndMinutes(c.value), c.hoursAndMinutes);
        EXPECT_EQ(RecordsScreen::MinutesAndSeconds(c.value), c.minutesAndSeconds);
    }
}

TEST_F(GameScenes, TheRecordsScreenOpensFromTheMenuListsTheSaveAndTheBackKeyLeavesIt) {
    store().setInt("Coin ammount", 10);
    store().setString("Best Runs", "2921,301,2026-12-24;12229,1382,2026-12-25");
    store().setInt("Runs Played", 14);
    store().setInt("Total Distance", 32227);
    store().setInt("Seconds Played", 5580);
    store().setInt("Longest Run Seconds", 605);
    open("Menu");
    tap("RecordsButton");
    stepSeconds(1.1f);
    ASSERT_EQ(scene(), "Records");
    // Longest first, whatever order the save had them in.
    EXPECT_EQ(text("BestRun1"), "1.  12,229 m");
    EXPECT_EQ(text("BestRunCoins1"), "1,382");
    EXPECT_EQ(text("BestRunDate1"), "2026-12-25");
    EXPECT_EQ(text("BestRun2"), "2.  2,921 m");
    EXPECT_EQ(text("BestRun3"), "");
    EXPECT_EQ(text("Empty"), "");
    EXPECT_EQ(text("RunsPlayed"), "14");
    EXPECT_EQ(text("TotalDistance"), "32,227 m");
    EXPECT_EQ(text("TimePlayed"), "1 h 33 min");
    EXPECT_EQ(text("LongestRun"), "10 min 05 s");

    releaseBack();
    step(2);
    EXPECT_EQ(scene(), "Menu");
}

TEST_F(GameScenes, TheRecordsScreenOfANewSaveSaysNoRunIsFinished) {
    open("Records");
    EXPECT_EQ(text("Empty"), "No run finished yet");
    EXPECT_EQ(text("BestRun1"), "");
    EXPECT_EQ(text("RunsPlayed"), "0");
    tap("BackButton");
    stepSeconds(1.1f);
    EXPECT_EQ(scene(), "Menu");
}

}  // namespace
}  // namespace dd
