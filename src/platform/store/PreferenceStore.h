// The persistent preference store: named 32-bit integers and texts kept in memory and written to
// one SQLite file in a single transaction at each flush. Owns the save file and its recovery.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace dd {

// The file holds one table:
//
//   prefs(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT)
//
// and each row sets exactly one of the two value columns. The file runs in WAL mode with
// synchronous=FULL so that a flush that returned true survives a power cut.
//
// All keys are read into memory when the store opens; get/set never touch the disk, so the game
// may read and write keys from a running frame. Only flush() (and the destructor) writes, and it
// writes just the keys changed since the last successful flush.
//
// The save file is the player's progress, so the store never deletes it: a file that is not a
// valid store is renamed aside and the game starts from defaults; a file that cannot be opened or
// written for any other reason is left alone and the store keeps working in memory, trying again
// at each flush. A file that can be read but not written (a read-only folder) is read, and saving
// stays off until it can be written. A row whose value cannot be read keeps its key: the key
// exists, reads as the caller's default, and the file is copied aside before anything is written
// over it. Used from the main thread only.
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

    const std::filesystem::path& file() const { return file_; }
    bool damagedFileMovedAside() const { return movedAside_; }
    // Empty unless a damaged file was moved aside.
    const std::filesystem::path& movedAsidePath() const { return movedAsidePath_; }
    // Empty unless a file with unreadable values was copied aside before a save wrote over it.
    const std::filesystem::path& copiedAsidePath() const { return copiedAsidePath_; }
    // The file's progress was read, but the file or its folder cannot be written: saving is off
    // until a flush finds it writable.
    bool readOnly() const { return readOnly_; }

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

    // Opens the file and merges its keys into memory; on failure `error` says why.
    bool open(std::string& error);
    OpenResult tryOpen(std::string& error);
    // Reads the keys of a file that cannot be opened for writing.
    bool readOnlyLoad();
    OpenResult loadRows(std::string& error);
    bool moveAside(const std::string& reason, std::string& error);
    bool copyAside(std::string& error);
    // A saved value of one kind is about to be replaced by the other kind.
    void keepBeforeKindChange(std::string_view key, const Entry& entry);
    // The statements of a save, prepared once per open file.
    bool prepareWrites(std::string& error);
    bool writeChanged(std::string& error);
    void close();
    void markAllChanged();

    std::filesystem::path file_;
    std::filesystem::path movedAsidePath_;
    std::filesystem::path copiedAsidePath_;
    bool movedAside_ = false;
    bool fileRead_ = false;  // the file's keys have been read into memory once
    bool starting_ = true;   // the constructor's open is under way
    bool readOnly_ = false;
    bool copyBeforeWriting_ = false;  // the file holds unreadable values not yet copied aside
    int lastOpenCode_ = 0;            // the SQLite result code of the last failed open
    std::uint64_t lateReadStamp_ = 0;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace dd
