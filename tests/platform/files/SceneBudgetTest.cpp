// The budgets of scene files: piles of overlapping or countless colliders are refused at load,
// whatever makes them (bodies, static colliders, children of a body); a scene that draws more
// than a frame allows is reported by the check (the window draws it cut short); the game's own
// scenes stay far inside the budgets.
#include "platform/files/SceneBudget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestWorld.h"
#include "platform/files/SceneLoader.h"
#include "platform/media/DrawBudget.h"

namespace dd {
namespace {

std::filesystem::path gameScene(const std::string& name) {
    return std::filesystem::path(DEEPDASH_SOURCE_DIR) / "scenes" / (name + ".json");
}

TEST(SceneBudget, TheGameScenesStayFarInsideThePhysicsBudgets) {
    for (const char* name : {"Menu", "Shop", "GamePlay", "GamePlay02", "GamePlay03", "Single"}) {
        SCOPED_TRACE(name);
        TestWorld tw;
        SceneLoadResult loaded = SceneLoader::load(tw.world, gameScene(name));
        ASSERT_TRUE(loaded.ok) << loaded.error;
        scene::PhysicsLoad load = scene::measurePhysics(tw.world.objects(), 1u << 30);
        EXPECT_LE(scene::textBytes(tw.world.objects()) * 2, scene::kMaxSceneTextBytes);
        EXPECT_LE(load.pieces * 4, scene::kMaxColliderPieces);
        EXPECT_LE(load.pairs * 4, scene::kMaxOverlappingPairs);
    }
}

// Piles the window would cut short, at their authored sizes and scales: the check names the
// component that passes the budget; a load still takes the file.
TEST(SceneBudget, ASceneThatDrawsMoreThanAFrameAllowsIsReportedWhereItPassesTheBudget) {
    auto many = [](int n, const std::string& object) {
        std::string list;
        for (int i = 0; i < n; ++i) {
            list += (i > 0 ? "," : "") + object;
        }
        return R"({"objects": [)" + list + "]}";
    };
    const int screens = static_cast<int>(DrawBudget::kMaxScreens);
    struct Case {
        const char* what;
        std::string json;
        const char* pointer;  // empty: nothing to report
        const char* said;
    };
    const std::vector<Case> cases = {
        // 0.9 of a 16:9 window each (16 of its 17.8 units across).
        {"window-sized sprites", many(300, R"({"renderer": {"sprite": "rock", "size": [16, 10]}})"),
         "/objects/13/renderer", "times the window's pixels"},
        // Larger than the window: counted whole, 9 windows each.
        {"small sprites scaled up",
         many(300, R"({"scale": [40, 40], "renderer": {"sprite": "rock", "size": [1, 1]}})"),
         "/objects/1/renderer", "times the window's pixels"},
        {"as many window-sized sprites as the budget",
         many(screens + 1, R"({"renderer": {"sprite": "rock", "size": [16, 10]}})"), "", ""},
        {"switched off, they draw nothing",
         many(300, R"({"active": false, "renderer": {"sprite": "rock", "size": [16, 10]}})"), "",
         ""},
        {"canvas-sized images", many(300, R"({"image": {"size": [1280, 720]}})"),
         "/objects/12/image", "times the window's pixels"},
        {"emitters of window-sized particles",
         many(40, R"({"emitter": {"rate": 100, "lifetime": 1, "size": 10, "playOnAwake": true}})"),
         "/objects/0/emitter", "times the window's pixels"},
        {"a tiling of a million repeats",
         many(1, R"({"renderer": {"sprite": "rock", "size": [18, 10],
                                 "textureScale": [1000000, 1]}})"),
         "/objects/0/renderer", "copies"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SceneProblem> problems = SceneLoader::checkText(c.json, "Pile.json");
        if (c.pointer[0] == '\0') {
            EXPECT_TRUE(problems.empty()) << problems.front().text();
            continue;
        }
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].file, "Pile.json");
        EXPECT_EQ(problems[0].pointer, c.pointer);
        EXPECT_NE(problems[0].message.find(c.said), std::string::npos) << problems[0].message;
        TestWorld tw;
        EXPECT_TRUE(SceneLoader::loadText(tw.world, c.json, "Pile.json"))
            << "the window loads it and cuts the frame";
    }
}

TEST(SceneBudget, TheGameScenesDrawFarInsideTheFrameBudget) {
    for (const char* name : {"Menu", "Shop", "Records", "SettingsPanel", "GamePlay", "GamePlay02",
                             "GamePlay03", "Single"}) {
        SCOPED_TRACE(name);
        TestWorld tw;
        SceneLoadResult loaded = SceneLoader::load(tw.world, gameScene(name));
        ASSERT_TRUE(loaded.ok) << loaded.error;
        scene::DrawLoad load = scene::measureDrawing(tw.world.objects());
        // Dims of panels open when the scene starts count whole; a frame of play draws about 3.
        EXPECT_LE(load.screens * 2, DrawBudget::kMaxScreens);
        EXPECT_LE(load.copies * 4, static_cast<std::size_t>(DrawBudget::kMaxCopies));
    }
}

}  // namespace
}  // namespace dd
