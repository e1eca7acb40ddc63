// Scene files as scenes/README.md describes them: every example of the README loads, sounds are
// checked as sprites are, a file of countless misspellings is reported in time linear in its
// size, and --check-scenes lists what a load would refuse.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "app/App.h"
#include "art/Art.h"
#include "art/Sounds.h"
#include "platform/files/SceneLoader.h"
#include "platform/files/SceneMessages.h"

namespace dd {
namespace {

const std::filesystem::path kScenes = std::filesystem::path(DEEPDASH_SOURCE_DIR) / "scenes";

// The game's own checks of sprite and sound names, for one test.
struct GameArtChecks {
    // The checks are set through static functions, so they are shared by all loads in the process
    // and outlive any one TestWorld. Holding them in an object means the destructor resets both to
    // nullptr even when a failed ASSERT returns from the test early, and later tests may again use
    // names that the game has no art for.
    GameArtChecks() {
        SceneLoader::setSpriteCheck(&art::hasSprite);
        SceneLoader::setClipCheck(&art::hasSound);
    }
    ~GameArtChecks() {
        SceneLoader::setSpriteCheck(nullptr);
        SceneLoader::setClipCheck(nullptr);
    }
};

// A block opens on a line that is exactly "```json" and closes on one that is exactly "```";
// fences with other words or with indentation are passed over. A block left open at the end of the
// file is dropped. An unreadable README gives an empty list, which the caller catches by expecting
// at least eight examples.
std::vector<std::string> readmeExamples() {
    std::ifstream in(kScenes / "README.md");
    std::vector<std::string> blocks;
    std::string line;
    std::string block;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!inside && line == "```json") {
            inside = true;
            block.clear();
        } else if (inside && line == "```") {
            inside = false;
            blocks.push_back(block);
        } else if (inside) {
            block += line + "\n";
        }
    }
    return blocks;
}

TEST(SceneReadme, EveryExampleLoadsAsItStandsInTheScenesFolder) {
    GameArtChecks checks;
    std::vector<std::string> examples = readmeExamples();
    EXPECT_GE(examples.size(), 8u) << "the README's examples are found";
    for (const std::string& text : examples) {
        SCOPED_TRACE(text);
        TestWorld tw;
        // The text is loaded under the name of a file in the scenes folder, so that a relative
        // "base" in an example is looked up from there.
        SceneLoadResult loaded = SceneLoader::loadText(tw.world, text, kScenes / "Example.json");
        EXPECT_TRUE(loaded.ok) << loaded.error;
        EXPECT_GT(loaded.objectsCreated, 0u);
    }
}

TEST(SceneSounds, AClipTheGameCannotPlayFailsTheLoadAndTheCheckNamingFileAndField) {
    GameArtChecks checks;
    struct Case {
        const char* json;
        const char* pointer;
    };
    // The second case gives a valid "coin" clip before the misspelt one, so a single problem at
    // explosionClip shows that each clip field is judged by itself.
    const Case cases[] = {
        {R"({"objects": [{"audio": {"clip": "explosoin"}}]})", "/objects/0/audio/clip"},
        {R"({"objects": [{"components": [{"type": "AudioManager", "coinCollectedClip": "coin",
            "explosionClip": "explosoin"}]}]})",
         "/objects/0/components/0/explosionClip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        TestWorld tw;
        SceneLoadResult loaded = SceneLoader::loadText(tw.world, c.json, "scenes/Broken.json");
        ASSERT_FALSE(loaded.ok);
        ASSERT_EQ(loaded.problems.size(), 1u) << loaded.error;
        EXPECT_EQ(loaded.problems[0].pointer, c.pointer);
        EXPECT_NE(loaded.error.find("no sound named \"explosoin\""), std::string::npos)
            << loaded.error;
        EXPECT_TRUE(tw.world.objects().empty());
        std::vector<SceneProblem> checked = SceneLoader::checkText(c.json, "scenes/Broken.json");
        ASSERT_EQ(checked.size(), 1u);
        // Checking without a world has to give the same words as loading, so that what a checker
        // prints can be matched with what the game logs.
        EXPECT_EQ(checked[0].text(), loaded.error);
    }
    TestWorld tw;
    // With the name spelt right the same shape of file loads, which shows that the failures above
    // came from the name and not from the field.
    EXPECT_TRUE(SceneLoader::loadText(
        tw.world, R"({"objects": [{"audio": {"clip": "explosion"}}]})", "scenes/Fine.json"));
}

// For two templates and one instance the text is {"templates": {"Row0": {},"Row1": {}}, "objects":
// [{"template": "Gone0"}]}. No "Gone" name matches a "Row" name, so each instance is one problem.
std::string manyMissingTemplates(int templates, int instances) {
    std::string out = R"({"templates": {)";
    for (int i = 0; i < templates; ++i) {
        out += (i > 0 ? "," : "") + std::string("\"Row") + std::to_string(i) + "\": {}";
    }
    out += R"(}, "objects": [)";
    for (int i = 0; i < instances; ++i) {
        out +=
            (i > 0 ? "," : "") + std::string(R"({"template": "Gone)") + std::to_string(i) + "\"}";
    }
    return out + "]}";
}

// A single instance carries all the overrides, each for an id "gone0", "gone1" and so on, while
// the template holds "coin0", "coin1" and so on. Each override is therefore one problem, looked up
// among the ids of one template.
std::string manyUnknownOverrides(int ids, int overrides) {
    std::string out = R"({"templates": {"Row": {"id": "row", "children": [)";
    for (int i = 0; i < ids; ++i) {
        out += (i > 0 ? "," : "") + std::string(R"({"id": "coin)") + std::to_string(i) + "\"}";
    }
    out += R"(]}}, "objects": [{"template": "Row", "overrides": {)";
    for (int i = 0; i < overrides; ++i) {
        out += (i > 0 ? "," : "") + std::string("\"gone") + std::to_string(i) +
               R"(": {"active": false})";
    }
    return out + "}}]}";
}

// Each missing template or unknown id once named every known one: 60,000 of each took six
// minutes. Only the problems listed in full name them now.
TEST(SceneLoadWork, CountlessMisspellingsAreCountedWithoutNamingTheChoicesEachTime) {
    struct Case {
        const char* what;
        std::string json;
        std::size_t problems;
        std::size_t choices;  // names a listed problem may look through
    };
    const Case cases[] = {
        {"missing templates", manyMissingTemplates(1000, 3000), 3000, 1000},
        {"unknown override ids", manyUnknownOverrides(500, 5000), 5000, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter keeps running from one check to the next, so the work of this check is the
        // difference between two readings.
        std::size_t before = scene::namesWeighed();
        std::vector<SceneProblem> problems = SceneLoader::checkText(c.json, "scenes/Many.json");
        std::size_t weighed = scene::namesWeighed() - before;
        // A full list has kMaxProblems entries and one more at its end, whose `more` holds the
        // number of problems left out. For the 3000 missing templates that is 3000 - kMaxProblems.
        ASSERT_EQ(problems.size(), scene::kMaxProblems + 1) << problems.front().text();
        EXPECT_EQ(problems.back().more + scene::kMaxProblems, c.problems);
        // The bound is made of the listed problems and the choices and leaves out c.problems, so
        // it fails if the work grows with the number of misspellings.
        EXPECT_LE(weighed, 2 * scene::kMaxProblems * c.choices);
        EXPECT_GT(weighed, 0u) << "the listed problems still name the choices";
    }
}

struct AppOutcome {
    int status;
    std::string out;
};

// The app is run as from a command line, with the folder handed over in an environment variable
// that is unset afterwards so that later tests don't see it. Both output streams are joined, so
// the tests don't tell which one a line went to.
AppOutcome checkScenes(const std::filesystem::path& dir) {
    ::setenv("DEEPDASH_SCENES", dir.c_str(), 1);
    std::ostringstream out;
    std::ostringstream err;
    int status = runApp({"deepdash", "--check-scenes"}, out, err);
    ::unsetenv("DEEPDASH_SCENES");
    return {status, out.str() + err.str()};
}

// What a load refuses, the folder check lists, with the file and the place: a file it passes
// is one the game loads.
TEST(SceneLoadWork, CheckScenesListsWhatALoadWouldRefuse) {
    TestWorld tw;
    std::filesystem::path dir = tw.dataDir() / "scenes";
    std::filesystem::create_directories(dir);
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    };
    // These are the names SceneRegistry::sceneNames() lists. Each gets a scene that loads, so that
    // the broken files below stand beside good ones.
    for (const char* name : {"Menu", "Shop", "GamePlay", "GamePlay02", "GamePlay03"}) {
        write(std::string(name) + ".json", R"({"objects": [{"audio": {"clip": "music"}}]})");
    }
    // A hundred bodies with two colliders each put 200 pieces into one scene, all without a
    // position of their own. The Pile.json case expects the refusal to speak of pairs of pieces,
    // which grow with the square of that number.
    std::string pile;
    for (int i = 0; i < 100; ++i) {
        pile += (i > 0 ? "," : "") + std::string(R"({"body": {}, "colliders": [{"shape": "Circle"},
                                                   {"shape": "Box"}]})");
    }
    struct Case {
        const char* file;
        std::string json;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"Pile.json", R"({"objects": [)" + pile + "]}", "pairs of pieces"},
        {"Sound.json", R"({"objects": [{"audio": {"clip": "musik"}}]})",
         "Sound.json: /objects/0/audio/clip: no sound named \"musik\""},
        {"Rate.json", R"({"objects": [{"emitter": {"rate": 2e9}}]})",
         "Rate.json: /objects/0/emitter/rate: expected a number from 0 to 1000"},
        {"Speed.json",
         R"({"objects": [{"components": [{"type": "PowerupManager", "extraSpeedLength": -3}]}]})",
         "Speed.json: /objects/0/components/0/extraSpeedLength: expected a number of 0 or more"},
    };
    for (const Case& c : cases) {
        write(c.file, c.json);
    }
    AppOutcome checked = checkScenes(dir);
    EXPECT_EQ(checked.status, 1);
    for (const Case& c : cases) {
        EXPECT_NE(checked.out.find(c.line), std::string::npos) << c.file << "\n" << checked.out;
        EXPECT_NE(checked.out.find(std::string(c.file) + ": broken"), std::string::npos);
        // The direct load needs the game's name checks in place, since the misspelt clip of
        // Sound.json is found by the clip check.
        GameArtChecks checks;
        EXPECT_FALSE(SceneLoader::load(tw.world, dir / c.file)) << c.file;
    }
    EXPECT_NE(checked.out.find("GamePlay.json: ok"), std::string::npos) << checked.out;
}

// A scene that draws more a frame than the window does loads, drawn cut short: the folder check
// lists it, at the sprite that passes the budget, and says the file loads.
TEST(SceneLoadWork, CheckScenesListsAPileTheWindowDrawsCutShortThoughItLoads) {
    TestWorld tw;
    std::filesystem::path dir = tw.dataDir() / "scenes";
    std::filesystem::create_directories(dir);
    for (const char* name : {"Menu", "Shop", "GamePlay", "GamePlay02", "GamePlay03"}) {
        std::ofstream(dir / (std::string(name) + ".json"))
            << R"({"objects": [{"renderer": {"sprite": "rock"}}]})";
    }
    std::string pile;
    for (int i = 0; i < 200; ++i) {
        pile +=
            std::string(i > 0 ? "," : "") + R"({"renderer": {"sprite": "rock", "size": [16, 10]}})";
    }
    std::ofstream(dir / "Pile.json") << R"({"objects": [)" + pile + "]}";
    AppOutcome checked = checkScenes(dir);
    // The status is 1 although every file in the folder loads: a scene that is drawn cut short
    // counts as a finding too.
    EXPECT_EQ(checked.status, 1);
    // Index 13 is the fourteenth of 200 equal sprites. Thirteen fit into 12 windows of pixels and
    // fourteen don't, so one rock counts for between 12/14 and 12/13 of the window, about 0.86 to
    // 0.92. A change to the sprite size, the window or the budget moves this index.
    EXPECT_NE(checked.out.find("Pile.json: /objects/13/renderer: the scene draws more than 12 "
                               "times the window's pixels"),
              std::string::npos)
        << checked.out;
    EXPECT_NE(checked.out.find("Pile.json: loads, but is drawn cut short"), std::string::npos);
    EXPECT_NE(checked.out.find("GamePlay.json: ok"), std::string::npos);
    GameArtChecks checks;
    EXPECT_TRUE(SceneLoader::load(tw.world, dir / "Pile.json"));
}

}  // namespace
}  // namespace dd
