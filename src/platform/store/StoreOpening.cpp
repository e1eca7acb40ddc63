// Opening the save file: checking that it is a save and reading its keys into memory, reading a
// file that cannot be written, and what happens to a damaged one (salvaged, then kept aside).
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreSqlite.h"

namespace dd {

using store::columnText;
using store::isDamage;
using store::kCompanions;
using store::sqliteError;
using store::Statement;
using store::withSuffix;

namespace {

std::uint64_t gLateReads = 0;

// Unreadable values are named one by one up to this many, then counted.
constexpr int kNamedProblems = 8;

// Errors of an open after which the file may still be read: the file or its folder cannot be
// written, or the disk is full or failing.
bool mayStillRead(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
           primary == SQLITE_AUTH || primary == SQLITE_FULL || primary == SQLITE_IOERR;
}

// An SQLite URI for a file name, with the characters a URI gives a meaning escaped.
std::string fileUri(const std::filesystem::path& file, const char* query) {
    std::string uri = "file:";
    for (const char c : file.string()) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri + "?" + query;
}

enum class Header { Sqlite, NotSqlite, Unreadable };

// Bytes that are not SQLite at all are recognised before SQLite sees them, so that nothing ever
// writes into a file we are about to move aside. A file this process may not read is not damaged:
// it is someone else's, or its permissions are wrong, and it is left alone.
Header readHeader(const std::filesystem::path& file, std::string& why) {
    static constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with its terminator
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return Header::Unreadable;
    }
    char header[sizeof kMagic] = {};
    std::size_t got = 0;
    while (got < sizeof header) {
        const ssize_t n = ::read(fd, header + got, sizeof header - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            why = std::strerror(errno);
            ::close(fd);
            return Header::Unreadable;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return got == sizeof header && std::memcmp(header, kMagic, sizeof kMagic) == 0
               ? Header::Sqlite
               : Header::NotSqlite;
}

// One byte of the file's header, or -1.
int headerByte(const std::filesystem::path& file, int offset) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    unsigned char byte = 0;
    const ssize_t n = ::pread(fd, &byte, 1, offset);
    ::close(fd);
    return n == 1 ? byte : -1;
}

// Whether this process may write the file and make files beside it.
bool writableHere(const std::filesystem::path& file) {
    const std::filesystem::path dir =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    return ::access(file.c_str(), W_OK) == 0 && ::access(dir.c_str(), W_OK) == 0;
}

}  // namespace

namespace store {

std::string rowProblem(sqlite3_stmt* rows) {
    const int intType = sqlite3_column_type(rows, 1);
    const int textType = sqlite3_column_type(rows, 2);
    const auto kind = [](sqlite3_stmt* stmt, int column, int type) -> std::string {
        switch (type) {
            case SQLITE_INTEGER:
                return "a whole number";
            case SQLITE_FLOAT: {
                char number[32];
                std::snprintf(number, sizeof number, "%g", sqlite3_column_double(stmt, column));
                return std::string("a real number (") + number + ")";
            }
            case SQLITE_TEXT:
                return "a text";
            case SQLITE_BLOB:
                return "a blob of " + std::to_string(sqlite3_column_bytes(stmt, column)) + " bytes";
            default:
                return "nothing";
        }
    };
    if (intType == SQLITE_INTEGER && textType == SQLITE_NULL) {
        const sqlite3_int64 number = sqlite3_column_int64(rows, 1);
        if (number < std::numeric_limits<std::int32_t>::min() ||
            number > std::numeric_limits<std::int32_t>::max()) {
            return "the number " + std::to_string(number) + " does not fit in 32 bits";
        }
        return {};
    }
    if (intType == SQLITE_NULL && textType == SQLITE_TEXT) {
        return {};
    }
    if (intType == SQLITE_NULL && textType == SQLITE_NULL) {
        return "the row holds no value";
    }
    if (intType != SQLITE_NULL && textType != SQLITE_NULL) {
        return "the row holds both a number and a text";
    }
    if (intType != SQLITE_NULL) {
        return "the number column holds " + kind(rows, 1, intType);
    }
    return "the text column holds " + kind(rows, 2, textType);
}

}  // namespace store

std::uint64_t PreferenceStore::latestStamp() {
    return gLateReads;
}

bool PreferenceStore::open(std::string& error) {
    assert(db_ == nullptr);
    if (!lock_.held()) {
        // Not taken at start (the folder was not there or not writable): taken before the first
        // write, and if another copy of the game has it by now, this one never writes.
        std::string lockError;
        if (lock_.take(file_, lockError) == StoreFolderLock::State::HeldElsewhere) {
            heldElsewhere_ = true;
            error = lockError + "; this copy of the game saves nothing from now on";
            return false;
        }
    }
    const bool readBefore = fileRead_;
    lastOpenCode_ = SQLITE_OK;
    const OpenResult result = tryOpen(error);
    if (result == OpenResult::Ok) {
        return true;
    }
    if (lastOpenCode_ == SQLITE_OK && db_ != nullptr) {
        lastOpenCode_ = sqlite3_extended_errcode(db_);
    }
    if (result == OpenResult::Failed) {
        close();
        // Progress that can be read but not written is still the player's: show it, and save
        // nothing until the file can be written.
        if (!readBefore && !unreadable_ && mayStillRead(lastOpenCode_)) {
            readOnlyLoad();
        }
        if (!readBefore && fileRead_) {
            readOnly_ = true;
        }
        return false;
    }
    // What a damaged file still gives is taken before it goes aside and starts the fresh file.
    const int salvaged = salvage();
    close();
    const std::string reason = error;
    if (!moveAside(error)) {
        error = reason + ", and " + error;
        return false;
    }
    salvaged_ += salvaged;
    // The reason goes last: a long one may be cut at the end of the log line, the paths may not.
    if (salvaged > 0) {
        Log::error(
            "Preferences %s were damaged; moved them to %s and saved %d values that still read "
            "into a fresh file (%s)",
            file_.c_str(), movedAsidePath_.c_str(), salvaged, reason.c_str());
    } else {
        Log::error("Preferences %s were damaged; moved them to %s and starting from defaults (%s)",
                   file_.c_str(), movedAsidePath_.c_str(), reason.c_str());
    }
    // Whatever is in memory now exists nowhere on disk.
    markAllChanged();
    if (tryOpen(error) != OpenResult::Ok) {
        close();
        return false;
    }
    return true;
}

PreferenceStore::OpenResult PreferenceStore::tryOpen(std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (file_.has_parent_path()) {
        fs::create_directories(file_.parent_path(), ec);
        if (ec) {
            error = "cannot create folder " + file_.parent_path().string() + ": " + ec.message();
            return OpenResult::Failed;
        }
    }
    const fs::file_status status = fs::status(file_, ec);
    unreadable_ = false;
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status)) {
            error = "the save path is not a regular file";
            return OpenResult::Failed;
        }
        std::string why;
        const Header header = readHeader(file_, why);
        if (header == Header::Unreadable) {
            unreadable_ = true;
            lastOpenCode_ = SQLITE_PERM;
            error = "the file cannot be read: " + why;
            return OpenResult::Failed;
        }
        if (header == Header::NotSqlite && fs::file_size(file_, ec) > 0 && !ec) {
            error = "not a SQLite file";
            return OpenResult::Damaged;
        }
    }
    // SQLite reports a companion it cannot open as a fault of the file itself; name the one that
    // is in the way. It is left alone: it may be what someone put there.
    for (const char* suffix : kCompanions) {
        const fs::path companion = withSuffix(file_, suffix);
        const fs::file_status companionStatus = fs::symlink_status(companion, ec);
        if (fs::exists(companionStatus) && !fs::is_regular_file(companionStatus)) {
            error = companion.string() + " is " +
                    (fs::is_directory(companionStatus) ? "a folder" : "not a regular file") +
                    " where SQLite keeps a file of its own";
            lastOpenCode_ = SQLITE_ERROR;
            return OpenResult::Failed;
        }
    }

    const int rc =
        sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    lastOpenCode_ = rc;
    if (rc != SQLITE_OK) {
        error = sqliteError(db_);
        return isDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyWaitMs_);

    // Reading comes first: it needs nothing writable, so a save that cannot be written is still
    // loaded and a later successful flush does not overwrite it with defaults.
    const OpenResult loaded = loadRows(error);
    if (loaded != OpenResult::Ok) {
        return loaded;
    }

    Statement mode;
    int step = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode.stmt, nullptr);
    if (step == SQLITE_OK) {
        step = sqlite3_step(mode.stmt);
    }
    if (step != SQLITE_ROW) {
        error = sqliteError(db_);
        return isDamage(sqlite3_extended_errcode(db_)) ? OpenResult::Damaged : OpenResult::Failed;
    }
    const auto* journal = reinterpret_cast<const char*>(sqlite3_column_text(mode.stmt, 0));
    if (sqlite3_db_readonly(db_, "main") == 1) {
        // A file this process may write that SQLite still will not: its header says a newer
        // format wrote it (byte 18), which is damage in a file only this game writes.
        const int writeVersion = headerByte(file_, 18);
        if (writeVersion > 2 && writableHere(file_)) {
            error =
                "its header bars writing (format byte 18 is " + std::to_string(writeVersion) + ")";
            return OpenResult::Damaged;
        }
        error = "the file is read-only";
        return OpenResult::Failed;
    }
    if (journal == nullptr || std::strcmp(journal, "wal") != 0) {
        error = "cannot switch it to WAL mode (journal mode stays " +
                std::string(journal != nullptr ? journal : "unknown") + ")";
        return OpenResult::Failed;
    }
    if (!applySyncMode() ||
        sqlite3_exec(db_, store::kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqliteError(db_);
        return isDamage(sqlite3_extended_errcode(db_)) ? OpenResult::Damaged : OpenResult::Failed;
    }
    if (!prepareWrites(error)) {
        return isDamage(sqlite3_extended_errcode(db_)) ? OpenResult::Damaged : OpenResult::Failed;
    }
    return OpenResult::Ok;
}

void PreferenceStore::takeRow(std::string key, Entry loaded, bool& taken, bool& overridden) {
    // The file is read for the first time only now when it could not be reached at start.
    // Whatever the game wrote meanwhile was based on defaults, not on this save, so the saved
    // values win: a first-launch default must never overwrite a real save. Once the file has
    // been read, a key changed in memory keeps the newer value.
    auto [it, inserted] = entries_.try_emplace(std::move(key), loaded);
    taken = inserted;
    overridden = false;
    if (!inserted && (!it->second.changed || !fileRead_)) {
        overridden = it->second.changed;
        taken = true;
        it->second = std::move(loaded);
    }
}

PreferenceStore::OpenResult PreferenceStore::loadRows(std::string& error) {
    const auto failure = [&]() {
        error = sqliteError(db_);
        return isDamage(sqlite3_extended_errcode(db_)) ? OpenResult::Damaged : OpenResult::Failed;
    };
    const auto text = columnText;

    bool hasPrefs = false;
    bool hasOtherTables = false;
    {
        Statement tables;
        if (sqlite3_prepare_v2(db_,
                               "SELECT name FROM sqlite_master WHERE type = 'table' AND "
                               "name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                               -1, &tables.stmt, nullptr) != SQLITE_OK) {
            return failure();
        }
        int rc;
        while ((rc = sqlite3_step(tables.stmt)) == SQLITE_ROW) {
            (text(tables.stmt, 0) == "prefs" ? hasPrefs : hasOtherTables) = true;
        }
        if (rc != SQLITE_DONE) {
            return failure();
        }
    }
    {
        // The full check: the quick one does not compare the key index with the rows, and a row
        // whose key no longer matches its index entry is written through the index to the wrong
        // name.
        Statement check;
        if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check.stmt, nullptr) !=
            SQLITE_OK) {
            return failure();
        }
        const int rc = sqlite3_step(check.stmt);
        if (rc != SQLITE_ROW) {
            return failure();
        }
        std::string verdict = text(check.stmt, 0);
        if (verdict != "ok") {
            std::replace(verdict.begin(), verdict.end(), '\n', ' ');
            error = "integrity check failed: " + verdict;
            return OpenResult::Damaged;
        }
    }
    if (!hasPrefs) {
        if (hasOtherTables) {
            error = "it is a database without a prefs table";
            return OpenResult::Damaged;
        }
        fileRead_ = true;
        return OpenResult::Ok;  // a new, empty file
    }
    {
        struct Column {
            const char* name;
            const char* type;
            int pk;
        };
        static constexpr std::array<Column, 3> kColumns = {
            {{"key", "TEXT", 1}, {"int_value", "INTEGER", 0}, {"text_value", "TEXT", 0}}};
        Statement columns;
        if (sqlite3_prepare_v2(db_,
                               "SELECT name, upper(type), pk FROM pragma_table_info('prefs') "
                               "ORDER BY cid",
                               -1, &columns.stmt, nullptr) != SQLITE_OK) {
            return failure();
        }
        std::size_t index = 0;
        bool matches = true;
        int rc;
        while ((rc = sqlite3_step(columns.stmt)) == SQLITE_ROW) {
            matches = matches && index < kColumns.size() &&
                      text(columns.stmt, 0) == kColumns[index].name &&
                      text(columns.stmt, 1) == kColumns[index].type &&
                      sqlite3_column_int(columns.stmt, 2) == kColumns[index].pk;
            ++index;
        }
        if (rc != SQLITE_DONE) {
            return failure();
        }
        if (!matches || index != kColumns.size()) {
            error = "its prefs table has the wrong columns";
            return OpenResult::Damaged;
        }
    }

    Statement rows;
    if (sqlite3_prepare_v2(db_, "SELECT key, int_value, text_value FROM prefs", -1, &rows.stmt,
                           nullptr) != SQLITE_OK) {
        return failure();
    }
    const bool late = !fileRead_ && !starting_;
    int unreadable = 0;
    int skippedKeys = 0;
    int overridden = 0;
    int taken = 0;
    int rc;
    while ((rc = sqlite3_step(rows.stmt)) == SQLITE_ROW) {
        if (sqlite3_column_type(rows.stmt, 0) != SQLITE_TEXT) {
            // Not a name this game ever writes; the row stays in the file untouched.
            ++skippedKeys;
            continue;
        }
        std::string key = text(rows.stmt, 0);
        Entry loaded;
        loaded.fromFile = true;
        loaded.problem = store::rowProblem(rows.stmt);
        if (!loaded.problem.empty()) {
            // The key exists, so nobody takes it for a first launch; it reads as the default.
            if (unreadable < kNamedProblems) {
                Log::warning(
                    "Saved value \"%s\" cannot be read (%s) and reads as its default; "
                    "file %s",
                    LogName(key).c_str(), loaded.problem.c_str(), file_.c_str());
            }
            ++unreadable;
        } else if (sqlite3_column_type(rows.stmt, 1) == SQLITE_INTEGER) {
            loaded.number = static_cast<std::int32_t>(sqlite3_column_int64(rows.stmt, 1));
        } else {
            loaded.isText = true;
            loaded.text = text(rows.stmt, 2);
        }
        bool took = false;
        bool over = false;
        takeRow(std::move(key), std::move(loaded), took, over);
        taken += took ? 1 : 0;
        overridden += over ? 1 : 0;
    }
    if (rc != SQLITE_DONE) {
        return failure();
    }
    if (unreadable > kNamedProblems) {
        Log::warning("Preferences %s: %d more values cannot be read and read as their defaults",
                     file_.c_str(), unreadable - kNamedProblems);
    }
    if (skippedKeys > 0) {
        Log::warning("Preferences %s: ignored %d rows whose key is not a text", file_.c_str(),
                     skippedKeys);
    }
    if (unreadable > 0 || skippedKeys > 0) {
        copyBeforeWriting_ = copiedAsidePath_.empty();
    }
    if (overridden > 0) {
        Log::warning(
            "Preferences %s could be read only now; its %d saved values replace the ones "
            "this session set before",
            file_.c_str(), overridden);
    }
    if (late && taken > 0) {
        lateReadStamp_ = ++gLateReads;
    }
    fileRead_ = true;
    return OpenResult::Ok;
}

bool PreferenceStore::readOnlyLoad() {
    assert(db_ == nullptr);
    // A file in WAL mode needs its -shm index even to be read; in a folder that cannot be written
    // that works only while the file is taken as unchanging, and that is safe only when no log
    // holds changes the main file lacks.
    // An empty log (a failed open may leave one) holds no change.
    std::error_code ec;
    const std::filesystem::path log = withSuffix(file_, "-wal");
    const bool hasLog =
        (std::filesystem::exists(log, ec) && std::filesystem::file_size(log, ec) > 0) || ec;
    std::vector<const char*> queries = {"mode=ro"};
    if (!hasLog) {
        queries.push_back("mode=ro&immutable=1");
    }
    for (const char* query : queries) {
        const std::string uri = fileUri(file_, query);
        const int rc =
            sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db_, 1);
            sqlite3_busy_timeout(db_, busyWaitMs_);
            std::string error;
            const OpenResult loaded = loadRows(error);
            close();
            if (loaded == OpenResult::Ok) {
                return true;
            }
        } else {
            close();
        }
    }
    return false;
}

}  // namespace dd
