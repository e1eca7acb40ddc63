// The persistent preference store over SQLite: opening and checking the save file, moving a
// damaged one aside, and writing the changed keys in one transaction.
#include "platform/store/PreferenceStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/Log.h"
#include "platform/store/SqliteMemory.h"

namespace dd {
namespace {

PreferenceStore* gShared = nullptr;
std::uint64_t gLateReads = 0;

// Unreadable values are named one by one up to this many, then counted.
constexpr int kNamedProblems = 8;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, "
    "text_value TEXT)";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, int_value, text_value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET int_value = excluded.int_value, "
    "text_value = excluded.text_value";

// Companions SQLite keeps next to the file; they belong to it and travel with it when it is
// moved aside, otherwise a fresh file would pick up a stale log of the damaged one.
constexpr std::array<const char*, 3> kCompanions = {"-wal", "-shm", "-journal"};

// Another copy of the game may hold the file for a moment; wait for it rather than fail a save.
constexpr int kBusyWaitMs = 2000;

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt); }
};

bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Errors of an open that a read-only open may get past: the file or its folder cannot be written.
bool isNotWritable(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
           primary == SQLITE_AUTH;
}

std::string sqliteError(sqlite3* db) {
    return db != nullptr ? std::string(sqlite3_errmsg(db)) : std::string("out of memory");
}

std::filesystem::path withSuffix(const std::filesystem::path& file, const char* suffix) {
    return std::filesystem::path(file.string() + suffix);
}

// A text column by its length: a text may hold NUL bytes, and all of it is the value.
std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int bytes = sqlite3_column_bytes(stmt, column);
    return chars != nullptr ? std::string(chars, static_cast<std::size_t>(bytes)) : std::string();
}

// Why a row of prefs holds no value the store can give back, or empty when it holds one.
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

std::string utcStamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto day = floor<days>(now);
    const year_month_day ymd{day};
    const hh_mm_ss hms{floor<seconds>(now - day)};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d%02u%02u-%02d%02d%02d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()));
    return buffer;
}

// Bytes that are not SQLite at all are recognised before SQLite sees them, so that nothing ever
// writes into a file we are about to move aside.
bool hasSqliteHeader(const std::filesystem::path& file) {
    static constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with its terminator
    std::ifstream in(file, std::ios::binary);
    char header[sizeof kMagic] = {};
    in.read(header, sizeof header);
    return in.gcount() == static_cast<std::streamsize>(sizeof header) &&
           std::memcmp(header, kMagic, sizeof kMagic) == 0;
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
    useSqliteMemoryPool();
    std::string error;
    if (!open(error)) {
        if (readOnly_) {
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
    flush();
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

bool PreferenceStore::flush() {
    const bool anyChanged = std::any_of(entries_.begin(), entries_.end(),
                                        [](const auto& kv) { return kv.second.changed; });
    if (!anyChanged) {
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
    if (!writeChanged(error)) {
        Log::error("Could not save preferences to %s: %s; they are kept for the next save",
                   file_.c_str(), error.c_str());
        // Reopening at the next flush re-checks the file from scratch.
        close();
        return false;
    }
    return true;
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

std::filesystem::path PreferenceStore::asideName(const std::filesystem::path& file,
                                                 std::string_view stamp) {
    const std::string base = file.string() + ".damaged-" + std::string(stamp);
    const auto taken = [](const std::string& name) {
        std::error_code ec;
        if (std::filesystem::exists(name, ec) || ec) {
            return true;
        }
        return std::any_of(kCompanions.begin(), kCompanions.end(), [&](const char* suffix) {
            std::error_code cec;
            return std::filesystem::exists(name + suffix, cec) || cec;
        });
    };
    std::string candidate = base;
    for (int counter = 2; taken(candidate); ++counter) {
        candidate = base + "-" + std::to_string(counter);
    }
    return candidate;
}

std::uint64_t PreferenceStore::latestStamp() {
    return gLateReads;
}

PreferenceStore* PreferenceStore::shared() {
    return gShared;
}
void PreferenceStore::setShared(PreferenceStore* store) {
    gShared = store;
}

bool PreferenceStore::open(std::string& error) {
    assert(db_ == nullptr);
    const bool readBefore = fileRead_;
    lastOpenCode_ = SQLITE_OK;
    const OpenResult result = tryOpen(error);
    if (result == OpenResult::Ok) {
        return true;
    }
    if (lastOpenCode_ == SQLITE_OK && db_ != nullptr) {
        lastOpenCode_ = sqlite3_extended_errcode(db_);
    }
    close();
    if (result == OpenResult::Failed) {
        // Progress that can be read but not written is still the player's: show it, and save
        // nothing until the file can be written.
        if (!readBefore && isNotWritable(lastOpenCode_)) {
            readOnlyLoad();
        }
        if (!readBefore && fileRead_) {
            readOnly_ = true;
        }
        return false;
    }
    const std::string reason = error;
    if (!moveAside(reason, error)) {
        return false;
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
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status)) {
            error = "the save path is not a regular file";
            return OpenResult::Failed;
        }
        if (fs::file_size(file_, ec) > 0 && !ec && !hasSqliteHeader(file_)) {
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
    sqlite3_busy_timeout(db_, kBusyWaitMs);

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
        error = "the file is read-only";
        return OpenResult::Failed;
    }
    if (journal == nullptr || std::strcmp(journal, "wal") != 0) {
        error = "cannot switch it to WAL mode (journal mode stays " +
                std::string(journal != nullptr ? journal : "unknown") + ")";
        return OpenResult::Failed;
    }
    for (const char* sql : {"PRAGMA synchronous=FULL", kCreateTable}) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            error = sqliteError(db_);
            return isDamage(sqlite3_extended_errcode(db_)) ? OpenResult::Damaged
                                                           : OpenResult::Failed;
        }
    }
    if (!prepareWrites(error)) {
        return isDamage(sqlite3_extended_errcode(db_)) ? OpenResult::Damaged : OpenResult::Failed;
    }
    return OpenResult::Ok;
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
        Statement check;
        if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check.stmt, nullptr) != SQLITE_OK) {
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
        loaded.problem = rowProblem(rows.stmt);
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
        // The file is read for the first time only now when it could not be reached at start.
        // Whatever the game wrote meanwhile was based on defaults, not on this save, so the
        // saved values win: a first-launch default must never overwrite a real save. Once the
        // file has been read, a key changed in memory keeps the newer value.
        auto [it, inserted] = entries_.try_emplace(std::move(key), loaded);
        if (inserted) {
            ++taken;
        } else if (!it->second.changed || !fileRead_) {
            if (it->second.changed) {
                ++overridden;
            }
            ++taken;
            it->second = std::move(loaded);
        }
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
    std::error_code ec;
    const bool hasLog = std::filesystem::exists(withSuffix(file_, "-wal"), ec) || ec;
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
            sqlite3_busy_timeout(db_, kBusyWaitMs);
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

bool PreferenceStore::copyAside(std::string& error) {
    assert(db_ != nullptr);
    // A copy made by SQLite from the open file: the log's changes are in it, and the values that
    // could not be read are kept exactly as they were stored.
    const std::filesystem::path aside = asideName(file_, utcStamp());
    Statement copy;
    bool ok = sqlite3_prepare_v2(db_, "VACUUM INTO ?1", -1, &copy.stmt, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_bind_text(copy.stmt, 1, aside.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK;
    ok = ok && sqlite3_step(copy.stmt) == SQLITE_DONE;
    if (!ok) {
        error = "it holds values that cannot be read, and copying it to " + aside.string() +
                " first failed: " + sqliteError(db_);
        return false;
    }
    copyBeforeWriting_ = false;
    copiedAsidePath_ = aside;
    Log::warning(
        "Preferences %s hold values that cannot be read; copied the file to %s before "
        "saving over them",
        file_.c_str(), aside.c_str());
    return true;
}

void PreferenceStore::keepBeforeKindChange(std::string_view key, const Entry& entry) {
    // A number where a text was saved, or the other way round, is not what this game writes:
    // the file was edited or damaged, and what it held is kept before it is replaced.
    if (!entry.fromFile || !entry.problem.empty()) {
        return;  // set by this session, or already kept as unreadable
    }
    Log::warning(
        "Saved value \"%s\" held %s and is replaced by %s; the file is copied aside at "
        "the next save",
        LogName(key).c_str(), entry.isText ? "a text" : "a number",
        entry.isText ? "a number" : "a text");
    if (copiedAsidePath_.empty()) {
        copyBeforeWriting_ = true;
    }
}

bool PreferenceStore::moveAside(const std::string& reason, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path aside = asideName(file_, utcStamp());
    std::error_code ec;
    fs::rename(file_, aside, ec);
    if (ec) {
        error = reason + ", and it could not be moved to " + aside.string() + ": " + ec.message();
        return false;
    }
    for (const char* suffix : kCompanions) {
        const fs::path companion = withSuffix(file_, suffix);
        if (fs::exists(companion, ec)) {
            fs::rename(companion, withSuffix(aside, suffix), ec);
            if (ec) {
                error = "could not move " + companion.string() + " aside: " + ec.message();
                return false;
            }
        }
    }
    movedAside_ = true;
    movedAsidePath_ = aside;
    // The reason goes last: a long one may be cut at the end of the log line, the paths may not.
    Log::error("Preferences %s were damaged; moved them to %s and starting from defaults (%s)",
               file_.c_str(), aside.c_str(), reason.c_str());
    return true;
}

bool PreferenceStore::prepareWrites(std::string& error) {
    const auto prepare = [&](const char* sql, sqlite3_stmt*& stmt) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) ==
               SQLITE_OK;
    };
    if (prepare("BEGIN IMMEDIATE", begin_) && prepare("COMMIT", commit_) &&
        prepare("ROLLBACK", rollback_) && prepare(kUpsert, upsert_)) {
        return true;
    }
    error = sqliteError(db_);
    return false;
}

bool PreferenceStore::writeChanged(std::string& error) {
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
    ok = ok && run(commit_);
    if (!ok) {
        error = sqliteError(db_);
        if (sqlite3_get_autocommit(db_) == 0) {
            run(rollback_);
        }
        return false;
    }
    for (auto& kv : entries_) {
        kv.second.changed = false;
    }
    return true;
}

void PreferenceStore::close() {
    for (sqlite3_stmt** stmt : {&begin_, &commit_, &rollback_, &upsert_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_ != nullptr) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void PreferenceStore::markAllChanged() {
    for (auto& kv : entries_) {
        kv.second.changed = true;
    }
}

}  // namespace dd
