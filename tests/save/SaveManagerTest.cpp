// Tests of the saved-data record: which key each field is saved under, the two marker keys of
// LoadData, the mission arrays shared by handle, and what reaches the save file and when.
#include "save/SaveManager.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TestWorld.h"
#include "platform/store/PreferenceStore.h"

namespace dd {
namespace {

// The general keys in save order, spelt out here rather than taken from the record so that a
// misspelt or swapped key fails.
constexpr std::array<const char*, 15> kGeneralKeys = {
    "Coin ammount",
    "Best Distance",
    "Extra Speed",
    "Shield",
    "Sonic Wave",
    "Revive",
    "Magnet",
    "AudioEnabled",
    "Skin ID",
    "Skin 2 Unlocked",
    "Skin 3 Unlocked",
    "Skin Hoverboard ID",
    "Skin Hoverboard 2 Unlocked",
    "Skin Hoverboard 3 Unlocked",
    "Skin Hoverboard 4 Unlocked",
};
constexpr std::size_t kAudioIndex = 7;

// The field each of kGeneralKeys belongs to.
std::array<int*, 15> fieldsByKey() {
    return {&SaveManager::coinAmmount,
            &SaveManager::bestDistance,
            &SaveManager::extraSpeed,
            &SaveManager::shield,
            &SaveManager::sonicWave,
            &SaveManager::revive,
            &SaveManager::magnet,
            &SaveManager::audioEnabled,
            &SaveManager::currentSkinID,
            &SaveManager::skin2Unlocked,
            &SaveManager::skin3Unlocked,
            &SaveManager::currentSkinHoverboardID,
            &SaveManager::skinHoverboard2Unlocked,
            &SaveManager::skinHoverboard3Unlocked,
            &SaveManager::skinHoverboard4Unlocked};
}

using Ints = std::array<int, 15>;
using StoredInts = std::array<std::optional<int>, 15>;
constexpr std::nullopt_t no = std::nullopt;

Ints recordValues() {
    Ints values{};
    const auto fields = fieldsByKey();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        values[i] = *fields[i];
    }
    return values;
}

void setRecord(const Ints& values) {
    const auto fields = fieldsByKey();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        *fields[i] = values[i];
    }
}

StoredInts storedValues(const PreferenceStore& prefs) {
    StoredInts values;
    for (std::size_t i = 0; i < kGeneralKeys.size(); ++i) {
        if (prefs.has(kGeneralKeys[i])) {
            values[i] = prefs.getInt(kGeneralKeys[i]);
        }
    }
    return values;
}

// A second store opened on the same file sees only what has been flushed: what a restart after a
// crash would find.
std::filesystem::path saveFile(const TestWorld& tw) {
    return tw.dataDir() / "save.db";
}

TEST(SaveManager, FirstLaunchWritesTheStartingValuesAndFlushes) {
    TestWorld tw;
    // Leave the record as a previous game would, so that the reset has something to undo.
    setRecord({9, 9, 9, 9, 9, 9, 9, 0, 2, 1, 1, 3, 1, 1, 1});
    SaveManager::missionID = std::make_shared<MissionSlots>(MissionSlots{1, 2, 3});
    SaveManager::missionData = std::make_shared<MissionSlots>(MissionSlots{4, 5, 6});
    SaveManager::missionDataString = "0110";
    resetSavedData();
    EXPECT_EQ(SaveManager::missionID, nullptr);
    EXPECT_EQ(SaveManager::missionData, nullptr);
    EXPECT_EQ(SaveManager::missionDataString, "");

    SaveManager::LoadData();

    PreferenceStore onDisk(saveFile(tw));
    for (std::size_t i = 0; i < kGeneralKeys.size(); ++i) {
        const int expected = i == kAudioIndex ? 1 : 0;
        SCOPED_TRACE(kGeneralKeys[i]);
        EXPECT_EQ(storedValues(tw.store())[i], expected);
        EXPECT_EQ(storedValues(onDisk)[i], expected);
        EXPECT_EQ(recordValues()[i], expected);
    }
    EXPECT_FALSE(tw.store().has("Missions"));
}

// Before each load the record holds 100 + i in general field i, so a value of that form after the
// load came from the record and any other value from the store.
TEST(SaveManager, LoadDataReadsOrWritesEachGroupByItsMarker) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> stored;
        Ints record;       // after LoadData
        StoredInts store;  // after LoadData
    };
    const std::vector<Case> cases = {
        {"empty store: everything saved from the record",
         {},
         {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114},
         {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114}},
        {"coins without AudioEnabled and Skin ID: stock read (sound off), skins written",
         {{"Coin ammount", 5}, {"Shield", 2}, {"Skin 2 Unlocked", 1}},
         {5, 0, 0, 2, 0, 0, 0, 0, 108, 109, 110, 111, 112, 113, 114},
         {5, no, no, 2, no, no, no, no, 108, 109, 110, 111, 112, 113, 114}},
        {"both markers: every key read as stored, absent ones as 0",
         {{"Coin ammount", 5},
          {"AudioEnabled", 1},
          {"Skin ID", 7},
          {"Skin 3 Unlocked", 1},
          {"Skin Hoverboard 4 Unlocked", 1}},
         {5, 0, 0, 0, 0, 0, 0, 1, 7, 0, 1, 0, 0, 0, 1},
         {5, no, no, no, no, no, no, 1, 7, no, 1, no, no, no, 1}},
        {"no coin key: the record is saved over whatever else is stored",
         {{"Shield", 9}, {"AudioEnabled", 0}, {"Skin ID", 1}, {"Skin 3 Unlocked", 1}},
         {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114},
         {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        for (const auto& [key, value] : c.stored) {
            tw.store().setInt(key, value);
        }
        ASSERT_TRUE(tw.store().flush());
        setRecord({100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114});

        SaveManager::LoadData();

        EXPECT_EQ(recordValues(), c.record);
        EXPECT_EQ(storedValues(tw.store()), c.store);
        // Whatever LoadData wrote, it flushed.
        PreferenceStore onDisk(saveFile(tw));
        EXPECT_EQ(storedValues(onDisk), c.store);
    }
}

TEST(SaveManager, SaveDataWritesEveryGeneralFieldAndFlushes) {
    TestWorld tw;
    // Only one field "changed", but a save writes them all.
    setRecord(
        {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014});
    SaveManager::revive = -4;

    SaveManager::SaveData();

    const StoredInts expected = {1000, 1001, 1002, 1003, 1004, -4,   1006, 1007,
                                 1008, 1009, 1010, 1011, 1012, 1013, 1014};
    PreferenceStore onDisk(saveFile(tw));
    EXPECT_EQ(storedValues(onDisk), expected);

    // The key list other code walks is the same list, in the same order, on the same fields.
    const auto listed = SaveManager::generalFields();
    ASSERT_EQ(listed.size(), kGeneralKeys.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i].key, kGeneralKeys[i]);
        EXPECT_EQ(listed[i].field, fieldsByKey()[i]) << kGeneralKeys[i];
    }
    EXPECT_EQ(SaveManager::stockFields().size() + SaveManager::skinFields().size(), listed.size());
    EXPECT_EQ(SaveManager::skinFields().front().key, "Skin ID");
}

TEST(SaveManager, LoadDiscardsUnsavedChangesAndSavedOnesSurviveARestart) {
    TestWorld tw;
    SaveManager::LoadData();
    SaveManager::coinAmmount = 50;
    SaveManager::shield = 2;
    SaveManager::currentSkinHoverboardID = 3;
    SaveManager::SaveData();

    // A pick-up during a run, a spent coin, a sound switch: none saved.
    SaveManager::shield += 1;
    SaveManager::coinAmmount -= 20;
    SaveManager::currentSkinHoverboardID = 1;
    SaveManager::audioEnabled = 0;
    SaveManager::LoadData();
    EXPECT_EQ(SaveManager::coinAmmount, 50);
    EXPECT_EQ(SaveManager::shield, 2);
    EXPECT_EQ(SaveManager::currentSkinHoverboardID, 3);
    EXPECT_EQ(SaveManager::audioEnabled, 1);

    tw.reopenStore();
    resetSavedData();
    SaveManager::LoadData();
    EXPECT_EQ(SaveManager::coinAmmount, 50);
    EXPECT_EQ(SaveManager::shield, 2);
    EXPECT_EQ(SaveManager::currentSkinHoverboardID, 3);
}

TEST(SaveManager, LoadMissionDataReadsOrWritesByTheMissionsKey) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> storedInts;
        std::optional<std::string> storedMissions;
        std::string recordString;  // before the load
        MissionSlots ids;
        MissionSlots data;
        std::string string;
        // The six slot keys "Mission1".."Mission3", "Mission1Data".."Mission3Data" afterwards.
        std::array<std::optional<int>, 6> slotKeys;
    };
    const std::vector<Case> cases = {
        {"first launch: the empty state is written",
         {},
         std::nullopt,
         "",
         {-1, -1, -1},
         {0, 0, 0},
         "",
         {-1, -1, -1, 0, 0, 0}},
        {"no Missions key: the record's own string is written with empty slots",
         {{"Mission1", 4}, {"Mission2Data", 9}},
         std::nullopt,
         "0110",
         {-1, -1, -1},
         {0, 0, 0},
         "0110",
         {-1, -1, -1, 0, 0, 0}},
        {"Missions without Mission1: slot 0 reads as pool index 0",
         {{"Mission2", 4}, {"Mission3", -1}, {"Mission2Data", 7}},
         "010",
         "",
         {0, 4, -1},
         {0, 7, 0},
         "010",
         {no, 4, -1, no, 7, no}},
        {"every key stored: all read, the record's string replaced",
         {{"Mission1", 2},
          {"Mission2", 3},
          {"Mission3", 5},
          {"Mission1Data", 12},
          {"Mission2Data", 0},
          {"Mission3Data", -2}},
         "110000",
         "01",
         {2, 3, 5},
         {12, 0, -2},
         "110000",
         {2, 3, 5, 12, 0, -2}},
    };
    constexpr std::array<const char*, 6> kSlotKeys = {
        "Mission1", "Mission2", "Mission3", "Mission1Data", "Mission2Data", "Mission3Data"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        for (const auto& [key, value] : c.storedInts) {
            tw.store().setInt(key, value);
        }
        if (c.storedMissions) {
            tw.store().setString("Missions", *c.storedMissions);
        }
        SaveManager::missionDataString = c.recordString;

        SaveManager::LoadMissionData();

        ASSERT_NE(SaveManager::missionID, nullptr);
        ASSERT_NE(SaveManager::missionData, nullptr);
        EXPECT_EQ(*SaveManager::missionID, c.ids);
        EXPECT_EQ(*SaveManager::missionData, c.data);
        EXPECT_EQ(SaveManager::missionDataString, c.string);
        for (std::size_t k = 0; k < kSlotKeys.size(); ++k) {
            const std::optional<int> actual =
                tw.store().has(kSlotKeys[k]) ? std::optional<int>(tw.store().getInt(kSlotKeys[k]))
                                             : std::nullopt;
            EXPECT_EQ(actual, c.slotKeys[k]) << kSlotKeys[k];
        }
        EXPECT_TRUE(tw.store().has("Missions"));
        EXPECT_EQ(tw.store().getString("Missions", "<absent>"), c.string);
    }
}

TEST(SaveManager, LoadMissionDataGivesTheRecordNewArrays) {
    TestWorld tw;
    SaveManager::LoadMissionData();
    // What a mission manager keeps after it has loaded.
    const std::shared_ptr<MissionSlots> heldIds = SaveManager::missionID;
    const std::shared_ptr<MissionSlots> heldData = SaveManager::missionData;

    (*heldIds)[0] = 2;
    (*heldData)[0] = 40;
    EXPECT_EQ((*SaveManager::missionID)[0], 2);  // the same array, not a copy
    SaveManager::SaveMissionData();
    (*heldIds)[1] = 3;  // not saved
    (*heldData)[1] = 8;

    SaveManager::LoadMissionData();

    EXPECT_NE(SaveManager::missionID, heldIds);
    EXPECT_NE(SaveManager::missionData, heldData);
    EXPECT_EQ(*heldIds, (MissionSlots{2, 3, -1}));
    EXPECT_EQ(*heldData, (MissionSlots{40, 8, 0}));
    EXPECT_EQ(*SaveManager::missionID, (MissionSlots{2, -1, -1}));
    EXPECT_EQ(*SaveManager::missionData, (MissionSlots{40, 0, 0}));
}

TEST(SaveManager, MissionKeysReachTheFileOnlyWithTheNextFlush) {
    TestWorld tw;
    SaveManager::LoadData();         // first launch: flushed
    SaveManager::LoadMissionData();  // first launch: written, not flushed
    {
        PreferenceStore onDisk(saveFile(tw));
        EXPECT_TRUE(onDisk.has("Coin ammount"));
        for (const char* key : {"Missions", "Mission1", "Mission3Data"}) {
            EXPECT_FALSE(onDisk.has(key)) << key;
        }
    }

    // A mission manager handing its new arrays and completion string back before saving.
    SaveManager::missionID = std::make_shared<MissionSlots>(MissionSlots{0, 1, 2});
    SaveManager::missionData = std::make_shared<MissionSlots>(MissionSlots{0, 5, 0});
    SaveManager::missionDataString = "000";
    SaveManager::SaveMissionData();
    EXPECT_EQ(tw.store().getInt("Mission2Data"), 5);
    {
        PreferenceStore onDisk(saveFile(tw));
        EXPECT_FALSE(onDisk.has("Mission2Data"));
        EXPECT_FALSE(onDisk.has("Missions"));
    }

    SaveManager::SaveData();
    PreferenceStore onDisk(saveFile(tw));
    EXPECT_EQ(onDisk.getString("Missions", "<absent>"), "000");
    EXPECT_EQ(onDisk.getInt("Mission1", 99), 0);
    EXPECT_EQ(onDisk.getInt("Mission2", 99), 1);
    EXPECT_EQ(onDisk.getInt("Mission3", 99), 2);
    EXPECT_EQ(onDisk.getInt("Mission1Data", 99), 0);
    EXPECT_EQ(onDisk.getInt("Mission2Data", 99), 5);
    EXPECT_EQ(onDisk.getInt("Mission3Data", 99), 0);
}

void execSql(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << (message != nullptr ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// A player's save: coins, a best distance, stock, a bought skin, mission progress.
void writePlayersSave(PreferenceStore& prefs) {
    resetSavedData();
    setRecord({1000, 420, 2, 7, 1, 3, 4, 0, 1, 1, 0, 2, 1, 1, 0});
    SaveManager::SaveData();
    SaveManager::missionID = std::make_shared<MissionSlots>(MissionSlots{2, 3, 5});
    SaveManager::missionData = std::make_shared<MissionSlots>(MissionSlots{0, 40, 0});
    SaveManager::missionDataString = "011000";
    SaveManager::SaveMissionData();
    prefs.setInt("MagnetCount", 4);
    ASSERT_TRUE(prefs.flush());
    resetSavedData();
}
const Ints kPlayersValues = {1000, 420, 2, 7, 1, 3, 4, 0, 1, 1, 0, 2, 1, 1, 0};

// A marker key whose value cannot be read must not send the record down the first-launch path:
// that would save defaults over every key of its group.
TEST(SaveManager, AnUnreadableValueLosesOnlyItselfAndTheFileIsKept) {
    struct Case {
        const char* key;
        const char* values;  // the damaged row's int_value, text_value
    };
    const std::vector<Case> cases = {
        {"Coin ammount", "5000000000, NULL"},
        {"Skin ID", "'one', NULL"},
        {"Shield", "x'07', NULL"},
        {"Best Distance", "420.5, NULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TestWorld tw;
        writePlayersSave(tw.store());
        execSql(saveFile(tw), std::string("UPDATE prefs SET (int_value, text_value) = (") +
                                  c.values + ") WHERE key = '" + c.key + "'");
        tw.reopenStore();

        SaveManager::LoadData();
        SaveManager::LoadMissionData();

        Ints expected = kPlayersValues;
        std::size_t damaged = 0;
        while (std::string(kGeneralKeys[damaged]) != c.key) {
            ++damaged;
        }
        expected[damaged] = 0;  // the damaged value alone reads as its default
        EXPECT_EQ(recordValues(), expected);
        EXPECT_EQ(*SaveManager::missionID, (MissionSlots{2, 3, 5}));
        EXPECT_EQ(SaveManager::missionDataString, "011000");

        SaveManager::coinAmmount += 5;  // a purchase of the session, saved
        SaveManager::SaveData();
        expected[0] += 5;
        const std::filesystem::path copy = tw.store().copiedAsidePath();
        ASSERT_FALSE(copy.empty());
        {
            // The copy holds the save as it was, damaged row included.
            PreferenceStore kept(copy);
            EXPECT_FALSE(kept.damagedFileMovedAside());
            EXPECT_TRUE(kept.has(c.key));
            EXPECT_EQ(kept.getInt("MagnetCount"), 4);
            for (std::size_t i = 0; i < kGeneralKeys.size(); ++i) {
                if (i != damaged) {
                    EXPECT_EQ(kept.getInt(kGeneralKeys[i], -99), kPlayersValues[i])
                        << kGeneralKeys[i];
                }
            }
        }
        tw.reopenStore();
        resetSavedData();
        SaveManager::LoadData();
        EXPECT_EQ(recordValues(), expected);
        EXPECT_EQ(tw.store().getInt("MagnetCount"), 4);
    }
}

// Another program holds the save locked while the game starts: the store cannot read it and the
// record starts from the defaults of a first launch. None of that may reach the file once the
// lock is gone.
TEST(SaveManager, ASaveLockedAtStartKeepsEverySavedValue) {
    enum class Release { BeforeTheFirstLoad, BeforeASave, BeforeAnotherFlush };
    struct Case {
        const char* name;
        Release release;
    };
    const std::vector<Case> cases = {
        {"released before the first load", Release::BeforeTheFirstLoad},
        {"released during play, then the record saves", Release::BeforeASave},
        {"released during play, then something else flushes", Release::BeforeAnotherFlush},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        const std::filesystem::path file = tw.dataDir() / "locked.db";
        {
            PreferenceStore first(file);
            PreferenceStore::setShared(&first);
            writePlayersSave(first);
        }
        sqlite3* locker = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &locker), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(locker,
                               "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                               "SELECT count(*) FROM prefs",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        const auto release = [&]() {
            sqlite3_exec(locker, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(locker);
            locker = nullptr;
        };

        auto prefs = std::make_unique<PreferenceStore>(file);
        PreferenceStore::setShared(prefs.get());
        ASSERT_FALSE(prefs->has("Coin ammount"));
        if (c.release == Release::BeforeTheFirstLoad) {
            release();
        }
        // A gameplay scene starts: the record loads, the missions set up their slots.
        SaveManager::LoadData();
        SaveManager::LoadMissionData();
        if (SaveManager::missionDataString.empty()) {  // what looks like a first launch
            SaveManager::missionID = std::make_shared<MissionSlots>(MissionSlots{0, 1, 2});
            SaveManager::missionDataString = "000000";
        }
        (*SaveManager::missionData)[1] += 1;
        SaveManager::SaveMissionData();
        if (locker != nullptr) {
            release();
        }
        if (c.release == Release::BeforeAnotherFlush) {
            prefs->setInt("_DemRate", 1);
            ASSERT_TRUE(prefs->flush());
        }
        // The run ends: a pick-up, the coins, a save; the missions save their slots.
        SaveManager::revive += 1;
        SaveManager::coinAmmount += 3;
        SaveManager::SaveData();
        (*SaveManager::missionData)[1] += 1;
        SaveManager::SaveMissionData();
        SaveManager::SaveData();

        // Read before anything was played, the save takes the whole session's progress. Read
        // later, it wins over what was played on defaults. Either way nothing saved is lost.
        Ints values = kPlayersValues;
        int missionProgress = 40;
        if (c.release == Release::BeforeTheFirstLoad) {
            values[0] += 3;
            values[5] += 1;
            missionProgress += 2;
        }
        EXPECT_EQ(recordValues(), values);
        prefs.reset();
        PreferenceStore onDisk(file);
        StoredInts expected;
        std::copy(values.begin(), values.end(), expected.begin());
        EXPECT_EQ(storedValues(onDisk), expected);
        EXPECT_EQ(onDisk.getString("Missions"), "011000");
        EXPECT_EQ(onDisk.getInt("Mission1", -9), 2);
        EXPECT_EQ(onDisk.getInt("Mission2Data", -9), missionProgress);
        EXPECT_EQ(onDisk.getInt("MagnetCount"), 4);
    }
}

#ifndef NDEBUG
TEST(SaveManager, MisuseAsserts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // No TestWorld: the dying child would leave its temporary folder behind.
    resetSavedData();
    ASSERT_EQ(PreferenceStore::shared(), nullptr);
    EXPECT_DEATH(SaveManager::SaveMissionData(), "before the mission data was loaded");
    EXPECT_DEATH(SaveManager::SaveData(), "PreferenceStore::shared");
    EXPECT_DEATH(SaveManager::LoadMissionData(), "PreferenceStore::shared");
}
#endif

}  // namespace
}  // namespace dd
