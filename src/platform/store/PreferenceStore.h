// The persistent preference store: named 32-bit integers and texts kept in memory and written to
// one SQLite file in a single transaction at each flush. Owns the save file and its recovery.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/store/StoreFolderLock.h"

struct sqlite3;
struct sqlite3_stmt;

namespace dd {

// The file holds one table:
//
//   prefs(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT)
//
// and each row sets exactly one of the two value columns. The file runs in WAL mode with
// synchronous=FULL so that a flush that returned true survives a power cut, except while syncs
// are deferred (a run is going): then a flush reaches the system, which keeps it through a crash
// or a kill of the game, and the disk at the next sync.
//
// All keys are read into memory when the store opens; get/set never touch the disk, so the game
// may read and write keys from a running frame. Only flush() (and the destructor) writes, and it
// writes just the keys changed since the last successful flush. A save never waits for another
// program holding the file: it is tried again at the next flush (only the last one, at exit,
// waits a moment).
//
// The save file is the player's progress, so the store never deletes it. A damaged file has every
// value that still reads salvaged from it, is renamed aside, and a fresh file is written from
// what was saved. A file that reads but refuses every write is renamed aside the same way and
// written afresh from memory. A file that cannot be opened or written for any other reason is left
// alone and the store keeps working in memory, trying again at each flush. A file that can be read
// but not written (a read-only folder, a full disk) is read, and saving stays off until it can be
// written. A file that cannot be read at all (another user's) is never moved or replaced. A row
// whose value cannot be read keeps its key: the key exists, reads as the caller's default, and the
// file is copied aside before anything is written over it. While one store holds a file, a store
// of another process on the same file reads it and never writes it. Used from the main thread
// only.
class PreferenceStore {
  public:
    explicit PreferenceStore(std::filesystem::path file);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // True for a key whose row exists but holds no readable value, too.
    bool has(std::string_view key) const;
    // A key holding the other kind of value, or an unreadable one, reads as the default.
    int getInt(std::string_view key, int defaultValue = 0) const;
    std::string getString(std::string_view key, std::string_view defaultValue = "") const;
    // Setting a key replaces whatever kind of value it held. Setting the value it already holds
    // is not a change and costs the next flush nothing.
    void setInt(std::string_view key, int value);
    void setString(std::string_view key, std::string_view value);

    // Writes every changed key in one transaction. On failure nothing of it reaches the file, the
    // keys stay changed in memory, one error is logged and false is returned.
    bool flush();

    // While on, a flush commits without waiting for the disk (no fdatasync): what it wrote
    // survives the game crashing or being killed, and a power cut may take it back to the last
    // sync. Turning it off flushes and waits for the disk once for everything since.
    void deferSyncs(bool on);
    bool syncsDeferred() const { return deferSyncs_; }
    // Flushes and waits for the disk, deferred or not. True once everything saved is on it.
    bool sync();

    const std::filesystem::path& file() const { return file_; }
    bool damagedFileMovedAside() const { return movedAside_; }
    // Empty unless a damaged file was moved aside.
    const std::filesystem::path& movedAsidePath() const { return movedAsidePath_; }
    // Empty unless a file with unreadable values was copied aside before a save wrote over it.
    const std::filesystem::path& copiedAsidePath() const { return copiedAsidePath_; }
    // The file's progress was read, but the file or its folder cannot be written: saving is off
    // until a flush finds it writable.
    bool readOnly() const { return readOnly_; }
    // Another copy of the game held the file when this store opened: its progress was read, and
    // this store saves nothing for as long as it lives.
    bool heldByAnotherGame() const { return heldElsewhere_; }
    // The file exists but cannot be read (another user's, no permission): it is left as it is,
    // never moved aside or written over.
    bool fileUnreadable() const { return unreadable_; }
    // How many values a damaged file still gave before it was moved aside.
    int salvagedValues() const { return salvaged_; }

    // Every key with a readable value, as it stands in memory.
    struct Value {
        bool isText = false;
        std::int32_t number = 0;
        std::string text;
        bool operator==(const Value&) const = default;
    };
    std::map<std::string, Value, std::less<>> values() const;
    // Called after every successful commit, `durable` when it is on the disk (not deferred):
    // tests follow what each save promised. One observer for the process; null stops it.
    using SaveObserver = void (*)(void* context, const PreferenceStore& store, bool durable);
    static void observeSaves(SaveObserver observer, void* context);

    // When the file could not be read at start and is read later, at a flush, its saved values
    // replace whatever was set meanwhile (that was based on defaults, not on the save). Whoever
    // holds values taken from the store before then must reload them. lateReadStamp() is 0 until
    // that happens, then a number from a process-wide count: a holder that remembers
    // latestStamp() when it reads knows the store was read anew since when the stamp is greater.
    std::uint64_t lateReadStamp() const { return lateReadStamp_; }
    static std::uint64_t latestStamp();

    // $XDG_DATA_HOME/deepdash/save.db, or ~/.local/share/deepdash/save.db when XDG_DATA_HOME is
    // unset, empty or relative; a non-empty dataDir gives dataDir/save.db.
    static std::filesystem::path defaultFile(const std::string& dataDir = "");

    // "<file>.damaged-<stamp>", or with "-2", "-3"... appended when that name, or its -wal or -shm
    // companion, already exists. Public so that tests can check the naming without a clock.
    static std::filesystem::path asideName(const std::filesystem::path& file,
                                           std::string_view stamp);

    // The store the saved-data record reads and writes. Destroying that store clears it.
    static PreferenceStore* shared();
    static void setShared(PreferenceStore* store);

  private:
    struct Entry {
        bool isText = false;
        std::int32_t number = 0;
        std::string text;
        bool changed = false;   // not yet written to the file
        std::string problem;    // why the row's value cannot be read; empty for a readable one
        bool fromFile = false;  // as read from the file, not set by this session since
    };
    enum class OpenResult { Ok, Damaged, Failed };
    // How a write went: Busy and Failed may pass; Refused is the file turning writes down
    // (damage SQLite finds only when writing, a trigger, a header that forbids writing).
    // Misread: a value written did not read back as written (the file sends writes astray).
    enum class WriteResult { Ok, Busy, Refused, Misread, Failed };

    // Opens the file and merges its keys into memory; on failure `error` says why.
    bool open(std::string& error);
    OpenResult tryOpen(std::string& error);
    // Reads the keys of a file that cannot be opened for writing.
    bool readOnlyLoad();
    OpenResult loadRows(std::string& error);
    // Takes a row into memory; the file's value wins over one set before the file was read.
    void takeRow(std::string key, Entry loaded, bool& taken, bool& overridden);
    // Reads every value a damaged file still gives, by each route SQLite has to its rows, into
    // memory; returns how many were taken.
    int salvage();
    // Renames the file and its companions aside; the caller says why in the log.
    bool moveAside(std::string& error);
    bool copyAside(std::string& error);
    // A file that reads but takes no write: moved aside and written afresh from memory.
    bool startFresh(const std::string& reason, std::string& error);
    // A saved value of one kind is about to be replaced by the other kind.
    void keepBeforeKindChange(std::string_view key, const Entry& entry);
    // The statements of a save, prepared once per open file.
    bool prepareWrites(std::string& error);
    // The open file's sync mode: deferred or on the disk at each commit.
    bool applySyncMode();
    WriteResult writeChanged(std::string& error);
    // Whether the key's row, found past the index, holds the entry's value (inside a write).
    bool readsBack(const std::string& key, const Entry& entry);
    // Waits for the disk to hold what deferred commits wrote.
    bool syncLog(std::string& error);
    void notifySaved(bool durable) const;
    void close();
    void markAllChanged();

    std::filesystem::path file_;
    std::filesystem::path movedAsidePath_;
    std::filesystem::path copiedAsidePath_;
    bool movedAside_ = false;
    bool fileRead_ = false;  // the file's keys have been read into memory once
    bool starting_ = true;   // the constructor's open is under way
    bool readOnly_ = false;
    bool heldElsewhere_ = false;
    bool unreadable_ = false;
    bool deferSyncs_ = false;
    bool unsynced_ = false;      // a deferred commit is not yet known to be on the disk
    bool busyReported_ = false;  // the current run of failed saves on a locked file was logged
    int busyWaitMs_ = 0;         // how long a save waits for another program's lock
    int salvaged_ = 0;
    int refusals_ = 0;                // saves in a row the file turned down
    bool copyBeforeWriting_ = false;  // the file holds unreadable values not yet copied aside
    int lastOpenCode_ = 0;            // the SQLite result code of the last failed open
    std::uint64_t lateReadStamp_ = 0;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* readBack_ = nullptr;
    std::map<std::string, Entry, std::less<>> entries_;
    StoreFolderLock lock_;
};

}  // namespace dd
