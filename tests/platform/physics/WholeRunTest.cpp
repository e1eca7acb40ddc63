// Whole runs of the real game flown by the autoplay pilot, from the menu to the finish menu, with
// the physics' answers hashed as they come: every body's place and velocity after each frame,
// every object's place and whether it is live (a contact takes coins and items out of play),
// the ground probes' answers, the hearts, coins and the car. The physics takes shortcuts (one
// sync a step, static colliders nothing can reach left where they were), and a shortcut must
// change none of these bits: a run with the shortcuts is compared with the same run without
// them, and with the figures of these runs from before the shortcuts were made.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "ads/HouseAdDeck.h"
#include "app/Autoplay.h"
#include "core/LevelManager.h"
#include "platform/ads/HouseAds.h"
#include "platform/files/SceneRegistry.h"
#include "platform/physics/Physics.h"
#include "player/PlayerManager.h"
#include "player/SuperCar.h"

namespace dd {
namespace {

// FNV-1a over the bits of what a run's physics answers.
struct Hash {
    std::uint64_t h = 1469598103934665603ULL;
    void add(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h = (h ^ p[i]) * 1099511628211ULL;
        }
    }
    void add(float f) { add(&f, sizeof f); }
    void add(int v) { add(&v, sizeof v); }
    void add(bool v) { add(v ? 1 : 0); }
    void add(const std::string& s) { add(s.data(), s.size()); }
};

struct WholeRun {
    std::uint64_t lines = 0;   // the run lines and the totals line, as the app prints them
    std::uint64_t bodies = 0;  // the bodies, the probes' answers, hearts and coins, every frame
    std::string text;          // the lines themselves, for the failure messages
    std::vector<std::uint64_t> frames;  // the whole world's state after each frame
    int carFrames = 0;                  // frames with the super car in use
    int blastFrames = 0;                // frames with a sonic blast sweeping
};

// What the physics answers to the game: where its bodies are and go, what the probes found,
// and what the contacts did to hearts, coins, shield and car.
void hashBodies(const World& world, Hash& hash, WholeRun& run) {
    for (const auto& o : world.objects()) {
        if (const Body* b = o->get<Body>()) {
            const bool live = o->activeInHierarchy();
            hash.add(live);
            const Vec3 p = o->node.position();
            const Vec2 v = b->velocity();
            for (float f : {p.x, p.y, v.x, v.y, o->node.worldRotationZ()}) {
                hash.add(f);
            }
            if (live && o->name == "SonicBlast") {
                ++run.blastFrames;
            }
        }
    }
    if (const auto* level = world.findObjectOfType<LevelManager>()) {
        const PlayerManager& player = *level->playerManager;
        hash.add(level->CollectedCoins());
        hash.add(player.newheart);
        hash.add(player.grounded);
        hash.add(player._isshield);
        hash.add(player._isSuperCar);
        hash.add(player._healSuperCar);
        if (player._isSuperCar) {
            ++run.carFrames;
        }
    }
}

// Everything else a contact or a layer moves: every object's place and whether it is live.
std::uint64_t worldState(const World& world) {
    Hash hash;
    for (const auto& o : world.objects()) {
        hash.add(o->activeInHierarchy());
        const Vec3 p = o->node.position();
        hash.add(p.x);
        hash.add(p.y);
    }
    return hash.h;
}

// One run of the game at `seed`, from a launch to its finish menu.
WholeRun playWholeRun(unsigned long long seed) {
    TestWorld tw;
    tw.world.random.setSeed(seed);
    HouseAds ads(tw.world.time, houseAdDeck());
    HouseAds::install(&ads);
    SceneRegistry::installLoader(tw.world, std::filesystem::path(DEEPDASH_SOURCE_DIR) / "scenes");
    tw.world.loadScene("Menu");
    Autoplay autoplay(1);
    WholeRun run;
    Hash bodies;
    constexpr std::size_t kMostFrames = 60 * 60 * 10;
    while (!autoplay.finished() && !autoplay.stuck() && run.frames.size() < kMostFrames) {
        autoplay.beforeFrame(tw.world);
        tw.step();
        hashBodies(tw.world, bodies, run);
        run.frames.push_back(worldState(tw.world));
    }
    for (std::size_t i = 0; i < autoplay.records().size(); ++i) {
        run.text += Autoplay::runLine(static_cast<int>(i) + 1, autoplay.records()[i]) + "\n";
    }
    run.text += Autoplay::totalsLine(autoplay.records()) + "\n";
    Hash lines;
    lines.add(run.text);
    run.lines = lines.h;
    run.bodies = bodies.h;
    tw.world.unloadScene();
    HouseAds::install(nullptr);
    return run;
}

std::string hex(std::uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(v));
    return text;
}

struct Expected {
    unsigned long long seed;
    std::uint64_t lines;
    std::uint64_t bodies;
};

// Runs with a sonic blast and the super car in them. First taken from the physics as it was
// before its shortcuts; taken again whenever the game's rules or scenes change a run, while
// the comparison with the plain physics passes.
const Expected kBefore[] = {
    {3, 0x495da4a75d2572bdULL, 0xd1330476c9215929ULL},
    {4, 0x0a333a0b7b67d2aeULL, 0xe2fdb40783309430ULL},
};

TEST(WholeRun, ThePhysicsShortcutsChangeNoBitOfARun) {
    for (const Expected& e : kBefore) {
        PhysicsWorld::useShortcuts(false);
        const WholeRun plain = playWholeRun(e.seed);
        PhysicsWorld::useShortcuts(true);
        const WholeRun quick = playWholeRun(e.seed);
        SCOPED_TRACE("seed " + std::to_string(e.seed) + "\n" + quick.text);
        // The run has what can reach the static colliders: the vehicle, the blast and the car.
        EXPECT_GT(quick.blastFrames, 0);
        EXPECT_GT(quick.carFrames, 0);
        EXPECT_EQ(quick.text, plain.text);
        EXPECT_EQ(hex(quick.bodies), hex(plain.bodies));
        ASSERT_EQ(quick.frames.size(), plain.frames.size());
        std::size_t differs = 0;
        while (differs < quick.frames.size() && quick.frames[differs] == plain.frames[differs]) {
            ++differs;
        }
        EXPECT_EQ(differs, quick.frames.size()) << "the world differs from frame " << differs + 1;
        // And as before the shortcuts were made. A change of the game's rules or scenes changes
        // these figures: take the new ones from this message once the comparison above passes.
        const char* changed =
            "the run is not the one recorded; if the game's rules or scenes changed on purpose "
            "and the comparison with the plain physics passes, record the new figures";
        EXPECT_EQ(hex(quick.lines), hex(e.lines)) << changed;
        EXPECT_EQ(hex(quick.bodies), hex(e.bodies)) << changed;
    }
}

}  // namespace
}  // namespace dd
