// A damaged save gives up every value that still reads before it goes aside: through the table
// when the key index is what is damaged or when the table has a column the game does not know,
// through the index when a row's own key was damaged, and the rows of the pages that survive.
#include <gtest/gtest.h>

#include <string>

#include "platform/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreFiles.h"

namespace dd {
namespace {

using namespace dd::test;

class StoreSalvage : public StoreFolder {};

// A save as the game leaves it: the stock keys, 5,000 coins among them.
void writeSave(const fs::path& file) {
    PreferenceStore store(file);
    store.setInt("Coin ammount", 5000);
    store.setInt("Best Distance", 1234);
    store.setInt("Shield", 3);
    store.setInt("Skin ID", 1);
    store.setString("Missions", "0101");
}

TEST_F(StoreSalvage, EveryRowThatStillReadsStartsTheFreshFileAndTheCountIsSaid) {
    struct Case {
        const char* name;
        void (*damage)(const fs::path&);
    };
    const Case cases[] = {
        {"the key index's page is garbage",
         [](const fs::path& f) {
             std::string bytes = readBytes(f);
             const int page = rootPage(f, "sqlite_autoindex_prefs_1");
             ASSERT_GT(page, 1);
             bytes.replace(static_cast<std::size_t>(page - 1) * 4096, 4096,
                           std::string(4096, '\x5a'));
             writeBytes(f, bytes);
         }},
        {"the table has a column more",
         [](const fs::path& f) {
             execSql(f,
                     "ALTER TABLE prefs RENAME TO old; CREATE TABLE prefs(key TEXT PRIMARY KEY "
                     "NOT NULL, int_value INTEGER, text_value TEXT, note TEXT); INSERT INTO "
                     "prefs SELECT key, int_value, text_value, 'kept' FROM old; DROP TABLE old");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        writeSave(file_);
        c.damage(file_);
        const std::string damaged = readBytes(file_);
        Log::clear();
        {
            PreferenceStore store(file_);
            ASSERT_TRUE(store.damagedFileMovedAside());
            EXPECT_EQ(readBytes(store.movedAsidePath()), damaged);
            EXPECT_EQ(store.salvagedValues(), 5);
            EXPECT_EQ(store.getInt("Coin ammount"), 5000);
            EXPECT_EQ(store.getInt("Best Distance"), 1234);
            EXPECT_EQ(store.getString("Missions"), "0101");
            EXPECT_TRUE(Log::contains("saved 5 values that still read into a fresh file"));
        }
        // The fresh file holds them without a save of the game's.
        PreferenceStore next(file_);
        EXPECT_FALSE(next.damagedFileMovedAside());
        EXPECT_EQ(next.getInt("Coin ammount"), 5000);
        EXPECT_EQ(next.getInt("Skin ID"), 1);
        EXPECT_EQ(damagedNamesIn(dir_).size(), 1u);
    }
}

// The check at start used to pass such a file (it does not compare the index with the rows), the
// key went missing and "Best Distance" read 0; a save then went through the index to the
// damaged row.
TEST_F(StoreSalvage, ARowWhoseKeyWasDamagedIsFoundByItsIndexEntryAndReported) {
    writeSave(file_);
    std::string bytes = readBytes(file_);
    const std::size_t at = offsetOnPage(bytes, rootPage(file_, "prefs"), "Best Distance");
    ASSERT_NE(at, std::string::npos);
    bytes[at + 5] ^= 0x01;  // "Best Eistance" in the row; the index still says "Best Distance"
    writeBytes(file_, bytes);
    {
        PreferenceStore store(file_);
        EXPECT_EQ(store.getInt("Best Distance"), 1234);
        EXPECT_EQ(store.getInt("Coin ammount"), 5000);
        EXPECT_TRUE(store.damagedFileMovedAside());
        EXPECT_TRUE(
            Log::contains("\"Best Distance\" was found through the key index; its row "
                          "names it \"Best Eistance\""));
        store.setInt("Best Distance", 1300);
    }
    PreferenceStore next(file_);
    EXPECT_EQ(next.getInt("Best Distance"), 1300);
}

// Rows on a page that is gone are lost with it; the rows on every other page are not, though the
// table can no longer be read from end to end.
TEST_F(StoreSalvage, TheRowsOfTheTablePagesThatSurviveAreKept) {
    std::string sql =
        "PRAGMA journal_mode=DELETE; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, "
        "int_value INTEGER, text_value TEXT); BEGIN;";
    for (int i = 0; i < 300; ++i) {
        sql += "INSERT INTO prefs VALUES('Key " + std::to_string(i) + "', NULL, '" +
               std::to_string(i) + ":" + std::string(100, 'x') + "');";
    }
    execSql(file_, sql + "COMMIT;");
    // The leaf of the table (page type 13) that holds "Key 150", not the index's.
    std::string bytes = readBytes(file_);
    std::size_t leaf = 0;
    for (std::size_t at = bytes.find("Key 150"); at != std::string::npos && leaf == 0;
         at = bytes.find("Key 150", at + 1)) {
        if (at >= 4096 && bytes[at / 4096 * 4096] == '\x0d') {
            leaf = at / 4096;
        }
    }
    ASSERT_GT(leaf, 0u);
    bytes.replace(leaf * 4096, 4096, std::string(4096, '\x00'));
    writeBytes(file_, bytes);

    PreferenceStore store(file_);
    ASSERT_TRUE(store.damagedFileMovedAside());
    EXPECT_GT(store.salvagedValues(), 240);
    EXPECT_LT(store.salvagedValues(), 300);
    EXPECT_FALSE(store.has("Key 150"));
    EXPECT_EQ(store.getString("Key 0").substr(0, 2), "0:");
    EXPECT_EQ(store.getString("Key 299").substr(0, 4), "299:");
}

}  // namespace
}  // namespace dd
