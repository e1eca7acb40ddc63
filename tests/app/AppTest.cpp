// The command line of deepdash: help, version, bad flags and a short headless run.
// runApp is called in-process with its own streams, the way main() calls it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/App.h"
#include "platform/store/PreferenceStore.h"

namespace dd {
namespace {

// Starts the program in-process and judges it by what a user would see: exit status, output and
// error text. Launches go through run(), which hands the three back as an Outcome. Tests that need
// files work in a directory under the temporary folder and remove it at the end; those about the
// set of scenes point DEEPDASH_SCENES at it while the program runs. The tests expect status 0 for
// success, 2 for a command line that cannot be read and 1 for a launch that fails after that.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome run(std::vector<std::string> args) {
    args.insert(args.begin(), "deepdash");
    std::ostringstream out;
    std::ostringstream err;
    int status = runApp(args, out, err);
    return {status, out.str(), err.str()};
}

TEST(App, HelpAndVersionExitZero) {
    Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    EXPECT_NE(help.out.find("--data-dir"), std::string::npos);

    Outcome version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(version.out.rfind("deepdash ", 0), 0u);
}

TEST(App, BadCommandLinesExitTwoWithAMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    // An unknown flag, values that are no number or lie out of range, a flag without its value,
    // and a rhythm whose first number is larger than its second. The message must name the flag at
    // fault.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--seconds", "soon"}, "--seconds"},
        {{"--seconds", "-3"}, "--seconds"},
        {{"--runs", "0"}, "--runs"},
        {{"--reaction-delay", "2"}, "--reaction-delay"},
        {{"--seed"}, "--seed"},
        {{"--pilot", "dance"}, "--pilot"},
        {{"--rhythm", "0.9,0.5"}, "--rhythm"},
        {{"--rhythm", "fast"}, "--rhythm"},
    };
    for (const Case& c : cases) {
        Outcome o = run(c.args);
        EXPECT_EQ(o.status, 2) << c.args[0];
        EXPECT_NE(o.err.find(c.mentions), std::string::npos) << o.err;
        // The command named is the program as it was started, here "deepdash".
        EXPECT_NE(o.err.find("Run 'deepdash --help'"), std::string::npos) << o.err;
        // The complaint belongs on the error stream alone, so a caller reading the output gets
        // nothing by mistake.
        EXPECT_TRUE(o.out.empty()) << o.out;
    }
}

TEST(App, HeadlessRunStopsAfterItsSecondsAndKeepsTheSaveFolder) {
    auto dir =
        std::filesystem::temp_directory_path() / ("deepdash-apptest-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id would bring its old save along.
    std::filesystem::remove_all(dir);
    Outcome o = run({"--headless", "--seconds", "0.5", "--data-dir", dir.string()});
    EXPECT_EQ(o.status, 0) << o.err;
    // Half a second at 60 frames a second is 30 frames.
    EXPECT_NE(o.out.find("ran 30 frames"), std::string::npos) << o.out;
    EXPECT_TRUE(std::filesystem::exists(dir / "save.db"));
    std::filesystem::remove_all(dir);
}

TEST(App, TwoLaunchesInOneProcessPlayTheSameGame) {
    // What one launch leaves in the game's class-wide state (the save record, completed
    // missions, the advert deck) must not reach the next launch.
    auto once = [](const char* name) {
        auto dir = std::filesystem::temp_directory_path() /
                   (std::string(name) + "-" + std::to_string(::getpid()));
        // Both launches begin without a save, so that a difference between them can only come from
        // what stayed in the process.
        std::filesystem::remove_all(dir);
        // A pilot as slow as a person, so that its runs end within the time given.
        Outcome o =
            run({"--headless", "--autoplay", "--runs", "2", "--seed", "5", "--reaction-delay",
                 "0.35", "--seconds", "300", "--data-dir", dir.string()});
        std::filesystem::remove_all(dir);
        EXPECT_EQ(o.status, 0) << o.err;
        return o.out;
    };
    const std::string first = once("deepdash-apptest-launch-a");
    const std::string second = once("deepdash-apptest-launch-b");
    EXPECT_NE(first.find("run 1:"), std::string::npos) << first;
    // The whole text is compared, not just the distances. The two folders have different names, so
    // the output must not mention them.
    EXPECT_EQ(first, second);
    // The pilot's runs say how each ended; nothing after them claims there was no crash.
    EXPECT_EQ(first.find("no crash"), std::string::npos) << first;
    EXPECT_NE(first.find(" shown, banner"), std::string::npos) << first;
    EXPECT_EQ(first.find(" 1 cards"), std::string::npos) << first;
}

// The median seconds a run of the totals line says.
double medianSeconds(const std::string& out) {
    const std::string tag = "median ";
    // Searches from the end, then backwards for the tag. In "median 41.5 s a run" the tag is 7
    // characters long and the unit starts at 11, so 11 - 0 - 7 = 4 characters are read: "41.5".
    std::size_t at = out.rfind(" s a run");
    if (at == std::string::npos) {
        // A negative answer makes the caller's check for more than 0 fail with a plain message,
        // where stod would throw on text without a number.
        return -1.0;
    }
    std::size_t from = out.rfind(tag, at);
    return std::stod(out.substr(from + tag.size(), at - from - tag.size()));
}

TEST(App, APilotTappingAFixedRhythmLivesLongerThanOneDoingNothing) {
    // A new save's first runs, played by a beginner's hands: one button, no eyes.
    auto play = [](const char* pilot) {
        auto dir = std::filesystem::temp_directory_path() /
                   ("deepdash-apptest-" + std::string(pilot) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        // Seed, delay and number of runs are the same for both pilots and each has a new save
        // folder, so the pilot is the one thing that differs.
        Outcome o = run({"--headless", "--autoplay", "--runs", "10", "--seed", "3",
                         "--reaction-delay", "0.35", "--pilot", pilot, "--data-dir", dir.string()});
        std::filesystem::remove_all(dir);
        EXPECT_EQ(o.status, 0) << o.err;
        std::istringstream lines(o.out);
        for (std::string line; std::getline(lines, line);) {
            // Picks out the lines of single runs; the totals line is read by medianSeconds
            // instead.
            if (line.find(": run ") != std::string::npos) {
                EXPECT_NE(line.find("0 revives, 0 power-ups"), std::string::npos)
                    << "only the one button: " << line;
            }
        }
        return medianSeconds(o.out);
    };
    const double idle = play("idle");
    const double rhythm = play("rhythm");
    // Also stops here when no median was found, since -1 would let the comparison below pass for
    // any rhythm.
    ASSERT_GT(idle, 0.0);
    EXPECT_GT(rhythm, idle);
}

TEST(App, APilotThatGetsStuckExitsOne) {
    // The shop holds nothing the pilot taps on its way to a run.
    auto dir = std::filesystem::temp_directory_path() /
               ("deepdash-apptest-stuck-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    Outcome o = run(
        {"--headless", "--autoplay", "--runs", "1", "--scene", "Shop", "--data-dir", dir.string()});
    std::filesystem::remove_all(dir);
    // A stuck pilot is a failure of the launch, not of the command line, hence 1 and not 2. The
    // totals are still written to the output, while the reason goes to the error stream.
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("found nothing to tap"), std::string::npos) << o.err;
    EXPECT_NE(o.out.find("stopped after 0 of 1 runs"), std::string::npos) << o.out;
}

TEST(App, APilotWhosePlayButtonLeadsNowhereIsStuckThoughItKeepsTapping) {
    // The pilot taps this button every few seconds; taps are not progress, distance is.
    auto dir = std::filesystem::temp_directory_path() /
               ("deepdash-apptest-nowhere-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // A scene holding a single button that has the name the pilot looks for but nothing to do when
    // tapped. The temporary stream closes at the end of this statement, so the file is complete
    // before the launch reads it.
    std::ofstream(dir / "Nowhere.json") << R"({"objects": [{"id": "play", "name": "PlayButton",
        "position": [640, 350], "image": {"sprite": "play", "size": [300, 110]},
        "button": {"size": [300, 110]}}]})";
    // The 300 seconds leave far more than the minute without progress, so the launch ends because
    // the pilot is stuck and not because its time is up.
    Outcome o = run({"--headless", "--autoplay", "--runs", "1", "--seconds", "300", "--scene",
                     (dir / "Nowhere.json").string(), "--data-dir", dir.string()});
    std::filesystem::remove_all(dir);
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_NE(o.out.find("stopped after 0 of 1 runs"), std::string::npos) << o.out;
    EXPECT_NE(o.err.find("for a minute of game time"), std::string::npos) << o.err;
}

// Deletes whatever is stored under the name before making it anew, so a name must not be shared
// with a directory that is still needed.
std::filesystem::path freshDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

// Looking for "distance 29" accepts 290 to 299, which leaves room for a few metres of change in
// the pace without letting a run of another length through.
TEST(App, HeadlessSceneRunStartsTheRunAndReportsDistanceAndMultiplier) {
    auto dir = freshDir("deepdash-apptest-scene");
    std::string scene = std::string(DEEPDASH_SOURCE_DIR) + "/tests/fixtures/RunLayers.json";
    Outcome o =
        run({"--headless", "--scene", scene, "--seconds", "20", "--data-dir", dir.string()});
    EXPECT_EQ(o.status, 0) << o.err;
    // Twenty seconds at a growth of 0.05 per second: about 300 m and a multiplier near 2, the
    // metres whole as the game shows them.
    EXPECT_NE(o.out.find("distance 29"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find(" m, speed multiplier"), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("distance 29."), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("speed multiplier 1.99"), std::string::npos) << o.out;
    std::filesystem::remove_all(dir);
}

TEST(App, BrokenOrUnknownScenesExitOneWithTheirMessage) {
    auto dir = freshDir("deepdash-apptest-broken");
    writeFile(dir / "Broken.json",
              R"({"objects": [{"id": "a", "components": [{"type": "Nope"}]}]})");
    struct Case {
        std::string scene;
        std::string mentions;
    };
    // A broken file is reported by the place of the faulty entry, here the first component of the
    // first object. A scene that cannot be found is reported by the name that was asked for.
    const Case cases[] = {
        {(dir / "Broken.json").string(), "/objects/0/components/0"},
        {"../../etc/passwd", "passwd"},
        {"NoSuchScene", "NoSuchScene"},
    };
    for (const Case& c : cases) {
        Outcome o = run({"--headless", "--scene", c.scene, "--data-dir", dir.string()});
        EXPECT_EQ(o.status, 1) << c.scene;
        EXPECT_NE(o.err.find(c.mentions), std::string::npos) << o.err;
    }
    // A name that is no scene lists the names there are.
    Outcome unknown = run({"--headless", "--scene", "Nope", "--data-dir", dir.string()});
    EXPECT_EQ(unknown.status, 1);
    // The quotes are part of the search: without them "GamePlay" would also be found inside
    // "GamePlay02" and prove nothing.
    for (const char* name : {"\"Menu\"", "\"Shop\"", "\"GamePlay\"", "\"GamePlay02\"",
                             "\"GamePlay03\"", "\"Single\""}) {
        EXPECT_NE(unknown.err.find(name), std::string::npos) << name << "\n" << unknown.err;
    }
    EXPECT_NE(unknown.err.find("no scene \"Nope\""), std::string::npos) << unknown.err;
    std::filesystem::remove_all(dir);
}

// The six scenes the game loads by name (the quick game's among them), each a small valid file.
void writeNamedScenes(const std::filesystem::path& dir,
                      const std::vector<std::string>& except = {}) {
    for (const char* name : {"Menu", "Shop", "GamePlay", "GamePlay02", "GamePlay03", "Single"}) {
        // Names in except are left out, which is how the test for missing scenes makes its gaps.
        if (std::find(except.begin(), except.end(), name) == except.end()) {
            writeFile(dir / (std::string(name) + ".json"), R"({"objects": [{"id": "root"}]})");
        }
    }
}

TEST(App, CheckScenesListsWhatIsWrong) {
    auto dir = freshDir("deepdash-apptest-check");
    // The six required scenes are present, so the result depends on the extra files alone.
    writeNamedScenes(dir);
    writeFile(dir / "Good.json", R"({"objects": [{"id": "a", "name": "A"}]})");
    ::setenv("DEEPDASH_SCENES", dir.c_str(), 1);
    Outcome good = run({"--check-scenes"});
    EXPECT_EQ(good.status, 0) << good.out << good.err;
    EXPECT_NE(good.out.find("Good.json: ok"), std::string::npos) << good.out;

    // The position is a word where the button scene above has a pair of numbers. The good files
    // stay in place, so one bad file must be enough to turn the status to 1.
    writeFile(dir / "Bad.json", R"({"objects": [{"id": "a", "position": "left"}]})");
    Outcome bad = run({"--check-scenes"});
    ::unsetenv("DEEPDASH_SCENES");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find("Bad.json: /objects/0/position"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("Bad.json: broken"), std::string::npos) << bad.out;
    std::filesystem::remove_all(dir);
}

TEST(App, CheckScenesNamesEveryMissingSceneAndFails) {
    struct Case {
        std::vector<std::string> missing;
        const char* summary;
    };
    // A missing scene is counted apart from the problems: the number of files drops, the problems
    // stay at 0 and the status is still 1. The table also covers the wording for none, one and
    // several.
    const Case cases[] = {
        {{}, "6 scene files, 0 problems\n"},
        {{"Shop"}, "5 scene files, 0 problems, 1 scene missing\n"},
        {{"Single"}, "5 scene files, 0 problems, 1 scene missing\n"},
        {{"Menu", "GamePlay03"}, "4 scene files, 0 problems, 2 scenes missing\n"},
        {{"Menu", "Shop", "GamePlay", "GamePlay02", "GamePlay03", "Single"},
         "0 scene files, 0 problems, 6 scenes missing\n"},
    };
    for (const Case& c : cases) {
        // Adds the expected summary to a failure message, which tells the cases of the loop apart.
        SCOPED_TRACE(c.summary);
        auto dir = freshDir("deepdash-apptest-missing");
        writeNamedScenes(dir, c.missing);
        ::setenv("DEEPDASH_SCENES", dir.c_str(), 1);
        Outcome o = run({"--check-scenes"});
        ::unsetenv("DEEPDASH_SCENES");
        EXPECT_EQ(o.status, c.missing.empty() ? 0 : 1) << o.out;
        for (const char* name :
             {"Menu", "Shop", "GamePlay", "GamePlay02", "GamePlay03", "Single"}) {
            bool gone = std::find(c.missing.begin(), c.missing.end(), name) != c.missing.end();
            std::string line =
                std::string(name) + ".json: missing, the game needs its scene \"" + name + "\"\n";
            // Compares in both directions: the line must be there for a missing scene and must not
            // be there for one that exists. Since the name is followed by ".json", GamePlay cannot
            // match the line of GamePlay02.
            EXPECT_EQ(o.out.find(line) != std::string::npos, gone) << name << "\n" << o.out;
        }
        EXPECT_NE(o.out.find(c.summary), std::string::npos) << o.out;
        std::filesystem::remove_all(dir);
    }
}

TEST(App, WithoutAWindowItNamesTheCommandThatRunsHeadless) {
    // No display at all: the window cannot open.
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        if (const char* v = std::getenv(name)) {
            // The value is copied into a string, because the pointer from getenv may no longer
            // hold once the variable is removed.
            saved.emplace_back(name, v);
        }
        ::unsetenv(name);
    }
    Outcome o = run({"--seconds", "1"});
    // Puts back the variables that were set, before the checks, so that later tests in this
    // process find the environment as it was. Those that were not set stay unset.
    for (const auto& [name, value] : saved) {
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    EXPECT_EQ(o.status, 1);
    // The error has to tell the user what to type instead, not just that the window did not open.
    EXPECT_NE(o.err.find("run 'deepdash --headless'"), std::string::npos) << o.err;
    EXPECT_TRUE(o.out.empty()) << o.out;
}

}  // namespace
}  // namespace dd
