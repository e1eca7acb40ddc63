// The store's write path: a file that reads but turns every save down is set aside and written
// afresh from memory; another program's lock never makes a save wait; saves while syncs are
// deferred reach the file without waiting for the disk, and one sync puts them all on it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <string>

#include "platform/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreFiles.h"
#include "platform/store/TestVfs.h"

namespace dd {
namespace {

using namespace dd::test;

class StoreWriting : public StoreFolder {};

// What the file holds for a key, read past the store; -1 when it has no such row.
int savedNumber(const fs::path& file, const char* key) {
    sqlite3* db = nullptr;
    int value = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT int_value FROM prefs WHERE key = ?1", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            value = sqlite3_column_int(stmt, 0);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

TEST_F(StoreWriting, AFileThatReadsButRefusesEverySaveIsSetAsideAndWrittenAfresh) {
    struct Case {
        const char* name;
        void (*damage)(const fs::path&);
    };
    const Case cases[] = {
        {"a byte of the key index flipped where the quick check sees nothing",
         [](const fs::path& f) {
             std::string bytes = readBytes(f);
             const std::size_t at =
                 offsetOnPage(bytes, rootPage(f, "sqlite_autoindex_prefs_1"), "Best Distance");
             ASSERT_NE(at, std::string::npos);
             bytes[at - 2] ^= 0x10;  // the size of the entry's key, in its record header
             writeBytes(f, bytes);
         }},
        {"header byte 18 flipped (the file says only newer programs may write it)",
         [](const fs::path& f) {
             std::string bytes = readBytes(f);
             bytes[18] ^= 0x01;
             writeBytes(f, bytes);
         }},
        {"a trigger aborts every write",
         [](const fs::path& f) {
             execSql(f,
                     "CREATE TRIGGER no_update BEFORE UPDATE ON prefs BEGIN SELECT "
                     "RAISE(ABORT, 'no saves'); END; CREATE TRIGGER no_insert BEFORE INSERT ON "
                     "prefs BEGIN SELECT RAISE(ABORT, 'no saves'); END");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        {
            PreferenceStore store(file_);
            store.setInt("Coin ammount", 100);
            store.setInt("Best Distance", 1234);
            store.setInt("Shield", 2);
        }
        c.damage(file_);
        const std::string before = readBytes(file_);
        Log::clear();
        {
            PreferenceStore store(file_);
            EXPECT_EQ(store.getInt("Coin ammount"), 100);
            // A 285-coin run ends: the finish saves, and leaving the run saves again.
            store.setInt("Coin ammount", 385);
            const bool first = store.flush();
            store.setInt("Shield", 1);
            EXPECT_TRUE(first || store.flush());
            ASSERT_TRUE(store.damagedFileMovedAside());
            EXPECT_EQ(readBytes(store.movedAsidePath()), before);
        }
        // Launch after launch, the fresh file holds the run.
        for (int launch = 0; launch < 2; ++launch) {
            PreferenceStore next(file_);
            EXPECT_EQ(next.getInt("Coin ammount"), 385);
            EXPECT_EQ(next.getInt("Best Distance"), 1234);
            EXPECT_EQ(next.getInt("Shield"), 1);
            EXPECT_FALSE(next.damagedFileMovedAside());
            next.setInt("Magnet", launch);
            EXPECT_TRUE(next.flush());
        }
        EXPECT_EQ(damagedNamesIn(dir_).size(), 1u);
    }
}

// Another program holding the file's write lock (here a connection of this test, the way a
// backup tool or a second reader-writer would) used to freeze each save for two seconds.
TEST_F(StoreWriting, AFileLockedByAnotherProgramMakesNoSaveWait) {
    TestVfs vfs;
    PreferenceStore store(file_);
    store.setInt("Coin ammount", 1);
    ASSERT_TRUE(store.flush());

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Log::clear();
    for (int coins = 2; coins <= 4; ++coins) {
        store.setInt("Coin ammount", coins);
        EXPECT_FALSE(store.flush());
    }
    EXPECT_EQ(vfs.sleeps, 0) << "a save waited for the lock";
    EXPECT_EQ(Log::count(LogLevel::Warning), 1u) << "one line for the stretch of locked saves";
    EXPECT_TRUE(Log::contains("are locked by another program; the save waits for the next one"));
    EXPECT_EQ(Log::count(LogLevel::Error), 0u);
    EXPECT_EQ(store.getInt("Coin ammount"), 4);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(savedNumber(file_, "Coin ammount"), 4);
}

TEST_F(StoreWriting, DeferredSavesReachTheFileWithoutASyncAndOneSyncCoversThemAll) {
    TestVfs vfs;
    int syncs = 0;
    vfs.onSync = [&](const std::string&) { ++syncs; };
    PreferenceStore store(file_);
    store.setInt("Coin ammount", 1);
    ASSERT_TRUE(store.flush());
    EXPECT_GT(syncs, 0) << "an ordinary save waits for the disk";

    store.deferSyncs(true);
    syncs = 0;
    for (int coins = 2; coins <= 5; ++coins) {
        store.setInt("Coin ammount", coins);
        ASSERT_TRUE(store.flush());
        // Another program (the next launch after a crash) sees each one at once.
        EXPECT_EQ(savedNumber(file_, "Coin ammount"), coins);
    }
    EXPECT_EQ(syncs, 0);
    store.deferSyncs(false);
    EXPECT_EQ(syncs, 1) << "one sync of the log puts every deferred save on the disk";
    syncs = 0;
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(syncs, 0) << "nothing is left to sync";

    // sync() waits for the disk while deferral goes on.
    store.deferSyncs(true);
    store.setInt("Coin ammount", 6);
    EXPECT_TRUE(store.sync());
    EXPECT_EQ(syncs, 1);
    EXPECT_TRUE(store.syncsDeferred());
}

// The key of a row damaged while the game runs (after the file was checked at start): the key
// index still names the row, so a save of "Best Distance" went into the row now called "Best
// Eistance" and the next launch read "Best Distance" as missing.
TEST_F(StoreWriting, AValueThatDoesNotReadBackAsWrittenIsReportedAndTheLastGoodOneKept) {
    PreferenceStore store(file_);
    store.setInt("Coin ammount", 5000);
    store.setInt("Best Distance", 1234);
    ASSERT_TRUE(store.flush());
    // Another program copies the log into the file and empties it: the store reads the file's
    // pages anew from then on, and one of them is damaged underneath it.
    {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(other);
    }
    std::string bytes = readBytes(file_);
    const std::size_t at = offsetOnPage(bytes, rootPage(file_, "prefs"), "Best Distance");
    ASSERT_NE(at, std::string::npos);
    bytes[at + 5] ^= 0x01;
    {
        std::fstream out(file_, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(static_cast<std::streamoff>(at + 5));
        out.put(bytes[at + 5]);
    }
    {
        // A write by another program makes the store read the file again.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
        sqlite3_exec(other, "CREATE TABLE IF NOT EXISTS touched(x)", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    Log::clear();
    store.setInt("Best Distance", 1300);
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(Log::contains("\"Best Distance\" did not read back as it was written"));
    EXPECT_TRUE(store.damagedFileMovedAside());
    store.setInt("Shield", 1);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(savedNumber(file_, "Best Distance"), 1300);
    EXPECT_EQ(savedNumber(file_, "Coin ammount"), 5000);
}

}  // namespace
}  // namespace dd
