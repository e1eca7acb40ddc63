// The three gameplay scenes: one mission pool, in one order, in all of them; and pools of spawn
// elements that never run dry, up to the highest multiplier a run reaches.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "layers/MovingLayer.h"
#include "layers/ParticleLayer.h"
#include "layers/PowerupLayer.h"
#include "layers/TorpedoLayer.h"
#include "missions/CoinMission.h"
#include "missions/CollisionMission.h"
#include "missions/CrashMission.h"
#include "missions/DistanceMission.h"
#include "missions/MissionManager.h"
#include "missions/ShopMission.h"
#include "platform/files/SceneLoader.h"
#include "platform/scene/Object.h"
#include "powerups/PowerupManager.h"
#include "scenes/GameScenes.h"
#include "scenes/RunLimits.h"

namespace dd {
namespace {

using scenetest::gameScenes;

const char* const kGameplayScenes[] = {"GamePlay", "GamePlay02", "GamePlay03"};

// Everything that makes a mission what it is, in one line.
std::string signature(const MissionTemplate* m) {
    std::ostringstream s;
    s << m->typeName() << " \"" << m->MissionDescription() << "\"";
    if (auto* c = dynamic_cast<const CoinMission*>(m)) {
        s << " " << c->requiredCoins << (c->inOneRune ? " in one run" : " in all");
    } else if (auto* d = dynamic_cast<const DistanceMission*>(m)) {
        s << " " << d->requiredDistance << " type " << static_cast<int>(d->missionType);
    } else if (auto* k = dynamic_cast<const CrashMission*>(m)) {
        s << " " << k->minDistance << "-" << k->maxDistance << " type "
          << static_cast<int>(k->missionType);
    } else if (auto* n = dynamic_cast<const CollisionMission*>(m)) {
        for (const std::string& name : n->requiredCollision) {
            s << " " << name;
        }
    } else if (auto* p = dynamic_cast<const ShopMission*>(m)) {
        for (const std::string& item : p->requiredPurchase) {
            s << " " << item;
        }
    }
    return s.str();
}

std::vector<std::string> poolOf(const std::filesystem::path& file, bool wired) {
    TestWorld tw;
    SceneLoadResult loaded = SceneLoader::load(tw.world, file);
    EXPECT_TRUE(loaded) << loaded.error;
    std::vector<std::string> pool;
    if (auto* manager = tw.world.findObjectOfType<MissionManager>(); manager != nullptr && wired) {
        EXPECT_NE(manager->guiManager, nullptr) << file;
        EXPECT_NE(manager->levelManager, nullptr) << file;
        EXPECT_NE(manager->powerupManager, nullptr) << file;
    }
    if (auto* manager = tw.world.findObjectOfType<MissionManager>()) {
        for (const MissionTemplate* m : manager->missions) {
            pool.push_back(m == nullptr ? "none" : signature(m));
        }
    }
    return pool;
}

TEST(GameplayScenes, HoldTheSameMissionPoolInTheSameOrder) {
    const std::vector<std::string> shared = poolOf(gameScenes() / "MissionPool.json", false);
    ASSERT_GE(shared.size(), 3u);
    for (const char* scene : kGameplayScenes) {
        EXPECT_EQ(poolOf(gameScenes() / (std::string(scene) + ".json"), true), shared) << scene;
    }
}

// The most elements of one spawn that are in play at once, at multiplier m and dt per frame.
// A spawn comes every `period` seconds of multiplied time and stays `stay` frames; the spawn
// rhythm counts whole frames (never fewer than period / (m dt)), and an element leaves in the
// frame after it passes the edge, one per frame.
int inPlayAtOnce(float period, int stayFrames, float m, float dt) {
    const int periodFrames = std::max(1, static_cast<int>(std::floor(period / (m * dt))));
    return (stayFrames + periodFrames - 1) / periodFrames + 1;
}

int crossingFrames(const MovingLayer& layer, float m, float dt) {
    const float span = layer.startAt - layer.resetAt;
    return static_cast<int>(std::ceil(span / (layer.startingSpeed * m * dt))) + 1;
}

class PoolSums : public ::testing::TestWithParam<const char*>, public TestWorld {};

TEST_P(PoolSums, NoSpawnFindsItsPoolEmptyUpToTheHighestMultiplier) {
    SceneLoadResult loaded =
        SceneLoader::load(world, gameScenes() / (std::string(GetParam()) + ".json"));
    ASSERT_TRUE(loaded) << loaded.error;
    const auto* powerups = world.findObjectOfType<PowerupManager>();
    ASSERT_NE(powerups, nullptr);
    // The multiplier grows through a run; extra speed sets one of its own for a while.
    const float highest = std::max(scenetest::kHighestMultiplier, powerups->extraSpeedFactor);

    int layers = 0;
    for (const auto& o : world.objects()) {
        const auto* layer = o->get<MovingLayer>();
        if (layer == nullptr) {
            continue;
        }
        ++layers;
        ASSERT_NE(layer->container, nullptr) << o->name;
        ASSERT_GT(layer->startingSpeed, 0.0f) << o->name;
        ASSERT_GT(layer->startAt, layer->resetAt) << o->name;
        const int pool = static_cast<int>(layer->container->childCount());
        const auto* torpedoes = dynamic_cast<const TorpedoLayer*>(layer);
        const int signs = torpedoes != nullptr && torpedoes->indicatorContainer != nullptr
                              ? static_cast<int>(torpedoes->indicatorContainer->childCount())
                              : 0;
        for (float fps : scenetest::kFrameRates) {
            const float dt = 1.0f / fps;
            for (float m = 0.25f; m <= highest + 1e-3f; m += 0.25f) {
                int need = inPlayAtOnce(layer->spawningRate, crossingFrames(*layer, m, dt), m, dt);
                if (torpedoes != nullptr) {
                    // Each spawn launches up to maxTorpedoes, each after its own warning sign,
                    // whose time does not shrink with the multiplier.
                    const int signFrames =
                        static_cast<int>(std::ceil(torpedoes->indicatorTime / dt)) + 1;
                    const int signsNeeded = torpedoes->maxTorpedoes *
                                            inPlayAtOnce(layer->spawningRate, signFrames, m, dt);
                    ASSERT_GE(signs, signsNeeded)
                        << o->name << " signs at multiplier " << m << ", " << fps << " fps";
                    need *= torpedoes->maxTorpedoes;
                } else if (layer->generateInMiddle) {
                    need += 1;  // the element placed in the middle at the start
                }
                ASSERT_GE(pool, need) << o->name << " at multiplier " << m << ", " << fps
                                      << " fps: " << pool << " elements for " << need;
            }
        }
    }
    // Obstacles, coins, torpedoes and items.
    EXPECT_GE(layers, 4);
}

// Objects with this tag under a node, at any depth.
int tagged(const Node& node, std::string_view tag) {
    int count = 0;
    for (const Node* child : node.children()) {
        count += (child->object().tag == tag ? 1 : 0) + tagged(*child, tag);
    }
    return count;
}

// Effects a run can ask for while the ones before still play: each plays 2 seconds. A coin
// picked up shows one, an obstacle that explodes (under the vehicle or the sonic blast) shows
// one, and each obstacle or coin does so at most once each time its layer brings it in. So the
// effects playing at once are at most the layers' elements in play during those 2 seconds
// (those in play when it starts and those spawned in it), times the most coins (obstacles) one
// element holds. The pool has to hold that many of each kind: a request that finds none parked
// makes a copy of the template, which allocates in the frame of a run.
TEST_P(PoolSums, NoEffectFindsItsPoolEmptyUpToTheHighestMultiplier) {
    SceneLoadResult loaded =
        SceneLoader::load(world, gameScenes() / (std::string(GetParam()) + ".json"));
    ASSERT_TRUE(loaded) << loaded.error;
    const auto* effects = world.findObjectOfType<ParticleLayer>();
    ASSERT_NE(effects, nullptr);
    ASSERT_NE(effects->container, nullptr);
    int coinEffects = 0;
    int explosions = 0;
    for (const Node* effect : effects->container->children()) {
        coinEffects += effect->object().name == "CoinParticle" ? 1 : 0;
        explosions += effect->object().name == "ExplosionParticle" ? 1 : 0;
    }
    const auto* powerups = world.findObjectOfType<PowerupManager>();
    ASSERT_NE(powerups, nullptr);
    const float highest = std::max(scenetest::kHighestMultiplier, powerups->extraSpeedFactor);
    constexpr float kEffectSeconds = 2.0f;

    for (float fps : scenetest::kFrameRates) {
        const float dt = 1.0f / fps;
        const int effectFrames = static_cast<int>(std::ceil(kEffectSeconds / dt)) + 1;
        for (float m = 0.25f; m <= highest + 1e-3f; m += 0.25f) {
            int coinsNeeded = 0;
            int explosionsNeeded = 0;
            for (const auto& o : world.objects()) {
                const auto* layer = o->get<MovingLayer>();
                if (layer == nullptr || layer->container == nullptr) {
                    continue;
                }
                int mostCoins = 0;
                int mostObstacles = 0;
                for (const Node* element : layer->container->children()) {
                    const int self = element->object().tag == "Obstacle" ? 1 : 0;
                    mostCoins = std::max(mostCoins, tagged(*element, "Coin"));
                    mostObstacles = std::max(mostObstacles, self + tagged(*element, "Obstacle"));
                }
                int elements = inPlayAtOnce(layer->spawningRate,
                                            crossingFrames(*layer, m, dt) + effectFrames, m, dt);
                if (const auto* torpedoes = dynamic_cast<const TorpedoLayer*>(layer)) {
                    elements *= torpedoes->maxTorpedoes;
                }
                coinsNeeded += elements * mostCoins;
                explosionsNeeded += elements * mostObstacles;
            }
            ASSERT_GE(coinEffects, coinsNeeded)
                << "coin effects at multiplier " << m << ", " << fps << " fps";
            ASSERT_GE(explosions, explosionsNeeded)
                << "explosions at multiplier " << m << ", " << fps << " fps";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(TheThreeScenes, PoolSums, ::testing::ValuesIn(kGameplayScenes));

}  // namespace
}  // namespace dd
