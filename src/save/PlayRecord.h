// The player's record of play: the ten best runs and the running totals shown on the records
// screen. Kept under keys of its own beside the saved-data record, so an old save loads unchanged
// and a damaged value here never costs one of the record's. The store is the truth: every count
// reads the stored value first, so scenes never hand the fields to each other.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace dd {

// One run of the best-runs list.
struct PlayedRun {
    int distance = 0;  // whole metres
    int coins = 0;
    std::array<char, 11> date{};  // "YYYY-MM-DD" and its terminator; empty when unknown
    std::string_view dateText() const { return date.data(); }
};

class PlayRecord {
  public:
    PlayRecord() = delete;

    using Run = PlayedRun;
    static constexpr std::size_t kBestRunsKept = 10;

    // Totals, each its own key; every one saturates at the top of the 32-bit range.
    static inline int runsPlayed = 0;
    static inline int totalDistance = 0;
    static inline int totalCoins = 0;
    static inline int missionsCompleted = 0;
    static inline int powerupsUsed = 0;
    static inline int secondsPlayed = 0;
    static inline int longestRunSeconds = 0;
    // The best runs, longest first; `bestRunCount` of them are filled.
    static inline std::array<Run, kBestRunsKept> bestRuns{};
    static inline std::size_t bestRunCount = 0;

    // Replaces the fields with the stored ones; an absent key is 0 (an empty list), an entry of
    // the list that does not read is dropped with a warning and the others are kept.
    static void Load();
    // Writes every key to the store without flushing: they become durable with the run's other
    // saves (the finish menu's, a power-up's, a mission's).
    static void Store();

    // A finished run: counts it into the totals and, when it is long enough, into the best runs.
    // Returns the place it took in the list (0 for the best) or -1. Stores, does not flush.
    static int RecordRun(int distance, int coins, int seconds, std::string_view date);
    static void CountMissionCompleted();
    static void CountPowerupUsed();

    // Today's local date as "YYYY-MM-DD".
    static std::array<char, 11> Today();

    // The list's stored form, "distance,coins,date" entries joined by ';' (tests read it).
    static std::string EncodeBestRuns();
    static void DecodeBestRuns(std::string_view text);

    // Back to a launch's first state (tests call it between cases).
    static void Reset();
};

}  // namespace dd
