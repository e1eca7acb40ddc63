// Tests of the game's own mission pool (scenes/MissionPool.json): it loads, covers every kind,
// distance condition and crash band in order of difficulty, names only objects and items the
// game can produce, and works as the base of a gameplay scene. Also a whole run of the run
// fixture with a pool of every kind, driven through the run coordinator.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "core/LevelGenerator.h"
#include "core/LevelManager.h"
#include "missions/CoinMission.h"
#include "missions/CollisionMission.h"
#include "missions/CrashMission.h"
#include "missions/DistanceMission.h"
#include "missions/MissionManager.h"
#include "missions/ShopMission.h"
#include "platform/files/Describe.h"
#include "platform/files/SceneLoader.h"
#include "platform/scene/Object.h"
#include "save/SaveManager.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

fs::path sourceDir() {
    return fs::path(DEEPDASH_SOURCE_DIR);
}

// The item names of the in-run shop panel, sent to shop missions with each purchase.
const std::set<std::string> kShopItems = {"ExtraSpeed", "Shield", "SonicBlast", "Revive"};

MissionManager* loadPool(TestWorld& tw, const fs::path& file) {
    auto loaded = SceneLoader::load(tw.world, file);
    EXPECT_TRUE(loaded) << loaded.error;
    return tw.world.findObjectOfType<MissionManager>();
}

// The names of everything a run can touch: objects tagged "Obstacle" (rocks, torpedoes, ...)
// and "Powerup" (the items) in a scene's spawn layers.
std::set<std::string> touchableNames(const fs::path& scene) {
    TestWorld tw;
    auto loaded = SceneLoader::load(tw.world, scene);
    EXPECT_TRUE(loaded) << scene << ": " << loaded.error;
    std::set<std::string> names;
    for (const auto& o : tw.world.objects()) {
        if (o->tag == "Obstacle" || o->tag == "Powerup") {
            names.insert(o->name);
        }
    }
    return names;
}

// The game's run layers: the run fixture, and each gameplay scene once it exists.
std::vector<fs::path> runScenes() {
    std::vector<fs::path> scenes = {sourceDir() / "tests/fixtures/RunLayers.json"};
    for (const char* name : {"GamePlay", "GamePlay02", "GamePlay03"}) {
        fs::path file = sourceDir() / "scenes" / (std::string(name) + ".json");
        if (fs::exists(file)) {
            scenes.push_back(file);
        }
    }
    return scenes;
}

TEST(MissionPool, CoversEveryKindConditionAndBandInOrderOfDifficulty) {
    TestWorld tw;
    MissionManager* manager = loadPool(tw, sourceDir() / "scenes/MissionPool.json");
    ASSERT_NE(manager, nullptr);
    const auto& pool = manager->missions;
    EXPECT_GE(pool.size(), 20u);
    EXPECT_LE(pool.size(), 30u);

    // Per kind and condition, the targets of the pool in pool order; each must grow.
    std::map<std::string, std::vector<int>> targets;
    std::set<std::string> descriptions;
    for (std::size_t i = 0; i < pool.size(); ++i) {
        MissionTemplate* m = pool[i];
        ASSERT_NE(m, nullptr) << "pool entry " << i;
        const std::string& text = m->MissionDescription();
        EXPECT_FALSE(text.empty()) << "pool entry " << i;
        EXPECT_LE(text.size(), 36u) << "too long for a phone's mission row: " << text;
        EXPECT_TRUE(descriptions.insert(text).second) << "two missions read " << text;
        if (auto* c = dynamic_cast<CoinMission*>(m)) {
            targets[c->inOneRune ? "coins in one run" : "coins in all"].push_back(c->requiredCoins);
        } else if (auto* d = dynamic_cast<DistanceMission*>(m)) {
            const char* type =
                EnumTraits<DistanceMissionType>::info().nameOf(static_cast<int>(d->missionType));
            targets[std::string("distance ") + type].push_back(d->requiredDistance);
        } else if (auto* k = dynamic_cast<CrashMission*>(m)) {
            const char* type =
                EnumTraits<CrashMissionTypes>::info().nameOf(static_cast<int>(k->missionType));
            targets[std::string("crash ") + type].push_back(
                k->missionType == CrashMissionTypes::CrashBefore ? -k->minDistance
                                                                 : k->minDistance + k->maxDistance);
            if (k->missionType == CrashMissionTypes::CrashBetween) {
                EXPECT_LT(k->minDistance, k->maxDistance) << text;
            }
        } else if (auto* n = dynamic_cast<CollisionMission*>(m)) {
            EXPECT_FALSE(n->requiredCollision.empty()) << text;
            targets["collision"].push_back(static_cast<int>(i));
        } else if (auto* s = dynamic_cast<ShopMission*>(m)) {
            EXPECT_FALSE(s->requiredPurchase.empty()) << text;
            targets["shop"].push_back(static_cast<int>(i));
        } else {
            ADD_FAILURE() << "pool entry " << i << " is of no known kind";
        }
    }
    for (const char* needed :
         {"coins in one run", "coins in all", "distance InOneRun", "distance InMultipleRun",
          "distance NoCoin", "distance NoPowerup", "crash CrashBefore", "crash CrashBetween",
          "crash CrashAfter", "collision", "shop"}) {
        EXPECT_EQ(targets.count(needed), 1u) << "the pool has no mission of " << needed;
    }
    for (const auto& [group, values] : targets) {
        for (std::size_t i = 1; i < values.size(); ++i) {
            // A harder mission of a group comes later in the pool (a crash before a shorter
            // distance is the harder one).
            EXPECT_LT(values[i - 1], values[i]) << group << ", mission " << i + 1 << " of it";
        }
    }
}

TEST(MissionPool, NamesOnlyWhatTheGameCanProduce) {
    TestWorld tw;
    MissionManager* manager = loadPool(tw, sourceDir() / "scenes/MissionPool.json");
    ASSERT_NE(manager, nullptr);
    std::vector<std::pair<fs::path, std::set<std::string>>> scenes;
    for (const fs::path& scene : runScenes()) {
        scenes.emplace_back(scene, touchableNames(scene));
        EXPECT_TRUE(scenes.back().second.count("Torpedo")) << scene;
    }
    for (MissionTemplate* m : manager->missions) {
        if (auto* n = dynamic_cast<CollisionMission*>(m)) {
            for (const std::string& name : n->requiredCollision) {
                for (const auto& [scene, names] : scenes) {
                    EXPECT_TRUE(names.count(name))
                        << "\"" << n->description << "\" lists \"" << name
                        << "\", which nothing in " << scene.filename() << " is called";
                }
            }
        } else if (auto* s = dynamic_cast<ShopMission*>(m)) {
            for (const std::string& item : s->requiredPurchase) {
                EXPECT_TRUE(kShopItems.count(item)) << "\"" << s->description << "\" lists \""
                                                    << item << "\", which the shop does not sell";
            }
        }
    }
}

TEST(MissionPool, WorksAsTheBaseOfAGameplayScene) {
    TestWorld tw;
    MissionManager* manager = loadPool(tw, sourceDir() / "tests/fixtures/MissionPoolScene.json");
    ASSERT_NE(manager, nullptr);
    EXPECT_NE(manager->guiManager, nullptr);
    EXPECT_NE(manager->levelManager, nullptr);
    EXPECT_NE(manager->powerupManager, nullptr);

    TestWorld bare;
    MissionManager* alone = loadPool(bare, sourceDir() / "scenes/MissionPool.json");
    ASSERT_NE(alone, nullptr);
    ASSERT_EQ(manager->missions.size(), alone->missions.size());
    for (std::size_t i = 0; i < alone->missions.size(); ++i) {
        EXPECT_EQ(manager->missions[i]->MissionDescription(),
                  alone->missions[i]->MissionDescription());
    }

    // What the coordinator's start does.
    SaveManager::LoadData();
    SaveManager::LoadMissionData();
    manager->LoadData();
    ASSERT_TRUE(manager->Loaded());
    EXPECT_EQ(manager->MissionIDs(), (MissionSlots{0, 1, 2}));
    EXPECT_EQ(manager->CompletionString(), std::string(manager->missions.size(), '0'));
    EXPECT_EQ(manager->GetMissionTexts()[0], manager->missions[0]->MissionDescription());
}

TEST(MissionRun, EventsOfARunReachTheMissions) {
    TestWorld tw;
    MissionManager* manager = loadPool(tw, sourceDir() / "tests/fixtures/MissionRun.json");
    ASSERT_NE(manager, nullptr);
    tw.step();
    auto* level = tw.world.findObjectOfType<LevelManager>();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(manager->MissionIDs(), (MissionSlots{0, 1, 2}));

    level->StartLevel();
    level->CoinCollected({0.0f, 0.0f});
    tw.stepSeconds(4.0f);  // about 40 m, but with a coin: the no-coin mission stays open
    EXPECT_GT(level->levelGenerator->distance, 35.0f);
    EXPECT_FALSE(manager->missions[0]->IsCompleted());
    level->CoinCollected({0.0f, 0.0f});
    level->CoinCollected({0.0f, 0.0f});
    EXPECT_TRUE(manager->missions[1]->IsCompleted());
    level->Collision("Rock", {0.0f, 0.0f});
    EXPECT_FALSE(manager->missions[2]->IsCompleted());
    level->Collision("Torpedo", {0.0f, 0.0f});
    EXPECT_TRUE(manager->missions[2]->IsCompleted());
    level->StopLevel();
    tw.stepSeconds(2.5f);  // the slow-down ends and the crash reaches the missions
    EXPECT_TRUE(manager->missions[3]->IsCompleted());
    EXPECT_EQ(tw.store().getString("Missions").substr(0, 4), "0111");

    // The next run without a coin completes the no-coin mission.
    level->QuitToMain();
    level->StartLevel();
    tw.stepSeconds(4.0f);
    EXPECT_TRUE(manager->missions[0]->IsCompleted());
    EXPECT_EQ(tw.store().getString("Missions"), "11110000");
}

}  // namespace
}  // namespace dd
