// Keeping the save file aside, never deleting it: a damaged or refusing file is renamed with its
// companions, a file whose values cannot all be read is copied before a save writes over them,
// and the names such files get.
#include <sqlite3.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdio>
#include <system_error>

#include "platform/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreSqlite.h"

namespace dd {

using store::kCompanions;
using store::sqliteError;
using store::Statement;
using store::withSuffix;

namespace store {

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

}  // namespace store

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

bool PreferenceStore::copyAside(std::string& error) {
    assert(db_ != nullptr);
    // A copy made by SQLite from the open file: the log's changes are in it, and the values that
    // could not be read are kept exactly as they were stored.
    const std::filesystem::path aside = asideName(file_, store::utcStamp());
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

bool PreferenceStore::moveAside(std::string& error) {
    namespace fs = std::filesystem;
    const fs::path aside = asideName(file_, store::utcStamp());
    std::error_code ec;
    fs::rename(file_, aside, ec);
    if (ec) {
        error = "it could not be moved to " + aside.string() + ": " + ec.message();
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
    return true;
}

}  // namespace dd
