// The record of play over whole pilot runs of the game binary: the saved totals and the best-runs
// list are exactly what the run lines add up to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/PreferenceStore.h"

namespace dd {
namespace {

// One run as its printed line reports it; the test adds these up and compares the sums with the
// save.
struct RunLine {
    int metres = 0, coins = 0, missions = 0, revives = 0, powerups = 0;
    double seconds = 0;
};

// "deepdash: run 2: 322 m, 43 coins, ended by Rock, 0 missions completed, 0 revives, 1 power-up,
// 22.0 s, ..."
bool parseRunLine(const std::string& line, RunLine& run) {
    // Other output of the game is turned away here, leaving the caller's run untouched.
    if (line.rfind("deepdash: run ", 0) != 0) {
        return false;
    }
    // The prefix is 14 characters long, so the search starts at the run's number and finds the
    // colon after it, not the one after "deepdash".
    std::size_t colon = line.find(": ", 14);
    std::istringstream in(line.substr(colon + 2));
    std::string word;
    in >> run.metres >> word >> run.coins >> word;  // "322 m," "43 coins,"
    std::string rest;
    std::getline(in, rest);
    // Finds the label, steps back to the nearest ", " and reads what lies between: for " revive"
    // in ", 0 revives, 1 power-up" that is "0". Labels are in the singular so that they match one
    // or many.
    auto numberBefore = [&rest](const std::string& what) {
        std::size_t at = rest.find(what);
        std::size_t start = rest.rfind(", ", at);
        return std::stod(rest.substr(start + 2, at - start - 2));
    };
    run.missions = static_cast<int>(numberBefore(" mission"));
    run.revives = static_cast<int>(numberBefore(" revive"));
    run.powerups = static_cast<int>(numberBefore(" power-up"));
    // The longer label keeps a bare " s" inside an earlier word pair, such as a cause beginning
    // with s, from matching first.
    run.seconds = numberBefore(" s, top");
    return true;
}

TEST(PlayRecordAutoplay, SavedTotalsAreTheSumOfTheRunLines) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("deepdash-records-" + std::to_string(::getpid()));
    // The totals below are compared with these five runs alone, so the save must start empty.
    std::filesystem::remove_all(dir);
    const std::string command = std::string(DEEPDASH_APP_PATH) +
                                " --headless --autoplay --runs 5 --seed 3 --reaction-delay 0.35"
                                " --data-dir " +
                                dir.string() + " 2>&1";
    std::vector<RunLine> runs;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[1024];
        while (std::fgets(buffer, sizeof buffer, p) != nullptr) {
            RunLine run;
            if (parseRunLine(buffer, run)) {
                runs.push_back(run);
            }
        }
        // pclose waits for the game to exit, so the save is read only after its process has ended.
        ASSERT_EQ(::pclose(p), 0) << command;
    }
    ASSERT_EQ(runs.size(), 5u);

    int metres = 0, coins = 0, missions = 0, spent = 0, best = 0;
    double seconds = 0, longest = 0;
    std::vector<int> distances;
    for (const RunLine& r : runs) {
        metres += r.metres;
        coins += r.coins;
        missions += r.missions;
        spent += r.powerups + r.revives;  // a revive is a power-up spent too
        seconds += r.seconds;
        longest = std::max(longest, r.seconds);
        best = std::max(best, r.metres);
        distances.push_back(r.metres);
    }
    {
        // The inner scope closes the store before its folder is removed.
        PreferenceStore save(dir / "save.db");
        EXPECT_EQ(save.getInt("Runs Played"), 5);
        EXPECT_EQ(save.getInt("Total Distance"), metres);
        EXPECT_EQ(save.getInt("Total Coins"), coins);
        EXPECT_EQ(save.getInt("Missions Completed"), missions);
        EXPECT_EQ(save.getInt("Powerups Used"), spent);
        // The save is read as whole seconds while the lines carry tenths, so the sum gets a second
        // of slack for each of the five runs.
        EXPECT_NEAR(save.getInt("Seconds Played"), seconds, 5.0);
        EXPECT_NEAR(save.getInt("Longest Run Seconds"), longest, 1.0);
        EXPECT_EQ(save.getInt("Best Distance"), best);
        EXPECT_EQ(save.getInt("Coin ammount"), coins);
        // The list holds the five runs, longest first, each with its coins.
        std::sort(distances.rbegin(), distances.rend());
        std::string expected;
        for (int d : distances) {
            // Only the distances were sorted, so each run's coins are looked up again by its
            // distance.
            const auto run = std::find_if(runs.begin(), runs.end(),
                                          [d](const RunLine& r) { return r.metres == d; });
            expected += (expected.empty() ? "" : ";") + std::to_string(d) + "," +
                        std::to_string(run->coins) + ",";
        }
        std::string list = save.getString("Best Runs");
        // Dates are today's: compare each entry up to its date.
        std::string withoutDates;
        // Entries are split at ";" and cut just after their second comma: "322,43,date" becomes
        // "322,43,", the form built in expected.
        std::istringstream entries(list);
        for (std::string entry; std::getline(entries, entry, ';');) {
            std::size_t dateAt = entry.find(',', entry.find(',') + 1);
            withoutDates += (withoutDates.empty() ? "" : ";") + entry.substr(0, dateAt + 1);
        }
        EXPECT_EQ(withoutDates, expected) << list;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace dd
