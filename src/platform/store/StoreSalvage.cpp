// Salvaging a damaged save before it is moved aside: every value that still reads, by each route
// SQLite has to the rows, goes into memory and from there into the fresh file.
#include <sqlite3.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreSqlite.h"

namespace dd {

using store::columnText;
using store::Statement;

namespace {

// Salvaged names that differ from their rows are named one by one up to this many.
constexpr int kNamedRenames = 8;

std::string quotedName(const std::string& name) {
    std::string quoted = "\"";
    for (const char c : name) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

}  // namespace

int PreferenceStore::salvage() {
    if (db_ == nullptr) {
        return 0;  // not a SQLite file at all: nothing in it SQLite can read
    }
    int salvaged = 0;
    std::set<std::string, std::less<>> found;
    const auto take = [&](std::string key, sqlite3_stmt* row) {
        Entry loaded;
        loaded.fromFile = true;
        loaded.problem = store::rowProblem(row);
        if (loaded.problem.empty()) {
            if (sqlite3_column_type(row, 1) == SQLITE_INTEGER) {
                loaded.number = static_cast<std::int32_t>(sqlite3_column_int64(row, 1));
            } else {
                loaded.isText = true;
                loaded.text = columnText(row, 2);
            }
        }
        const bool readable = loaded.problem.empty();
        found.insert(key);
        bool taken = false;
        bool overridden = false;
        takeRow(std::move(key), std::move(loaded), taken, overridden);
        if (taken && readable) {
            ++salvaged;
        }
    };

    // The rows as the table holds them, past the key index (which may be what is damaged) and
    // past any column the game does not know. A fault part way keeps the rows before it.
    {
        Statement rows;
        if (sqlite3_prepare_v2(db_, "SELECT key, int_value, text_value FROM prefs NOT INDEXED", -1,
                               &rows.stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(rows.stmt) == SQLITE_ROW) {
                if (sqlite3_column_type(rows.stmt, 0) == SQLITE_TEXT) {
                    take(columnText(rows.stmt, 0), rows.stmt);
                }
            }
        }
    }

    // Each index on the table lists every key with its row number: a row the scan above could
    // not reach is read by its number, and a row whose stored key was damaged while its index
    // entry kept the name is saved under that name too.
    std::vector<std::string> indexes;
    {
        Statement list;
        if (sqlite3_prepare_v2(db_,
                               "SELECT name FROM sqlite_master WHERE type = 'index' AND "
                               "tbl_name = 'prefs'",
                               -1, &list.stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(list.stmt) == SQLITE_ROW) {
                indexes.push_back(columnText(list.stmt, 0));
            }
        }
    }
    Statement byNumber;
    if (!indexes.empty() &&
        sqlite3_prepare_v2(db_,
                           "SELECT key, int_value, text_value FROM prefs NOT INDEXED WHERE "
                           "rowid = ?1",
                           -1, &byNumber.stmt, nullptr) != SQLITE_OK) {
        indexes.clear();
    }
    int renamed = 0;
    for (const std::string& index : indexes) {
        std::vector<std::pair<std::string, sqlite3_int64>> listed;
        {
            Statement keys;
            const std::string sql = "SELECT key, rowid FROM prefs INDEXED BY " + quotedName(index) +
                                    " WHERE key IS NOT NULL ORDER BY key";
            if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &keys.stmt, nullptr) != SQLITE_OK) {
                continue;
            }
            while (sqlite3_step(keys.stmt) == SQLITE_ROW) {
                if (sqlite3_column_type(keys.stmt, 0) == SQLITE_TEXT) {
                    listed.emplace_back(columnText(keys.stmt, 0),
                                        sqlite3_column_int64(keys.stmt, 1));
                }
            }
        }
        for (auto& [key, rowid] : listed) {
            if (found.count(key) != 0) {
                continue;
            }
            sqlite3_reset(byNumber.stmt);
            sqlite3_bind_int64(byNumber.stmt, 1, rowid);
            if (sqlite3_step(byNumber.stmt) != SQLITE_ROW) {
                continue;
            }
            const std::string rowKey = columnText(byNumber.stmt, 0);
            if (rowKey != key && renamed++ < kNamedRenames) {
                Log::warning(
                    "Saved value \"%s\" was found through the key index; its row names it \"%s\"",
                    LogName(key).c_str(), LogName(rowKey).c_str());
            }
            take(std::move(key), byNumber.stmt);
        }
    }
    sqlite3_reset(byNumber.stmt);
    return salvaged;
}

}  // namespace dd
