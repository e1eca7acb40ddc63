// Reading, counting and writing the record of play. The totals only grow, and stop at the top of
// the range rather than wrap; the best runs stay sorted longest first and never hold more than ten.
#include "save/PlayRecord.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <ctime>
#include <limits>

#include "platform/Log.h"
#include "platform/store/PreferenceStore.h"

namespace dd {
namespace {

// Keeps the totals and the best-runs list in static fields that mirror keys of the shared
// preference store. Counting means read, change, write back: RecordRun loads everything, updates
// totals and list, then stores everything, while the two single counters touch just their own key.
// The list is stored as one string, built by EncodeBestRuns and parsed by DecodeBestRuns.
constexpr std::string_view kBestRunsKey = "Best Runs";

struct Total {
    std::string_view key;
    int* field;
};
// The order matters: CountMissionCompleted and CountPowerupUsed pick their rows by index, 3 and 4.
// The strings are the stored key names, so renaming one makes its saved total read as 0.
constexpr std::array<Total, 7> kTotals = {{
    {"Runs Played", &PlayRecord::runsPlayed},
    {"Total Distance", &PlayRecord::totalDistance},
    {"Total Coins", &PlayRecord::totalCoins},
    {"Missions Completed", &PlayRecord::missionsCompleted},
    {"Powerups Used", &PlayRecord::powerupsUsed},
    {"Seconds Played", &PlayRecord::secondsPlayed},
    {"Longest Run Seconds", &PlayRecord::longestRunSeconds},
}};

PreferenceStore* store() {
    return PreferenceStore::shared();
}

// Amounts of zero or less change nothing, so a total cannot shrink. The test subtracts from the
// maximum because adding first could overflow: for 2147483640 plus 10 the limit is 2147483637, so
// the result is 2147483647.
int addClamped(int total, int amount) {
    if (amount <= 0) {
        return total;
    }
    if (total > std::numeric_limits<int>::max() - amount) {
        return std::numeric_limits<int>::max();
    }
    return total + amount;
}

// A stored total below zero is damage: it counts from 0 again.
int readTotal(const PreferenceStore& prefs, std::string_view key) {
    int value = prefs.getInt(key, 0);
    if (value < 0) {
        Log::warning("The record of play's \"%.*s\" was %d; it counts from 0 again",
                     static_cast<int>(key.size()), key.data(), value);
        return 0;
    }
    return value;
}

// The number must fill the whole text, so "12x" and " 12" fail, as do negative and out-of-range
// values. After a failure `out` may still have been overwritten, for example with -5.
bool parseInt(std::string_view text, int& out) {
    if (text.empty()) {
        return false;
    }
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= 0;
}

// Checks the shape, not the calendar: "2024-99-99" passes, and so does an empty date, meaning
// unknown. What passes has at most 10 characters, so a copy into the 11-character array keeps its
// terminator.
bool validDate(std::string_view date) {
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') {
        return date.empty();
    }
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (date[i] < '0' || date[i] > '9') {
            return false;
        }
    }
    return true;
}

// Splits at the first two commas; a third would land in the date and fail there. On failure `run`
// may be half filled and must be discarded.
bool parseRun(std::string_view entry, PlayRecord::Run& run) {
    std::size_t first = entry.find(',');
    std::size_t second = first == std::string_view::npos ? first : entry.find(',', first + 1);
    if (second == std::string_view::npos) {
        return false;
    }
    std::string_view date = entry.substr(second + 1);
    if (!parseInt(entry.substr(0, first), run.distance) ||
        !parseInt(entry.substr(first + 1, second - first - 1), run.coins) || !validDate(date)) {
        return false;
    }
    run.date = {};
    std::copy(date.begin(), date.end(), run.date.begin());
    return true;
}

// Strictly greater, so equal distances count as equivalent; both the insertion search and the
// stable sort depend on that.
bool longerFirst(const PlayRecord::Run& a, const PlayRecord::Run& b) {
    return a.distance > b.distance;
}

}  // namespace

void PlayRecord::Load() {
    PreferenceStore* prefs = store();
    if (prefs == nullptr) {
        return;
    }
    for (const Total& t : kTotals) {
        *t.field = readTotal(*prefs, t.key);
    }
    DecodeBestRuns(prefs->getString(kBestRunsKey));
}

void PlayRecord::Store() {
    PreferenceStore* prefs = store();
    if (prefs == nullptr) {
        return;
    }
    for (const Total& t : kTotals) {
        prefs->setInt(t.key, *t.field);
    }
    prefs->setString(kBestRunsKey, EncodeBestRuns());
}

int PlayRecord::RecordRun(int distance, int coins, int seconds, std::string_view date) {
    Load();
    distance = std::max(distance, 0);
    coins = std::max(coins, 0);
    seconds = std::max(seconds, 0);
    runsPlayed = addClamped(runsPlayed, 1);
    totalDistance = addClamped(totalDistance, distance);
    totalCoins = addClamped(totalCoins, coins);
    secondsPlayed = addClamped(secondsPlayed, seconds);
    longestRunSeconds = std::max(longestRunSeconds, seconds);

    // A run of distance 0 still counts in the totals but gets no place in the list.
    int place = -1;
    if (distance > 0) {
        Run run;
        run.distance = distance;
        run.coins = coins;
        if (validDate(date)) {
            std::copy(date.begin(), date.end(), run.date.begin());
        }
        // A run ties below the runs already kept at its distance: the older one keeps its place.
        auto* end = bestRuns.begin() + bestRunCount;
        // Finds the first kept run shorter than the new one: with 900, 500, 500 kept, a new 500
        // gets index 3. In a full list without a shorter run this is the array's end, and the run
        // is not placed.
        auto* at = std::upper_bound(bestRuns.begin(), end, run, longerFirst);
        if (at != bestRuns.end()) {
            if (bestRunCount < kBestRunsKept) {
                ++bestRunCount;
            }
            // The count has already grown if there was room, so this shift fills the new last
            // slot; in a full list it overwrites the tenth run.
            std::move_backward(at, bestRuns.begin() + bestRunCount - 1,
                               bestRuns.begin() + bestRunCount);
            *at = run;
            place = static_cast<int>(at - bestRuns.begin());
        }
    }
    Store();
    return place;
}

namespace {
// Without a store, neither the field nor the key changes.
void countOne(const Total& total) {
    if (PreferenceStore* prefs = store()) {
        *total.field = addClamped(readTotal(*prefs, total.key), 1);
        prefs->setInt(total.key, *total.field);
    }
}
}  // namespace

void PlayRecord::CountMissionCompleted() {
    countOne(kTotals[3]);
}

void PlayRecord::CountPowerupUsed() {
    countOne(kTotals[4]);
}

std::array<char, 11> PlayRecord::Today() {
    std::array<char, 11> out{};
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // If the local time cannot be had, the result stays empty, which RecordRun accepts as an
    // unknown date.
    if (localtime_r(&now, &local) != nullptr) {
        std::strftime(out.data(), out.size(), "%Y-%m-%d", &local);
    }
    return out;
}

// An unknown date leaves a trailing comma, as in "350,12,", which parseRun reads back.
std::string PlayRecord::EncodeBestRuns() {
    std::string text;
    for (std::size_t i = 0; i < bestRunCount; ++i) {
        if (i > 0) {
            text += ';';
        }
        text += std::to_string(bestRuns[i].distance);
        text += ',';
        text += std::to_string(bestRuns[i].coins);
        text += ',';
        text += bestRuns[i].dateText();
    }
    return text;
}

void PlayRecord::DecodeBestRuns(std::string_view text) {
    bestRuns = {};
    bestRunCount = 0;
    int dropped = 0;
    while (!text.empty()) {
        std::size_t end = text.find(';');
        std::string_view entry = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // A fresh run for each entry keeps values of a failed parse out of the next one.
        Run run;
        if (bestRunCount < kBestRunsKept && parseRun(entry, run) && run.distance > 0) {
            bestRuns[bestRunCount++] = run;
        } else {
            ++dropped;
        }
    }
    // Kept sorted whatever order the file had them in.
    std::stable_sort(bestRuns.begin(), bestRuns.begin() + bestRunCount, longerFirst);
    if (dropped > 0) {
        Log::warning("The list of best runs had %d entries that do not read; %zu are kept", dropped,
                     bestRunCount);
    }
}

// Clears memory only; the stored keys stay, and the next Load brings them back.
void PlayRecord::Reset() {
    for (const Total& t : kTotals) {
        *t.field = 0;
    }
    bestRuns = {};
    bestRunCount = 0;
}

}  // namespace dd
