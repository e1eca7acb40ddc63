// Tests of the record of play: the ten best runs kept sorted and at ten, the totals, and what an
// old or damaged save gives (every old value kept, new ones from their defaults).
#include "save/PlayRecord.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "OldSave.h"
#include "TestWorld.h"
#include "platform/store/PreferenceStore.h"
#include "save/SaveManager.h"

namespace dd {
namespace {

std::vector<int> bestDistances() {
    std::vector<int> out;
    for (std::size_t i = 0; i < PlayRecord::bestRunCount; ++i) {
        out.push_back(PlayRecord::bestRuns[i].distance);
    }
    return out;
}

TEST(PlayRecord, TheBestRunsStaySortedLongestFirstAndAtTen) {
    TestWorld tw;
    struct Case {
        int distance;
        int place;  // expected place, -1 when it does not enter
    };
    // Twelve runs in no order, then ties and a run too short for a full list.
    const std::vector<Case> cases = {
        {500, 0}, {200, 1}, {900, 0}, {100, 3}, {700, 1}, {300, 3}, {800, 1}, {50, 7},
        {400, 4}, {600, 3}, {650, 3}, {60, -1}, {10, -1}, {650, 4}, {0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        EXPECT_EQ(PlayRecord::RecordRun(c.distance, c.distance / 10, 30, "2026-12-25"), c.place);
        EXPECT_LE(PlayRecord::bestRunCount, PlayRecord::kBestRunsKept);
    }
    EXPECT_EQ(bestDistances(),
              (std::vector<int>{900, 800, 700, 650, 650, 600, 500, 400, 300, 200}));
    // The later of two equal runs comes after the earlier one; the list reads back as it was.
    EXPECT_EQ(tw.store().getString("Best Runs").substr(0, 32), "900,90,2026-12-25;800,80,2026-12");
    PlayRecord::Reset();
    PlayRecord::Load();
    EXPECT_EQ(bestDistances(),
              (std::vector<int>{900, 800, 700, 650, 650, 600, 500, 400, 300, 200}));
    EXPECT_EQ(PlayRecord::bestRuns[0].coins, 90);
    EXPECT_EQ(PlayRecord::bestRuns[0].dateText(), "2026-12-25");
    // Every run counts in the totals, the ones that did not enter the list too.
    EXPECT_EQ(PlayRecord::runsPlayed, 15);
    EXPECT_EQ(PlayRecord::totalDistance, 5920);
}

TEST(PlayRecord, TotalsAddUpStopAtTheTopAndAreNotFlushedByThemselves) {
    TestWorld tw;
    PlayRecord::RecordRun(120, 14, 31, "2026-01-02");
    PlayRecord::RecordRun(80, 6, 44, "2026-01-03");
    PlayRecord::CountMissionCompleted();
    PlayRecord::CountPowerupUsed();
    PlayRecord::CountPowerupUsed();
    PreferenceStore& s = tw.store();
    EXPECT_EQ(s.getInt("Runs Played"), 2);
    EXPECT_EQ(s.getInt("Total Distance"), 200);
    EXPECT_EQ(s.getInt("Total Coins"), 20);
    EXPECT_EQ(s.getInt("Seconds Played"), 75);
    EXPECT_EQ(s.getInt("Longest Run Seconds"), 44);
    EXPECT_EQ(s.getInt("Missions Completed"), 1);
    EXPECT_EQ(s.getInt("Powerups Used"), 2);
    {
        // Nothing here flushes: the values reach the file with the run's other saves.
        PreferenceStore onDisk(tw.dataDir() / "save.db");
        EXPECT_FALSE(onDisk.has("Runs Played"));
    }
    s.flush();
    {
        PreferenceStore onDisk(tw.dataDir() / "save.db");
        EXPECT_EQ(onDisk.getInt("Total Distance"), 200);
    }

    s.setInt("Total Coins", std::numeric_limits<int>::max() - 3);
    PlayRecord::RecordRun(10, 50, 1, "");
    EXPECT_EQ(s.getInt("Total Coins"), std::numeric_limits<int>::max());
    EXPECT_EQ(PlayRecord::bestRuns[2].dateText(), "") << "a run with no date keeps an empty one";
}

TEST(PlayRecord, AnOldSaveLoadsWithEveryOldValueAndDefaultNewOnes) {
    TestWorld tw;
    // A save written before the record of play existed.
    PreferenceStore& s = tw.store();
    test::writeSaveFromBeforeTheRecord(s);
    s.flush();
    test::expectTheValuesFromBeforeTheRecord();
    PlayRecord::Load();
    EXPECT_EQ(PlayRecord::runsPlayed, 0);
    EXPECT_EQ(PlayRecord::bestRunCount, 0u);
    EXPECT_EQ(PlayRecord::longestRunSeconds, 0);
}

TEST(PlayRecord, DamagedNewKeysCostNeitherOldValuesNorTheEntriesThatRead) {
    TestWorld tw;
    PreferenceStore& s = tw.store();
    s.setInt("Coin ammount", 77);
    s.setInt("Best Distance", 400);
    s.setString("Best Runs", "400,12,2026-03-04;garbage;300,x,2026-01-01;;250,9,20260101;100,3,");
    s.setInt("Runs Played", -5);
    s.setString("Total Coins", "lots");
    s.flush();
    SaveManager::LoadData();
    PlayRecord::Load();
    EXPECT_EQ(bestDistances(), (std::vector<int>{400, 100}));
    EXPECT_EQ(PlayRecord::runsPlayed, 0) << "a negative count starts again from 0";
    EXPECT_EQ(PlayRecord::totalCoins, 0);
    PlayRecord::RecordRun(350, 5, 20, "2026-12-25");
    EXPECT_EQ(bestDistances(), (std::vector<int>{400, 350, 100}));
    EXPECT_EQ(PlayRecord::runsPlayed, 1);
    EXPECT_EQ(SaveManager::coinAmmount, 77);
    EXPECT_EQ(s.getInt("Coin ammount"), 77);
    EXPECT_EQ(s.getInt("Best Distance"), 400);
}

}  // namespace
}  // namespace dd
