// The physics budget of scene files: piles of overlapping or countless colliders are refused at
// load, whatever makes them (bodies, static colliders, children of a body), and the game's own
// scenes stay far inside the budgets.
#include "platform/files/SceneBudget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestWorld.h"
#include "platform/files/SceneLoader.h"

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

}  // namespace
}  // namespace dd
