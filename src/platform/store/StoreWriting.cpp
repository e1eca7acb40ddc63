// The write path of the preference store: the statements of a save, prepared once per open file;
// one transaction per flush; how long a commit waits for the disk; and telling a file that turns
// writes down from a save that may pass.
#include <sqlite3.h>

#include <cassert>
#include <string>
#include <string_view>

#include "platform/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreSqlite.h"

namespace dd {

using store::sqliteError;

namespace {

constexpr const char* kUpsert =
    "INSERT INTO prefs(key, int_value, text_value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET int_value = excluded.int_value, "
    "text_value = excluded.text_value";

// A row by its stored key, past the key index: what a later launch reads for it.
constexpr const char* kReadBack =
    "SELECT int_value, text_value FROM prefs NOT INDEXED WHERE key = ?1";

// While a run is going a commit goes to the log without waiting for the disk, and the log is not
// copied back into the file (that waits for the disk too); both happen at the next sync.
constexpr const char* kDeferredMode = "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0";
constexpr const char* kDurableMode = "PRAGMA synchronous=FULL; PRAGMA wal_autocheckpoint=1000";

}  // namespace

bool PreferenceStore::prepareWrites(std::string& error) {
    const auto prepare = [&](const char* sql, sqlite3_stmt*& stmt) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) ==
               SQLITE_OK;
    };
    if (prepare("BEGIN IMMEDIATE", begin_) && prepare("COMMIT", commit_) &&
        prepare("ROLLBACK", rollback_) && prepare(kUpsert, upsert_) &&
        prepare(kReadBack, readBack_)) {
        return true;
    }
    error = sqliteError(db_);
    return false;
}

bool PreferenceStore::applySyncMode() {
    assert(db_ != nullptr);
    return sqlite3_exec(db_, deferSyncs_ ? kDeferredMode : kDurableMode, nullptr, nullptr,
                        nullptr) == SQLITE_OK;
}

PreferenceStore::WriteResult PreferenceStore::writeChanged(std::string& error) {
    assert(db_ != nullptr && upsert_ != nullptr);
    // The statements were prepared when the file was opened, so that a save in the middle of a
    // run parses nothing; each is reset after its step, ready for the next save.
    const auto run = [](sqlite3_stmt* stmt) {
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE;
    };
    bool ok = run(begin_);
    for (auto it = entries_.begin(); ok && it != entries_.end(); ++it) {
        const Entry& entry = it->second;
        if (!entry.changed) {
            continue;
        }
        sqlite3_bind_text(upsert_, 1, it->first.data(), static_cast<int>(it->first.size()),
                          SQLITE_STATIC);
        if (entry.isText) {
            sqlite3_bind_null(upsert_, 2);
            sqlite3_bind_text(upsert_, 3, entry.text.data(), static_cast<int>(entry.text.size()),
                              SQLITE_STATIC);
        } else {
            sqlite3_bind_int(upsert_, 2, entry.number);
            sqlite3_bind_null(upsert_, 3);
        }
        ok = run(upsert_);
    }
    // The bound texts belong to the entries: none is left bound to a key that may go.
    sqlite3_clear_bindings(upsert_);
    // Each value is read back as the next launch will read it, before the save counts: a row
    // whose stored key was damaged while the key index still names it takes the write meant
    // for the key, and the key would read as missing.
    const char* misread = nullptr;
    for (auto it = entries_.begin(); ok && misread == nullptr && it != entries_.end(); ++it) {
        if (it->second.changed && !readsBack(it->first, it->second)) {
            misread = it->first.c_str();
        }
    }
    if (misread != nullptr) {
        error = std::string("the value of \"") + LogName(misread).c_str() +
                "\" did not read back as it was written";
        run(rollback_);
        return WriteResult::Misread;
    }
    ok = ok && run(commit_);
    if (!ok) {
        const int rc = sqlite3_extended_errcode(db_);
        error = sqliteError(db_);
        if (sqlite3_get_autocommit(db_) == 0) {
            run(rollback_);
        }
        switch (rc & 0xff) {
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
                return WriteResult::Busy;
            // The file itself turns the write down: damage found only by writing, a trigger or a
            // constraint someone added, a header that marks the file unwritable, a table changed
            // under the game.
            case SQLITE_CORRUPT:
            case SQLITE_NOTADB:
            case SQLITE_CONSTRAINT:
            case SQLITE_MISMATCH:
            case SQLITE_ERROR:
            case SQLITE_FORMAT:
                return WriteResult::Refused;
            case SQLITE_READONLY:
                // Only a plain refusal: a moved file or a folder that cannot be written is not
                // the file's doing.
                return rc == SQLITE_READONLY ? WriteResult::Refused : WriteResult::Failed;
            default:
                return WriteResult::Failed;  // a full disk, a failing one: it may pass
        }
    }
    for (auto& kv : entries_) {
        kv.second.changed = false;
    }
    unsynced_ = deferSyncs_;
    return WriteResult::Ok;
}

bool PreferenceStore::readsBack(const std::string& key, const Entry& entry) {
    sqlite3_bind_text(readBack_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    bool same = false;
    if (sqlite3_step(readBack_) == SQLITE_ROW) {
        if (entry.isText) {
            const auto* chars = static_cast<const char*>(sqlite3_column_blob(readBack_, 1));
            const auto bytes = static_cast<std::size_t>(sqlite3_column_bytes(readBack_, 1));
            same = sqlite3_column_type(readBack_, 0) == SQLITE_NULL &&
                   sqlite3_column_type(readBack_, 1) == SQLITE_TEXT &&
                   std::string_view(chars != nullptr ? chars : "", bytes) == entry.text;
        } else {
            same = sqlite3_column_type(readBack_, 0) == SQLITE_INTEGER &&
                   sqlite3_column_type(readBack_, 1) == SQLITE_NULL &&
                   sqlite3_column_int64(readBack_, 0) == entry.number;
        }
        // A second row of the same key is the file's damage too.
        same = same && sqlite3_step(readBack_) == SQLITE_DONE;
    }
    sqlite3_reset(readBack_);
    sqlite3_clear_bindings(readBack_);
    return same;
}

bool PreferenceStore::syncLog(std::string& error) {
    assert(db_ != nullptr);
    // The log holds every commit made without waiting; one sync of it puts them all on the disk.
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK ||
        log == nullptr || log->pMethods == nullptr) {
        unsynced_ = false;  // no log is open: nothing was written through this handle
        return true;
    }
    const int rc = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
    if (rc != SQLITE_OK) {
        error = std::string("syncing the log failed: ") + sqlite3_errstr(rc);
        return false;
    }
    unsynced_ = false;
    return true;
}

bool PreferenceStore::startFresh(const std::string& reason, std::string& error) {
    close();
    if (!moveAside(error)) {
        return false;
    }
    // The reason goes last: a long one may be cut at the end of the log line, the paths may not.
    Log::error(
        "Preferences %s take no more saves; moved them to %s and wrote a fresh file from the "
        "values the game holds (%s)",
        file_.c_str(), movedAsidePath_.c_str(), reason.c_str());
    markAllChanged();
    if (tryOpen(error) != OpenResult::Ok) {
        close();
        return false;
    }
    return true;
}

void PreferenceStore::close() {
    if (db_ != nullptr && unsynced_) {
        std::string error;
        syncLog(error);  // closing copies the log back too; this keeps the order plain
    }
    for (sqlite3_stmt** stmt : {&begin_, &commit_, &rollback_, &upsert_, &readBack_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_ != nullptr) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    unsynced_ = false;
}

void PreferenceStore::markAllChanged() {
    for (auto& kv : entries_) {
        kv.second.changed = true;
    }
}

}  // namespace dd
