// What the preference store's files share about SQLite: a statement that finalises itself, how
// result codes are read, and the names of the companions SQLite keeps beside a save file.
#pragma once

#include <sqlite3.h>

#include <array>
#include <filesystem>
#include <string>

namespace dd::store {

// Companions SQLite keeps next to the file; they belong to it and travel with it when it is
// moved aside, otherwise a fresh file would pick up a stale log of the damaged one.
inline constexpr std::array<const char*, 3> kCompanions = {"-wal", "-shm", "-journal"};

// The one table of a save file.
inline constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, "
    "text_value TEXT)";

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt); }
};

inline bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

inline std::string sqliteError(sqlite3* db) {
    return db != nullptr ? std::string(sqlite3_errmsg(db)) : std::string("out of memory");
}

inline std::filesystem::path withSuffix(const std::filesystem::path& file, const char* suffix) {
    return std::filesystem::path(file.string() + suffix);
}

// A text column by its length: a text may hold NUL bytes, and all of it is the value.
inline std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int bytes = sqlite3_column_bytes(stmt, column);
    return chars != nullptr ? std::string(chars, static_cast<std::size_t>(bytes)) : std::string();
}

// Why a row (key, int_value, text_value) holds no value the store can give back, or empty when
// it holds one.
std::string rowProblem(sqlite3_stmt* rows);

// "YYYYMMDD-HHMMSS" in UTC, for the names of files kept aside.
std::string utcStamp();

}  // namespace dd::store
