// Tests of the preference store: what reaches the save file and when, reading it back, and how a
// damaged, unreachable or unwritable save file is handled without losing the player's data.
#include "platform/store/PreferenceStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "StoreFiles.h"
#include "platform/Log.h"

namespace dd {
namespace {

namespace fs = std::filesystem;
using test::damagedNamesIn;
using test::execSql;
using test::readBytes;
using test::writeBytes;

// What the file itself holds, read past the store: key -> "int:N" or "text:T".
std::map<std::string, std::string> rowsInFile(const fs::path& file) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        ADD_FAILURE() << "cannot read " << file;
        return rows;
    }
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(
        sqlite3_prepare_v2(db, "SELECT key, int_value, text_value FROM prefs", -1, &stmt, nullptr),
        SQLITE_OK)
        << sqlite3_errmsg(db);
    while (stmt != nullptr && sqlite3_step(stmt) == SQLITE_ROW) {
        const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (sqlite3_column_type(stmt, 1) == SQLITE_INTEGER) {
            rows[key] = "int:" + std::to_string(sqlite3_column_int64(stmt, 1));
        } else {
            rows[key] =
                std::string("text:") + reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// The newest log line, for failure messages.
std::string lastLine() {
    const auto lines = Log::recent();
    return lines.empty() ? std::string("<no log line>") : lines.back().text;
}

// One row of the file exactly as stored, past the store: "<int column>|<text column>", each as
// SQLite quotes it (NULL, 12, 'text', X'0102', 1.5), or "<none>" when the key has no row.
std::string rawRow(const fs::path& file, const std::string& key) {
    std::string row = "<none>";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT quote(int_value) || '|' || quote(text_value) FROM prefs "
                               "WHERE key = ?1",
                               -1, &stmt, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (sqlite3_step(stmt) == SQLITE_ROW) {
                row = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return row;
}

class PreferenceStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static int counter = 0;
        root_ = fs::temp_directory_path() /
                ("dd-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(root_);
        fs::create_directories(root_);
        // The folder of the save file is left for the store to create.
        dir_ = root_ / "deepdash";
        file_ = dir_ / "save.db";
        Log::clear();
    }
    void TearDown() override {
        PreferenceStore::setShared(nullptr);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    fs::path root_;
    fs::path dir_;
    fs::path file_;
};

TEST_F(PreferenceStoreTest, ValuesReadBackAfterReopen) {
    struct Case {
        const char* key;
        std::optional<int> number;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"Coin ammount", 1234, nullptr},
        {"coin ammount", 7, nullptr},  // keys are case-sensitive
        {"Best Distance", std::numeric_limits<int>::max(), nullptr},
        {"Mission1", -1, nullptr},
        {"Lowest", std::numeric_limits<int>::min(), nullptr},
        {"Zero", 0, nullptr},
        {"Missions", std::nullopt, "0101100"},
        {"Empty text", std::nullopt, ""},
        {"Name with 'quotes'; DROP TABLE prefs", std::nullopt, "Tiefsee \xc3\xbc \"x\""},
    };
    {
        PreferenceStore store(file_);
        for (const Case& c : cases) {
            if (c.number) {
                store.setInt(c.key, *c.number);
            } else {
                store.setString(c.key, c.text);
            }
        }
        ASSERT_TRUE(store.flush());
    }
    EXPECT_TRUE(fs::is_regular_file(file_));

    PreferenceStore store(file_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(store.has(c.key));
        if (c.number) {
            EXPECT_EQ(store.getInt(c.key, 99), *c.number);
            EXPECT_EQ(store.getString(c.key, "dflt"), "dflt");
        } else {
            EXPECT_EQ(store.getString(c.key, "dflt"), c.text);
            EXPECT_EQ(store.getInt(c.key, 99), 99);
        }
    }
    EXPECT_FALSE(store.has("COIN AMMOUNT"));
    EXPECT_EQ(store.getInt("Absent"), 0);
    EXPECT_EQ(store.getInt("Absent", 1), 1);
    EXPECT_EQ(store.getString("Absent"), "");
    EXPECT_EQ(store.getString("Absent", "x"), "x");
    EXPECT_EQ(Log::count(LogLevel::Error), 0u);
}

TEST_F(PreferenceStoreTest, SettingOneKindReplacesTheOther) {
    PreferenceStore store(file_);
    store.setInt("AudioEnabled", 1);
    store.setString("AudioEnabled", "on");
    EXPECT_EQ(store.getInt("AudioEnabled", -5), -5);
    EXPECT_EQ(store.getString("AudioEnabled"), "on");
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(rowsInFile(file_).at("AudioEnabled"), "text:on");

    store.setInt("AudioEnabled", 0);
    EXPECT_EQ(store.getString("AudioEnabled", "none"), "none");
    EXPECT_EQ(store.getInt("AudioEnabled", -5), 0);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(rowsInFile(file_).at("AudioEnabled"), "int:0");

    PreferenceStore reopened(file_);
    EXPECT_EQ(reopened.getInt("AudioEnabled", -5), 0);
    EXPECT_EQ(reopened.getString("AudioEnabled", "none"), "none");
    // Changing the kind of a value this session set keeps no copy of the file.
    EXPECT_TRUE(store.copiedAsidePath().empty());
    EXPECT_TRUE(damagedNamesIn(dir_).empty());
}

// A number saved where the game keeps a text, or a text where it keeps a number, is readable but
// not what the game wrote; the file is kept before the game's own kind of value replaces it.
TEST_F(PreferenceStoreTest, ASavedValueOfTheOtherKindIsKeptBeforeItIsReplaced) {
    {
        PreferenceStore first(file_);
        first.setString("Coin ammount", "1000");
        first.setInt("Missions", 11);
        first.setInt("Shield", 3);
    }
    Log::clear();
    PreferenceStore store(file_);
    EXPECT_TRUE(store.has("Coin ammount"));
    EXPECT_EQ(store.getInt("Coin ammount"), 0);
    store.setInt("Shield", 4);  // same kind: nothing to keep
    ASSERT_TRUE(store.flush());
    EXPECT_TRUE(store.copiedAsidePath().empty());

    store.setInt("Coin ammount", 0);
    store.setString("Missions", "00");
    EXPECT_TRUE(Log::contains("\"Coin ammount\" held a text")) << lastLine();
    EXPECT_TRUE(Log::contains("\"Missions\" held a number")) << lastLine();
    ASSERT_TRUE(store.flush());
    const fs::path copy = store.copiedAsidePath();
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(rawRow(copy, "Coin ammount"), "NULL|'1000'");
    EXPECT_EQ(rawRow(copy, "Missions"), "11|NULL");
    EXPECT_EQ(rawRow(file_, "Coin ammount"), "0|NULL");
    EXPECT_EQ(damagedNamesIn(dir_).size(), 1u);
}

TEST_F(PreferenceStoreTest, ValuesReachTheFileOnlyAtFlush) {
    PreferenceStore store(file_);
    store.setInt("Coin ammount", 10);
    ASSERT_TRUE(store.flush());
    store.setInt("Coin ammount", 20);
    store.setString("Missions", "01");

    const auto before = rowsInFile(file_);
    EXPECT_EQ(before.at("Coin ammount"), "int:10");
    EXPECT_EQ(before.count("Missions"), 0u);
    {
        PreferenceStore other(file_);
        EXPECT_EQ(other.getInt("Coin ammount"), 10);
        EXPECT_FALSE(other.has("Missions"));
    }

    ASSERT_TRUE(store.flush());
    const auto after = rowsInFile(file_);
    EXPECT_EQ(after.at("Coin ammount"), "int:20");
    EXPECT_EQ(after.at("Missions"), "text:01");
}

TEST_F(PreferenceStoreTest, FlushWithoutChangesLeavesTheFileUntouched) {
    PreferenceStore store(file_);
    store.setInt("Shield", 3);
    store.setString("Missions", "00");
    ASSERT_TRUE(store.flush());
    const fs::path wal = file_.string() + "-wal";
    const std::string mainBytes = readBytes(file_);
    const std::string walBytes = readBytes(wal);

    ASSERT_TRUE(store.flush());
    store.setInt("Shield", 3);  // the value it already holds
    store.setString("Missions", "00");
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(readBytes(file_), mainBytes);
    EXPECT_EQ(readBytes(wal), walBytes);

    store.setInt("Shield", 4);
    ASSERT_TRUE(store.flush());
    EXPECT_NE(readBytes(file_) + readBytes(wal), mainBytes + walBytes);
}

TEST_F(PreferenceStoreTest, DestructorFlushes) {
    {
        PreferenceStore store(file_);
        store.setInt("Revive", 2);
        store.setString("Missions", "1");
    }
    const auto rows = rowsInFile(file_);
    EXPECT_EQ(rows.at("Revive"), "int:2");
    EXPECT_EQ(rows.at("Missions"), "text:1");
}

// Tests run as root, where chmod does not stop writes. Renaming the store's folder away and
// putting a regular file at its name makes the save path unreachable for anyone: the old file is
// no longer at the path, and the folder cannot be recreated.
TEST_F(PreferenceStoreTest, FailedFlushKeepsValuesAndSucceedsOnceTheCauseIsGone) {
    PreferenceStore store(file_);
    store.setInt("Coin ammount", 5);
    ASSERT_TRUE(store.flush());

    const fs::path away = root_ / "away";
    fs::rename(dir_, away);
    writeBytes(dir_, "not a folder");
    Log::clear();

    store.setInt("Coin ammount", 50);
    store.setString("Missions", "11");
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(Log::count(LogLevel::Error), 1u);
    EXPECT_TRUE(Log::contains(file_.string()));
    EXPECT_EQ(store.getInt("Coin ammount"), 50);
    EXPECT_EQ(store.getString("Missions"), "11");
    EXPECT_EQ(rowsInFile(away / "save.db").at("Coin ammount"), "int:5");
    EXPECT_TRUE(damagedNamesIn(away).empty());

    fs::remove(dir_);
    fs::rename(away, dir_);
    EXPECT_TRUE(store.flush());
    PreferenceStore reopened(file_);
    EXPECT_EQ(reopened.getInt("Coin ammount"), 50);
    EXPECT_EQ(reopened.getString("Missions"), "11");
}

TEST_F(PreferenceStoreTest, ARemovedFileIsWrittenAnewWithEveryKey) {
    PreferenceStore store(file_);
    store.setInt("Magnet", 2);
    store.setInt("Shield", 1);
    ASSERT_TRUE(store.flush());
    fs::remove(file_);
    fs::remove(file_.string() + "-wal");

    store.setInt("Shield", 4);
    ASSERT_TRUE(store.flush());
    const auto rows = rowsInFile(file_);
    EXPECT_EQ(rows.at("Magnet"), "int:2");
    EXPECT_EQ(rows.at("Shield"), "int:4");
}

// A trigger in the file refuses one key, which makes the write fail halfway through the keys.
TEST_F(PreferenceStoreTest, FailedFlushWritesNothing) {
    PreferenceStore store(file_);
    execSql(file_,
            "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'M' "
            "BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
    store.setInt("A", 1);  // written before "M" fails
    store.setInt("M", 2);
    store.setString("Z", "z");
    Log::clear();
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(rowsInFile(file_).empty());
    EXPECT_EQ(Log::count(LogLevel::Error), 1u);
    EXPECT_TRUE(Log::contains("refused by test"));

    execSql(file_, "DROP TRIGGER refuse");
    EXPECT_TRUE(store.flush());
    const auto rows = rowsInFile(file_);
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.at("M"), "int:2");
}

// A valid save made the way the store makes it, but with rollback journaling so that every page
// sits in the main file where a test can damage it.
void writeLargeSave(const fs::path& file) {
    std::string sql =
        "PRAGMA journal_mode=DELETE; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, "
        "int_value INTEGER, text_value TEXT); BEGIN;";
    for (int i = 0; i < 300; ++i) {
        sql += "INSERT INTO prefs VALUES('Key " + std::to_string(i) + "', NULL, '" +
               std::string(100, 'x') + "');";
    }
    sql += "COMMIT;";
    execSql(file, sql);
}

// A damaged file goes aside whole; what SQLite still reads of it starts the fresh file (the
// damaged pages below are the key index's: every row still reads past it).
TEST_F(PreferenceStoreTest, DamagedFileIsMovedAsideAndTheStoreStartsFromWhatStillReads) {
    struct Case {
        const char* name;
        void (*make)(const fs::path&);
        int salvaged = 0;
    };
    const std::vector<Case> cases = {
        {"garbage bytes",
         [](const fs::path& f) { writeBytes(f, "this is no save file\n\x01\x02"); }},
        {"SQLite header then garbage",
         [](const fs::path& f) {
             writeBytes(f, std::string("SQLite format 3\0", 16) + std::string(4000, '\x5a'));
         }},
        {"wrong columns",
         [](const fs::path& f) {
             execSql(f,
                     "CREATE TABLE prefs(key TEXT, value BLOB); INSERT INTO prefs "
                     "VALUES('Key 1', x'00')");
         }},
        {"another program's database",
         [](const fs::path& f) { execSql(f, "CREATE TABLE scores(who TEXT, points INTEGER)"); }},
        {"damaged pages",
         [](const fs::path& f) {
             writeLargeSave(f);
             std::string bytes = readBytes(f);
             ASSERT_GT(bytes.size(), 3u * 4096u);
             bytes.replace(2 * 4096, 4096, std::string(4096, '\xff'));
             writeBytes(f, bytes);
         },
         300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.make(file_);
        const std::string original = readBytes(file_);
        Log::clear();

        {
            PreferenceStore store(file_);
            EXPECT_TRUE(store.damagedFileMovedAside());
            const fs::path moved = store.movedAsidePath();
            EXPECT_EQ(moved.parent_path(), dir_);
            EXPECT_EQ(moved.filename().string().rfind("save.db.damaged-", 0), 0u) << moved;
            EXPECT_EQ(readBytes(moved), original);
            EXPECT_EQ(store.salvagedValues(), c.salvaged);
            EXPECT_EQ(store.has("Key 1"), c.salvaged > 0);
            if (c.salvaged > 0) {
                EXPECT_EQ(store.getString("Key 299"), std::string(100, 'x'));
            }
            EXPECT_EQ(Log::count(LogLevel::Error), 1u);
            EXPECT_TRUE(Log::contains(file_.string() + " "));
            EXPECT_TRUE(Log::contains(moved.string()));

            store.setInt("Coin ammount", 9);
            EXPECT_TRUE(store.flush());
        }
        PreferenceStore reopened(file_);
        EXPECT_FALSE(reopened.damagedFileMovedAside());
        EXPECT_EQ(reopened.getInt("Coin ammount"), 9);
        EXPECT_EQ(reopened.has("Key 299"), c.salvaged > 0);
        EXPECT_EQ(damagedNamesIn(dir_).size(), 1u);
    }
}

TEST_F(PreferenceStoreTest, CompanionsOfADamagedFileMoveWithIt) {
    fs::create_directories(dir_);
    writeBytes(file_, "garbage");
    writeBytes(file_.string() + "-wal", "old log");
    writeBytes(file_.string() + "-shm", "old index");

    PreferenceStore store(file_);
    ASSERT_TRUE(store.damagedFileMovedAside());
    const std::string moved = store.movedAsidePath().string();
    EXPECT_EQ(readBytes(moved), "garbage");
    EXPECT_EQ(readBytes(moved + "-wal"), "old log");
    EXPECT_EQ(readBytes(moved + "-shm"), "old index");
    store.setInt("Shield", 1);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(rowsInFile(file_).at("Shield"), "int:1");
}

TEST_F(PreferenceStoreTest, AsideNameSkipsTakenNames) {
    fs::create_directories(dir_);
    const std::string base = file_.string() + ".damaged-20240102-030405";
    EXPECT_EQ(PreferenceStore::asideName(file_, "20240102-030405"), base);
    writeBytes(base, "first");
    EXPECT_EQ(PreferenceStore::asideName(file_, "20240102-030405"), base + "-2");
    writeBytes(base + "-2-wal", "a companion alone takes the name too");
    EXPECT_EQ(PreferenceStore::asideName(file_, "20240102-030405"), base + "-3");
}

TEST_F(PreferenceStoreTest, AnUnopenableFileIsLeftAloneAndTheStoreWorksInMemory) {
    struct Case {
        const char* name;
        void (*block)(const fs::path& dir, const fs::path& file);
        void (*unblock)(const fs::path& dir, const fs::path& file);
    };
    const std::vector<Case> cases = {
        {"the save path is a folder",
         [](const fs::path&, const fs::path& file) {
             fs::create_directories(file);
             writeBytes(file / "keep.txt", "keep");
         },
         [](const fs::path&, const fs::path& file) { fs::remove_all(file); }},
        {"the save folder is a file",
         [](const fs::path& dir, const fs::path&) { writeBytes(dir, "a file"); },
         [](const fs::path& dir, const fs::path&) { fs::remove(dir); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(root_);
        c.block(dir_, file_);
        Log::clear();

        PreferenceStore store(file_);
        EXPECT_FALSE(store.damagedFileMovedAside());
        EXPECT_EQ(Log::count(LogLevel::Error), 1u);
        EXPECT_TRUE(Log::contains(file_.string()));
        EXPECT_TRUE(damagedNamesIn(dir_).empty());
        EXPECT_TRUE(damagedNamesIn(root_).empty());
        if (fs::is_directory(file_)) {
            EXPECT_EQ(readBytes(file_ / "keep.txt"), "keep");
        }

        store.setInt("Skin ID", 2);
        EXPECT_EQ(store.getInt("Skin ID"), 2);
        EXPECT_FALSE(store.flush());

        c.unblock(dir_, file_);
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(rowsInFile(file_).at("Skin ID"), "int:2");
    }
}

// When the save could not be reached at start, the keys found at the first open that works are
// taken in, and only the keys set since then override the file.
// A save that could not be reached at start was never read: what the game wrote meanwhile (a
// first launch writes every default) must not overwrite it once it can be reached.
TEST_F(PreferenceStoreTest, AFileReachedOnlyLaterKeepsItsSavedValues) {
    {
        PreferenceStore first(file_);
        first.setInt("Coin ammount", 300);
        first.setInt("Best Distance", 40);
    }
    const fs::path away = root_ / "away";
    fs::rename(dir_, away);
    writeBytes(dir_, "a file");

    PreferenceStore store(file_);
    EXPECT_FALSE(store.has("Coin ammount"));
    EXPECT_EQ(store.lateReadStamp(), 0u);
    store.setInt("Coin ammount", 0);  // the defaults of a first launch
    store.setInt("Best Distance", 0);
    store.setInt("Skin ID", 2);  // a key the save does not have yet
    EXPECT_FALSE(store.flush());

    fs::remove(dir_);
    fs::rename(away, dir_);
    ASSERT_TRUE(store.flush());
    // Whoever read values before now learns that they were replaced.
    EXPECT_GT(store.lateReadStamp(), 0u);
    EXPECT_EQ(store.lateReadStamp(), PreferenceStore::latestStamp());
    EXPECT_EQ(store.getInt("Coin ammount"), 300);
    EXPECT_EQ(store.getInt("Best Distance"), 40);
    EXPECT_EQ(store.getInt("Skin ID"), 2);
    const auto rows = rowsInFile(file_);
    EXPECT_EQ(rows.at("Coin ammount"), "int:300");
    EXPECT_EQ(rows.at("Best Distance"), "int:40");
    EXPECT_EQ(rows.at("Skin ID"), "int:2");

    // Read once, the file no longer wins: later changes are saved as usual.
    store.setInt("Best Distance", 41);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(rowsInFile(file_).at("Best Distance"), "int:41");
}

// One row the store cannot take as its kind of value must not make its key absent: the game would
// take a missing marker key for a first launch and save defaults over everything.
TEST_F(PreferenceStoreTest, AnUnreadableValueKeepsItsKeyAndTheFileIsCopiedBeforeAnyWrite) {
    struct Case {
        const char* values;  // int_value, text_value as SQL
        const char* stored;  // as rawRow shows it
        const char* logged;  // part of the reason the log gives
    };
    const std::vector<Case> cases = {
        {"5000000000, NULL", "5000000000|NULL", "5000000000 does not fit in 32 bits"},
        {"-2147483649, NULL", "-2147483649|NULL", "does not fit in 32 bits"},
        {"2.5, NULL", "2.5|NULL", "a real number"},
        {"'many', NULL", "'many'|NULL", "number column holds a text"},
        {"x'0102', NULL", "X'0102'|NULL", "a blob of 2 bytes"},
        {"NULL, x'00ff'", "NULL|X'00FF'", "text column holds a blob"},
        {"NULL, NULL", "NULL|NULL", "holds no value"},
        {"3, 'three'", "3|'three'", "both a number and a text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        fs::remove_all(dir_);
        {
            PreferenceStore first(file_);
            first.setInt("Coin ammount", 1000);
            first.setInt("Skin 2 Unlocked", 1);
            first.setString("Missions", "0110");
        }
        execSql(file_, std::string("INSERT INTO prefs VALUES('Skin ID', ") + c.values + ")");
        const std::string original = readBytes(file_);
        Log::clear();

        {
            PreferenceStore store(file_);
            EXPECT_TRUE(store.has("Skin ID"));
            EXPECT_EQ(store.getInt("Skin ID", 7), 7);
            EXPECT_EQ(store.getString("Skin ID", "dflt"), "dflt");
            EXPECT_EQ(store.getInt("Coin ammount"), 1000);
            EXPECT_EQ(store.getInt("Skin 2 Unlocked"), 1);
            EXPECT_EQ(store.getString("Missions"), "0110");
            EXPECT_FALSE(store.damagedFileMovedAside());
            EXPECT_EQ(Log::count(LogLevel::Warning), 1u);
            EXPECT_TRUE(Log::contains("\"Skin ID\"")) << lastLine();
            EXPECT_TRUE(Log::contains(c.logged)) << lastLine();
            EXPECT_EQ(readBytes(file_), original);  // reading wrote nothing
            EXPECT_TRUE(damagedNamesIn(dir_).empty());

            // The first save copies the file aside before it writes anything.
            store.setInt("Coin ammount", 1001);
            ASSERT_TRUE(store.flush());
            const fs::path copy = store.copiedAsidePath();
            ASSERT_FALSE(copy.empty());
            EXPECT_EQ(copy.parent_path(), dir_);
            EXPECT_EQ(copy.filename().string().rfind("save.db.damaged-", 0), 0u) << copy;
            EXPECT_TRUE(Log::contains(copy.string()));
            EXPECT_EQ(rawRow(copy, "Skin ID"), c.stored);
            EXPECT_EQ(rawRow(copy, "Coin ammount"), "1000|NULL");
            EXPECT_EQ(rawRow(copy, "Missions"), "NULL|'0110'");
            // A key the game did not set stays as it was in the file.
            EXPECT_EQ(rawRow(file_, "Skin ID"), c.stored);

            store.setInt("Skin ID", 0);  // the default, and still a change of the file
            ASSERT_TRUE(store.flush());
            EXPECT_EQ(rawRow(file_, "Skin ID"), "0|NULL");
        }
        EXPECT_EQ(damagedNamesIn(dir_).size(), 1u);
        PreferenceStore reopened(file_);
        EXPECT_EQ(reopened.getInt("Coin ammount"), 1001);
        EXPECT_EQ(reopened.getInt("Skin ID", 7), 0);
        EXPECT_TRUE(reopened.copiedAsidePath().empty());
    }
}

TEST_F(PreferenceStoreTest, ManyUnreadableValuesAreNamedUpToALimitThenCounted) {
    {
        PreferenceStore first(file_);
        first.setInt("Good", 1);
    }
    std::string sql = "BEGIN;";
    for (int i = 0; i < 30; ++i) {
        sql += "INSERT INTO prefs VALUES('Bad\n" + std::to_string(i) + "', 1.5, NULL);";
    }
    execSql(file_, sql + "INSERT INTO prefs VALUES(x'4b6579', 1, NULL); COMMIT;");
    Log::clear();

    PreferenceStore store(file_);
    EXPECT_EQ(store.getInt("Good"), 1);
    EXPECT_TRUE(store.has("Bad\n29"));
    EXPECT_EQ(Log::count(LogLevel::Warning), 10u);  // 8 named, the rest counted, the odd key
    EXPECT_TRUE(Log::contains("22 more values cannot be read"));
    EXPECT_TRUE(Log::contains("ignored 1 rows whose key is not a text"));
    // A key with a line break cannot start a line of its own in the log.
    EXPECT_TRUE(Log::contains("\"Bad\\x0a"));
    for (const Log::Line& line : Log::recent()) {
        EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
    }
    // An odd row also means the file is kept before the first save.
    store.setInt("Good", 2);
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(store.copiedAsidePath().empty());
}

TEST_F(PreferenceStoreTest, TextsAndKeysKeepEveryByteAfterANul) {
    const std::string key("Mis\0sions", 9);
    const std::string text(
        "01\0"
        "10\0",
        6);
    {
        PreferenceStore store(file_);
        store.setString(key, text);
        store.setString("Missions", text);
    }
    PreferenceStore store(file_);
    EXPECT_EQ(store.getString("Missions"), text);
    EXPECT_EQ(store.getString(key), text);
    EXPECT_FALSE(store.has("Mis"));
    // Reading it back whole means the next save does not cut it either.
    store.setInt("Other", 1);
    ASSERT_TRUE(store.flush());
    PreferenceStore again(file_);
    EXPECT_EQ(again.getString("Missions"), text);
}

TEST_F(PreferenceStoreTest, ACompanionThatIsAFolderIsNamedAndNothingIsTouched) {
    for (const char* suffix : {"-wal", "-shm"}) {
        SCOPED_TRACE(suffix);
        fs::remove_all(dir_);
        {
            PreferenceStore first(file_);
            first.setInt("Coin ammount", 300);
        }
        const fs::path companion = file_.string() + suffix;
        fs::create_directories(companion);
        writeBytes(companion / "keep.txt", "keep");
        const std::string original = readBytes(file_);
        Log::clear();

        PreferenceStore store(file_);
        EXPECT_FALSE(store.has("Coin ammount"));
        EXPECT_FALSE(store.readOnly());
        EXPECT_EQ(Log::count(LogLevel::Error), 1u);
        EXPECT_TRUE(Log::contains(companion.string() + " is a folder")) << lastLine();
        EXPECT_TRUE(Log::contains("runs without its saved progress")) << lastLine();
        store.setInt("Coin ammount", 0);  // what a first launch would write
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(readBytes(file_), original);
        EXPECT_EQ(readBytes(companion / "keep.txt"), "keep");
        EXPECT_TRUE(damagedNamesIn(dir_).empty());

        // Once the folder is gone the save is read, and its values win over the defaults.
        fs::remove_all(companion);
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(store.getInt("Coin ammount"), 300);
        EXPECT_GT(store.lateReadStamp(), 0u);
    }
}

// Root writes through any mode bits, so the read-only cases run in a child process as a user
// without root's rights. The body reports what it found wrong; an empty report passes.
std::string runAsPlayer(const std::function<std::string()>& body) {
    constexpr uid_t kNobody = 65534;
    int fds[2];
    if (::pipe(fds) != 0) {
        return "no pipe";
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string report;
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            report = "cannot drop root's rights";
        } else {
            report = body();
        }
        const ssize_t written = ::write(fds[1], report.data(), report.size());
        ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 3);
    }
    ::close(fds[1]);
    std::string report;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) {
        report.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        report += " (the child did not finish: status " + std::to_string(status) + ")";
    }
    return report;
}

void giveToPlayer(const fs::path& path) {
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0) << path;
    }
}

TEST_F(PreferenceStoreTest, AReadOnlyFolderShowsTheProgressAndSavesOnceItIsWritable) {
    struct Case {
        const char* name;
        bool logLeftOver;  // the last session's log still holds the newest values
        bool filesReadOnly;
    };
    const std::vector<Case> cases = {
        {"a cleanly closed save in a read-only folder", false, false},
        {"read-only files with a log left over, in a read-only folder", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::permissions(root_,
                        fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        {
            PreferenceStore first(file_);
            first.setInt("Coin ammount", 300);
            first.setString("Missions", "01");
        }
        sqlite3* held = nullptr;
        if (c.logLeftOver) {
            // A copy taken while another session has newer values only in its log.
            const fs::path live = root_ / "live";
            fs::create_directories(live);
            fs::copy_file(file_, live / "save.db");
            ASSERT_EQ(sqlite3_open((live / "save.db").c_str(), &held), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(held,
                                   "PRAGMA wal_autocheckpoint=0; UPDATE prefs SET int_value = "
                                   "350 WHERE key = 'Coin ammount'",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            for (const char* suffix : {"", "-wal", "-shm"}) {
                fs::copy_file(live / (std::string("save.db") + suffix), file_.string() + suffix,
                              fs::copy_options::overwrite_existing);
                giveToPlayer(file_.string() + suffix);
            }
        }
        giveToPlayer(dir_);
        giveToPlayer(file_);
        const fs::perms readable =
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
        const std::vector<fs::path> files = {file_, file_.string() + "-wal",
                                             file_.string() + "-shm"};
        for (const fs::path& f : files) {
            if (c.filesReadOnly && fs::exists(f)) {
                fs::permissions(f, readable);
            }
        }
        fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec |
                                  fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        const int expectedCoins = c.logLeftOver ? 350 : 300;
        const fs::path dir = dir_;
        const fs::path file = file_;

        const std::string report = runAsPlayer([&]() -> std::string {
            std::string wrong;
            Log::clear();
            PreferenceStore store(file);
            if (!store.readOnly()) {
                wrong += "not read-only; ";
            }
            if (store.getInt("Coin ammount") != expectedCoins) {
                wrong += "coins " + std::to_string(store.getInt("Coin ammount")) + "; ";
            }
            if (store.getString("Missions") != "01") {
                wrong += "missions lost; ";
            }
            if (!Log::contains("saving is off until it can be written; play goes on")) {
                wrong += "no clear message; ";
            }
            store.setInt("Coin ammount", expectedCoins + 5);
            if (store.flush()) {
                wrong += "a flush into a read-only folder succeeded; ";
            }
            if (!Log::contains("Saving is off until")) {
                wrong += "the failed save does not say saving is off; ";
            }
            fs::permissions(dir, fs::perms::owner_all);
            for (const fs::path& f : files) {
                std::error_code ec;
                fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write, ec);
            }
            if (!store.flush() || store.readOnly()) {
                wrong += "no save once the folder is writable; ";
            }
            PreferenceStore reopened(file);
            if (reopened.getInt("Coin ammount") != expectedCoins + 5 ||
                reopened.getString("Missions") != "01") {
                wrong += "the saved values did not arrive; ";
            }
            return wrong;
        });
        EXPECT_EQ(report, "");
        sqlite3_close(held);
        fs::permissions(dir_, fs::perms::owner_all);
    }
}

TEST_F(PreferenceStoreTest, TheFileIsInWalMode) {
    {
        PreferenceStore store(file_);
        store.setInt("Shield", 1);
        ASSERT_TRUE(store.flush());
        // The WAL log exists while the store holds the file open.
        EXPECT_TRUE(fs::exists(file_.string() + "-wal"));
    }
    // WAL mode is recorded in the file header: bytes 18 and 19 are 2 for WAL, 1 for rollback.
    const std::string header = readBytes(file_).substr(0, 20);
    EXPECT_EQ(header[18], 2);
    EXPECT_EQ(header[19], 2);
}

TEST_F(PreferenceStoreTest, DestroyingTheSharedStoreClearsIt) {
    auto store = std::make_unique<PreferenceStore>(file_);
    PreferenceStore::setShared(store.get());
    EXPECT_EQ(PreferenceStore::shared(), store.get());
    PreferenceStore other(root_ / "other.db");
    store.reset();
    EXPECT_EQ(PreferenceStore::shared(), nullptr);
    PreferenceStore::setShared(&other);
    EXPECT_EQ(PreferenceStore::shared(), &other);
}

class PreferenceStoreDefaultFileTest : public ::testing::Test {
  protected:
    void SetUp() override { saved_ = {read("XDG_DATA_HOME"), read("HOME")}; }
    void TearDown() override {
        restore("XDG_DATA_HOME", saved_[0]);
        restore("HOME", saved_[1]);
    }
    static std::optional<std::string> read(const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    std::array<std::optional<std::string>, 2> saved_;
};

TEST_F(PreferenceStoreDefaultFileTest, FollowsXdgDataHomeHomeAndDataDir) {
    struct Case {
        std::optional<std::string> xdg;
        std::string dataDir;
        fs::path expected;
    };
    const std::vector<Case> cases = {
        {"/data/xdg", "", "/data/xdg/deepdash/save.db"},
        {std::nullopt, "", "/home/diver/.local/share/deepdash/save.db"},
        {"", "", "/home/diver/.local/share/deepdash/save.db"},
        {"relative/xdg", "", "/home/diver/.local/share/deepdash/save.db"},
        {"/data/xdg", "/games/dd", "/games/dd/save.db"},
        {std::nullopt, "here", "here/save.db"},
    };
    ::setenv("HOME", "/home/diver", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("(unset)") + " | " + c.dataDir);
        restore("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(PreferenceStore::defaultFile(c.dataDir), c.expected);
    }
}

}  // namespace
}  // namespace dd
