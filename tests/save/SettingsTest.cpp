// Tests of the stored settings: an old save loads with every old value and default settings, a
// damaged setting (a wrong number, a wrong type in the file, a key list that does not read)
// falls back to its default alone and costs no other value, and the key bindings stay apart.
#include "save/Settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OldSave.h"
#include "TestWorld.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreFiles.h"
#include "save/PlayRecord.h"
#include "save/SaveManager.h"

namespace dd {
namespace {

using Keys = std::vector<std::string>;

using test::execSql;

// A save from before the settings: the record's keys and the record of play.
void writeOldSave(PreferenceStore& s) {
    test::writeSaveFromBeforeTheRecord(s);
    s.setInt("Runs Played", 9);
    s.setString("Missions", "0101");
    s.flush();
}

void expectOldValues(const PreferenceStore& s) {
    test::expectTheValuesFromBeforeTheRecord();
    PlayRecord::Load();
    EXPECT_EQ(PlayRecord::runsPlayed, 9);
    EXPECT_EQ(s.getString("Missions"), "0101");
}

void expectDefaults() {
    EXPECT_EQ(Settings::musicVolume, Settings::kVolumeSteps);
    EXPECT_EQ(Settings::effectsVolume, Settings::kVolumeSteps);
    EXPECT_FALSE(Settings::reducedMotion);
    EXPECT_FALSE(Settings::thrustToggles);
    EXPECT_EQ(Settings::fire1Keys, (Keys{"Space", "Up", "W"}));
    EXPECT_EQ(Settings::backKeys, (Keys{"Escape", "Backspace"}));
}

TEST(Settings, AnOldSaveLoadsWithEveryOldValueAndDefaultSettings) {
    TestWorld tw;
    writeOldSave(tw.store());
    Settings::musicVolume = 3;  // what a launch before held in memory goes
    Settings::Load();
    expectDefaults();
    expectOldValues(tw.store());
    EXPECT_FALSE(tw.store().has("Music Volume")) << "loading writes nothing";
}

TEST(Settings, ChangedSettingsAreSavedAndReadBackAfterARestart) {
    TestWorld tw;
    writeOldSave(tw.store());
    Settings::musicVolume = 0;
    Settings::effectsVolume = 6;
    Settings::reducedMotion = true;
    Settings::thrustToggles = true;
    ASSERT_TRUE(Settings::BindKey(KeyAction::Fire1, "Left Shift"));
    ASSERT_TRUE(Settings::BindKey(KeyAction::Back, "Q"));
    Settings::Save();
    tw.reopenStore();
    Settings::Reset();
    Settings::Load();
    EXPECT_EQ(Settings::musicVolume, 0);
    EXPECT_EQ(Settings::effectsVolume, 6);
    EXPECT_TRUE(Settings::reducedMotion);
    EXPECT_TRUE(Settings::thrustToggles);
    EXPECT_EQ(Settings::fire1Keys, (Keys{"Left Shift"}));
    EXPECT_EQ(Settings::backKeys, (Keys{"Q"}));
    expectOldValues(tw.store());
}

TEST(Settings, DamagedSettingsFallBackAloneAndCostNoOtherValue) {
    struct Case {
        const char* what;
        const char* sql;  // the rows of new keys written into the file past the store
    };
    const Case cases[] = {
        {"numbers out of range",
         "('Music Volume', 11, NULL), ('Effects Volume', -1, NULL), "
         "('Reduced Motion', 2, NULL), ('Thrust Toggle', 7, NULL)"},
        {"wrong types in the file",
         "('Music Volume', NULL, 'loud'), ('Effects Volume', 2.5, NULL), "
         "('Reduced Motion', x'01', NULL), ('Thrust Toggle', NULL, NULL)"},
        {"key lists that do not read",
         "('Keys Fire1', NULL, ''), ('Keys Back', NULL, 'Escape' || char(9))"},
        {"a key list of a bad name", "('Keys Fire1', NULL, 'F11'), ('Keys Back', 5, NULL)"},
        {"one key bound to both actions",
         "('Keys Fire1', NULL, 'Space' || char(9) || 'Q'), ('Keys Back', NULL, 'Q')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld tw;
        writeOldSave(tw.store());
        // The file holds the old save; the damage is written past the store.
        execSql(tw.dataDir() / "save.db",
                std::string("INSERT OR REPLACE INTO prefs(key, int_value, text_value) VALUES ") +
                    c.sql);
        tw.reopenStore();
        Settings::Load();
        expectDefaults();
        expectOldValues(tw.store());
        // Saving the settings over the damage keeps every old value in the file.
        Settings::effectsVolume = 4;
        Settings::Save();
        tw.reopenStore();
        Settings::Load();
        EXPECT_EQ(Settings::effectsVolume, 4);
        expectOldValues(tw.store());
    }
}

TEST(Settings, ABoundKeyIsTakenFromTheOtherActionWhichNeverEndsWithNone) {
    struct Case {
        const char* what;
        Keys fire1Before, backBefore;
        KeyAction action;
        const char* key;
        Keys fire1After, backAfter;
    };
    const Case cases[] = {
        {"a free key",
         {"Space", "Up", "W"},
         {"Escape", "Backspace"},
         KeyAction::Fire1,
         "F",
         {"F"},
         {"Escape", "Backspace"}},
        {"one of back's keys",
         {"Space", "Up", "W"},
         {"Escape", "Backspace"},
         KeyAction::Fire1,
         "Escape",
         {"Escape"},
         {"Backspace"}},
        {"back's only key swaps", {"F"}, {"Q"}, KeyAction::Fire1, "Q", {"Q"}, {"F"}},
        {"Fire1's only key swaps", {"F"}, {"Q"}, KeyAction::Back, "F", {"Q"}, {"F"}},
        {"its own key",
         {"Space", "Up", "W"},
         {"Escape"},
         KeyAction::Fire1,
         "Up",
         {"Up"},
         {"Escape"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings::fire1Keys = c.fire1Before;
        Settings::backKeys = c.backBefore;
        ASSERT_TRUE(Settings::BindKey(c.action, c.key));
        EXPECT_EQ(Settings::fire1Keys, c.fire1After);
        EXPECT_EQ(Settings::backKeys, c.backAfter);
    }
    for (const char* refused : {"", "F11", "Tab\tTab", "a key name far too long to be any key"}) {
        SCOPED_TRACE(refused);
        Settings::DefaultKeys();
        EXPECT_FALSE(Settings::BindKey(KeyAction::Fire1, refused));
        EXPECT_EQ(Settings::fire1Keys, (Keys{"Space", "Up", "W"}));
    }
    Settings::Reset();
}

TEST(Settings, VolumeStepsFollowTheEarFromOffToFull) {
    EXPECT_EQ(Settings::VolumeLevel(0), 0.0f);
    EXPECT_FLOAT_EQ(Settings::VolumeLevel(5), 0.25f);
    EXPECT_EQ(Settings::VolumeLevel(Settings::kVolumeSteps), 1.0f);
    EXPECT_EQ(Settings::VolumeLevel(99), 1.0f);
    EXPECT_EQ(Settings::VolumeLevel(-3), 0.0f);
    for (int s = 1; s <= Settings::kVolumeSteps; ++s) {
        EXPECT_GT(Settings::VolumeLevel(s), Settings::VolumeLevel(s - 1)) << s;
    }
}

}  // namespace
}  // namespace dd
