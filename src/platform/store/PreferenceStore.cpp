// The preference store's keys in memory and the save: what a flush writes, how a failed one is
// retried, and when the disk is waited for. Opening the file is in StoreOpening.cpp, salvaging a
// damaged one in StoreSalvage.cpp, keeping files aside in StoreAside.cpp, the statements of a
// save in StoreWriting.cpp, SQLite's memory in SqliteMemory.cpp.
#include "platform/store/PreferenceStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "platform/Log.h"
#include "platform/store/SqliteMemory.h"
#include "platform/store/StoreSqlite.h"

namespace dd {
namespace {

PreferenceStore* gShared = nullptr;
PreferenceStore::SaveObserver gObserver = nullptr;
void* gObserverContext = nullptr;

// The last save, at exit, may wait this long for another program's lock: nothing is drawn any
// more and the game would otherwise leave without its last changes.
constexpr int kExitWaitMs = 2000;

// A file that refused this many saves in a row, each time opened and checked anew, is moved
// aside and written afresh from memory.
constexpr int kRefusalsBeforeFresh = 2;

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
    useSqliteMemoryPool();
    std::string error;
    if (file_.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(file_.parent_path(), ec);
    }
    std::string lockError;
    if (lock_.take(file_, lockError) == StoreFolderLock::State::HeldElsewhere) {
        heldElsewhere_ = true;
        readOnlyLoad();
        Log::error(
            "Another copy of the game is using the saved game %s: this one shows that progress "
            "but saves nothing; start it again once the other has quit (%s)",
            file_.c_str(), lockError.c_str());
        starting_ = false;
        return;
    }
    if (!open(error)) {
        if (unreadable_) {
            Log::error(
                "Saved progress %s cannot be read; it is left as it is, and the game runs "
                "without it and saves nothing over it (%s)",
                file_.c_str(), error.c_str());
        } else if (readOnly_) {
            // The reasons go last: a long one may be cut at the end of the log line.
            Log::error(
                "Saved progress %s was read, but saving is off until it can be written; play "
                "goes on (%s)",
                file_.c_str(), error.c_str());
        } else {
            Log::error(
                "Could not open preferences %s; the game runs without its saved progress and "
                "keeps changes in memory until a save works (%s)",
                file_.c_str(), error.c_str());
        }
    }
    starting_ = false;
}

PreferenceStore::~PreferenceStore() {
    // Nothing is drawn any more: the last save may wait for a lock, and for the disk.
    busyWaitMs_ = kExitWaitMs;
    if (db_ != nullptr) {
        sqlite3_busy_timeout(db_, busyWaitMs_);
    }
    sync();
    close();
    if (gShared == this) {
        gShared = nullptr;
    }
}

bool PreferenceStore::has(std::string_view key) const {
    return entries_.find(key) != entries_.end();
}

int PreferenceStore::getInt(std::string_view key, int defaultValue) const {
    const auto it = entries_.find(key);
    return it != entries_.end() && !it->second.isText && it->second.problem.empty()
               ? it->second.number
               : defaultValue;
}

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
    const auto it = entries_.find(key);
    return it != entries_.end() && it->second.isText && it->second.problem.empty()
               ? it->second.text
               : std::string(defaultValue);
}

void PreferenceStore::setInt(std::string_view key, int value) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) {
        entries_.emplace(std::string(key), Entry{false, value, {}, true, {}});
        return;
    }
    Entry& entry = it->second;
    if (entry.isText || entry.number != value || !entry.problem.empty()) {
        if (entry.isText) {
            keepBeforeKindChange(key, entry);
        }
        entry.fromFile = false;
        entry.isText = false;
        entry.number = value;
        entry.text.clear();
        entry.problem.clear();
        entry.changed = true;
    }
}

void PreferenceStore::setString(std::string_view key, std::string_view value) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) {
        entries_.emplace(std::string(key), Entry{true, 0, std::string(value), true, {}});
        return;
    }
    Entry& entry = it->second;
    if (!entry.isText || entry.text != value || !entry.problem.empty()) {
        if (!entry.isText) {
            keepBeforeKindChange(key, entry);
        }
        entry.fromFile = false;
        entry.isText = true;
        entry.number = 0;
        entry.text.assign(value);
        entry.problem.clear();
        entry.changed = true;
    }
}

std::map<std::string, PreferenceStore::Value, std::less<>> PreferenceStore::values() const {
    std::map<std::string, Value, std::less<>> out;
    for (const auto& [key, entry] : entries_) {
        if (entry.problem.empty()) {
            out.emplace(key, Value{entry.isText, entry.isText ? 0 : entry.number, entry.text});
        }
    }
    return out;
}

void PreferenceStore::observeSaves(SaveObserver observer, void* context) {
    gObserver = observer;
    gObserverContext = context;
}

void PreferenceStore::notifySaved(bool durable) const {
    if (gObserver != nullptr) {
        gObserver(gObserverContext, *this, durable);
    }
}

void PreferenceStore::deferSyncs(bool on) {
    if (on == deferSyncs_) {
        return;
    }
    deferSyncs_ = on;
    if (db_ != nullptr && !applySyncMode()) {
        // The handle is in doubt; the next flush opens the file anew in the mode asked for.
        close();
    }
    if (!on) {
        flush();
    }
}

bool PreferenceStore::sync() {
    if (!deferSyncs_) {
        return flush();
    }
    deferSyncs(false);
    const bool ok = !unsynced_ && std::none_of(entries_.begin(), entries_.end(),
                                               [](const auto& kv) { return kv.second.changed; });
    deferSyncs(true);
    return ok;
}

bool PreferenceStore::flush() {
    if (heldElsewhere_) {
        return false;  // said once at start: this copy of the game saves nothing
    }
    const bool anyChanged = std::any_of(entries_.begin(), entries_.end(),
                                        [](const auto& kv) { return kv.second.changed; });
    if (!anyChanged) {
        if (deferSyncs_ || !unsynced_ || db_ == nullptr) {
            return true;
        }
        // Saved while syncs were deferred: on the disk now.
        std::string error;
        if (!syncLog(error)) {
            Log::error("Could not get the saves of %s onto the disk: %s; trying again later",
                       file_.c_str(), error.c_str());
            return false;
        }
        notifySaved(true);
        return true;
    }
    if (db_ != nullptr) {
        // Writing through a handle whose file was deleted or replaced would "succeed" into an
        // unlinked inode and lose the save, so start over on whatever is at the path now.
        int moved = 0;
        if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
            moved != 0) {
            Log::warning("Preferences %s were moved or removed while open; writing them anew",
                         file_.c_str());
            close();
            markAllChanged();
        }
    }
    std::string error;
    if (db_ == nullptr && !open(error)) {
        if (unreadable_) {
            // Said at start; the file is still not the game's to read.
            return false;
        }
        if (readOnly_) {
            Log::error("Saving is off until %s can be written; progress is kept in memory (%s)",
                       file_.c_str(), error.c_str());
        } else {
            Log::error("Could not save preferences to %s: %s; they are kept for the next save",
                       file_.c_str(), error.c_str());
        }
        return false;
    }
    readOnly_ = false;
    // Unreadable values may be overwritten now; the file as it was is kept first.
    if (copyBeforeWriting_ && !copyAside(error)) {
        Log::error("Did not save preferences to %s: %s; they are kept for the next save",
                   file_.c_str(), error.c_str());
        return false;
    }
    WriteResult result = writeChanged(error);
    if (result == WriteResult::Misread ||
        (result == WriteResult::Refused && ++refusals_ >= kRefusalsBeforeFresh)) {
        // The file reads but takes no save, opened and checked anew each time: whatever is in
        // it is in memory too, so it is kept aside and its values go into a fresh file.
        std::string freshError;
        if (startFresh(error, freshError)) {
            result = writeChanged(error);
        } else {
            error = freshError;
        }
    }
    switch (result) {
        case WriteResult::Ok:
            busyReported_ = false;
            refusals_ = 0;
            notifySaved(!deferSyncs_);
            return true;
        case WriteResult::Busy:
            // Another program holds the file: no waiting inside a frame, the keys go with the
            // next save. Said once for each stretch of saves that find it locked.
            if (!busyReported_) {
                busyReported_ = true;
                Log::warning(
                    "Preferences %s are locked by another program; the save waits for the next "
                    "one (%s)",
                    file_.c_str(), error.c_str());
            }
            return false;
        case WriteResult::Refused:
        case WriteResult::Misread:
        case WriteResult::Failed:
            break;
    }
    Log::error("Could not save preferences to %s: %s; they are kept for the next save",
               file_.c_str(), error.c_str());
    // Reopening at the next flush re-checks the file from scratch.
    close();
    return false;
}

std::filesystem::path PreferenceStore::defaultFile(const std::string& dataDir) {
    if (!dataDir.empty()) {
        return std::filesystem::path(dataDir) / "save.db";
    }
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && *xdg != '\0' && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / "deepdash" / "save.db";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "deepdash" / "save.db";
    }
    Log::warning("Neither XDG_DATA_HOME nor HOME is set; saving in ./deepdash");
    return std::filesystem::path("deepdash") / "save.db";
}

PreferenceStore* PreferenceStore::shared() {
    return gShared;
}
void PreferenceStore::setShared(PreferenceStore* store) {
    gShared = store;
}

}  // namespace dd
