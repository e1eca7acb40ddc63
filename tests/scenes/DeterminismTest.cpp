// Determinism of the real gameplay scene: the same seed and input give the same run bit for bit
// (the world's state hashed every frame), and a run does not depend on the frame rate beyond one
// physics step. Also the pilot's summary through the command line, twice alike.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "TestWorld.h"
#include "app/App.h"
#include "app/Autoplay.h"
#include "core/LevelGenerator.h"
#include "core/LevelManager.h"
#include "platform/media/Widgets.h"
#include "platform/sequence/Time.h"
#include "player/PlayerManager.h"
#include "scenes/GameScenes.h"

namespace dd {
namespace {

using scenetest::gameScenes;

// FNV-1a over the bits of everything a run changes.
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
};

std::uint64_t stateOf(const World& world) {
    Hash hash;
    for (const auto& o : world.objects()) {
        hash.add(o->activeInHierarchy() ? 1 : 0);
        Vec3 p = o->node.position();
        hash.add(p.x);
        hash.add(p.y);
    }
    if (const auto* level = world.findObjectOfType<LevelManager>()) {
        hash.add(level->levelGenerator->distance);
        hash.add(level->levelGenerator->SpeedMultiplier());
        hash.add(level->CollectedCoins());
        hash.add(level->playerManager->newheart);
    }
    return hash.h;
}

struct RunResult {
    std::uint64_t hash = 0;
    float distance = 0.0f;
    float multiplier = 0.0f;
    float distanceAt10s = 0.0f;  // ten seconds of game time after the start control
};

// One run of "GamePlay" from its start control, at `fps`, flown by the pilot or by nobody.
RunResult playRun(unsigned long long seed, float fps, bool piloted, float seconds) {
    TestWorld tw;
    tw.world.random.setSeed(seed);
    scenetest::GameScenes::installRealScenes(tw.world);
    tw.world.loadScene("GamePlay");
    const float dt = 1.0f / fps;
    tw.step(2, dt);
    Object* trigger = tw.world.find("PlayTrigger");
    EXPECT_NE(trigger, nullptr);
    if (trigger == nullptr) {
        return {};
    }
    Vec3 at = trigger->node.position();
    tw.world.input.pushPointer({{at.x, at.y}, true, 0});
    tw.world.input.pushPointer({{at.x, at.y}, false, 0});
    Pilot pilot;
    auto* level = tw.world.findObjectOfType<LevelManager>();
    RunResult r;
    Hash hash;
    const int frames = static_cast<int>(seconds * fps);
    const double started = tw.world.time.clock();
    for (int i = 0; i < frames; ++i) {
        if (r.distanceAt10s == 0.0f && tw.world.time.clock() - started >= 10.0 - 1e-6) {
            r.distanceAt10s = level->levelGenerator->distance;
        }
        if (piloted) {
            pilot.steer(tw.world);
        }
        tw.step(1, dt);
        std::uint64_t s = stateOf(tw.world);
        hash.add(&s, sizeof s);
        if (!piloted && level->playerManager->dead) {
            break;
        }
    }
    r.hash = hash.h;
    r.distance = level->levelGenerator->distance;
    r.multiplier = level->levelGenerator->SpeedMultiplier();
    return r;
}

TEST(Determinism, TheSameSeedAndInputGiveTheSameRunBitForBit) {
    RunResult a = playRun(11, 60.0f, true, 40.0f);
    RunResult b = playRun(11, 60.0f, true, 40.0f);
    EXPECT_GT(a.distance, 300.0f);
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(a.distance), std::bit_cast<std::uint32_t>(b.distance));
    RunResult other = playRun(12, 60.0f, true, 40.0f);
    EXPECT_NE(a.hash, other.hash);
}

TEST(Determinism, TheDistanceOfARunIsTheSameAt60And144FramesPerSecond) {
    // No input: the vehicle sinks and an obstacle on the floor ends the run.
    RunResult slow = playRun(5, 60.0f, false, 60.0f);
    RunResult fast = playRun(5, 144.0f, false, 60.0f);
    ASSERT_GT(slow.distanceAt10s, 50.0f);
    const float oneStep = 10.0f * std::max(slow.multiplier, 1.0f) * Time::kPhysicsStep;
    EXPECT_NEAR(slow.distanceAt10s, fast.distanceAt10s, oneStep);
    // Where the run ends depends on when the obstacles came: each spawn beat ends in the frame
    // after it is due, up to 1/60 s late at 60 frames per second and 1/144 s at 144, so the
    // obstacle that ends the run may come a few physics steps apart.
    EXPECT_NEAR(slow.distance, fast.distance, 4.0f * oneStep);
}

TEST(Determinism, AutoplayPrintsALinePerRunAndTheSameSummaryTwice) {
    // Two launches of the game, each a process of its own, as a player would start it.
    auto once = [](const std::string& name) {
        auto dir =
            std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::string command = std::string(DEEPDASH_APP_PATH) +
                              " --headless --autoplay --runs 1 --seed 4 --seconds 700 --data-dir " +
                              dir.string() + " 2>/dev/null";
        std::string out;
        if (FILE* p = ::popen(command.c_str(), "r")) {
            char buffer[512];
            while (std::fgets(buffer, sizeof buffer, p) != nullptr) {
                out += buffer;
            }
            EXPECT_EQ(::pclose(p), 0) << command;
        }
        std::filesystem::remove_all(dir);
        return out;
    };
    std::string first = once("deepdash-autoplay-a");
    EXPECT_NE(first.find("deepdash: run 1: "), std::string::npos) << first;
    EXPECT_NE(first.find("deepdash: autoplay: "), std::string::npos) << first;
    EXPECT_EQ(first, once("deepdash-autoplay-b"));
}

}  // namespace
}  // namespace dd
