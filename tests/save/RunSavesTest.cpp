// Saves made while the real "GamePlay" scene is played by the autoplay pilot: none waits for the
// disk inside a frame of a running run, a power cut at any moment loses nothing a save had put on
// the disk, and killing the game in the middle of a run loses nothing it had saved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ads/HouseAdDeck.h"
#include "app/Autoplay.h"
#include "app/Registration.h"
#include "core/LevelGenerator.h"
#include "core/LevelManager.h"
#include "platform/Log.h"
#include "platform/ads/HouseAds.h"
#include "platform/files/SceneRegistry.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/World.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/SqliteMemory.h"
#include "platform/store/TestVfs.h"
#include "player/PlayerManager.h"

namespace dd {
namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60.0f;

using Values = std::map<std::string, PreferenceStore::Value, std::less<>>;

// A frame of a run under way: the generator going and the vehicle not a wreck.
bool running(World& world) {
    auto* level = world.findObjectOfType<LevelManager>();
    return level != nullptr && level->levelGenerator != nullptr &&
           !level->levelGenerator->Paused() && level->playerManager != nullptr &&
           !level->playerManager->dead;
}

fs::path freshDir(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The game as the app makes it, on a save of its own in `dir`, played by the pilot from the menu
// for `runs` short runs (the pilot reacts late, so runs end by themselves, with revives, power-ups
// and missions on the way). `eachFrame` sees whether the frame was one of a running run.
template <typename EachFrame>
void playRuns(const fs::path& dir, int runs, EachFrame eachFrame) {
    registerGameTypes();
    resetClassWideState();
    auto store = std::make_unique<PreferenceStore>(dir / "save.db");
    PreferenceStore::setShared(store.get());
    store->setInt("Revive", 1);
    HeadlessBackend backend;
    {
        World world;
        world.setBackend(&backend);
        world.random.setSeed(3);
        HouseAds ads(world.time, houseAdDeck());
        HouseAds::install(&ads);
        SceneRegistry::installLoader(world, fs::path(DEEPDASH_SOURCE_DIR) / "scenes");
        world.loadScene("Menu");
        world.frame(kFrame);
        PilotOptions options;
        options.reactionDelay = 0.25f;
        options.giveUpAfter = 120.0f;
        Autoplay pilot(runs, options);
        for (int frame = 0; frame < 60 * 60 * 20 && !pilot.finished(); ++frame) {
            pilot.beforeFrame(world);
            const bool before = running(world);
            world.frame(kFrame);
            eachFrame(before && running(world));
        }
        EXPECT_TRUE(pilot.finished());
        world.unloadScene();
        HouseAds::install(nullptr);
    }
    PreferenceStore::setShared(nullptr);
    store.reset();  // the game's exit
}

TEST(RunSaves, NoSaveWaitsForTheDiskInAFrameOfARunningRun) {
    useSqliteMemoryPool();
    const fs::path dir = freshDir("deepdash-runsaves-sync");
    test::TestVfs vfs;
    int syncsThisFrame = 0;
    int syncsInRunningFrames = 0;
    int syncsElsewhere = 0;
    vfs.onSync = [&](const std::string&) { ++syncsThisFrame; };
    struct Counts {
        int inRun = 0;
        int durable = 0;
    } commits;
    bool inRunningFrame = false;
    PreferenceStore::observeSaves(
        [](void* context, const PreferenceStore&, bool durable) {
            auto* c = static_cast<Counts*>(context);
            ++c->inRun;
            c->durable += durable ? 1 : 0;
        },
        &commits);
    int commitsInRun = 0;
    playRuns(dir, 4, [&](bool runningFrame) {
        (runningFrame ? syncsInRunningFrames : syncsElsewhere) += syncsThisFrame;
        syncsThisFrame = 0;
        if (runningFrame) {
            commitsInRun += commits.inRun;
        }
        commits.inRun = 0;
        inRunningFrame = runningFrame;
    });
    PreferenceStore::observeSaves(nullptr, nullptr);
    std::printf("saves in running frames: %d; syncs there: %d, elsewhere: %d\n", commitsInRun,
                syncsInRunningFrames, syncsElsewhere);
    EXPECT_GT(commitsInRun, 0) << "the runs saved nothing while running: nothing was shown";
    EXPECT_EQ(syncsInRunningFrames, 0);
    EXPECT_GT(syncsElsewhere, 0) << "the saves never reached the disk";
    fs::remove_all(dir);
}

// Real play is recorded once, with every change SQLite made to the save's files and every save
// the store reported; each trial then rebuilds the files as the disk held them when the power
// went (or as the system held them when the game was killed) at a random change, and opens them
// as the next launch would.
struct Recording {
    std::vector<Values> saves;    // what each save held, in order
    std::vector<bool> durable;    // whether the store said it was on the disk
    std::vector<std::size_t> at;  // the change at which the store reported it
};

TEST(RunSaves, APowerCutOrAKillAtAnyMomentKeepsEverySaveThatWasKept) {
    useSqliteMemoryPool();
    const fs::path dir = freshDir("deepdash-runsaves-power");
    const fs::path trialDir = freshDir("deepdash-runsaves-power-trial");
    Recording rec;
    auto vfs = std::make_unique<test::TestVfs>();
    vfs->record((dir / "save.db").string());
    struct Context {
        Recording* rec;
        test::TestVfs* vfs;
    } context{&rec, vfs.get()};
    PreferenceStore::observeSaves(
        [](void* c, const PreferenceStore& store, bool durable) {
            auto* ctx = static_cast<Context*>(c);
            ctx->rec->saves.push_back(store.values());
            ctx->rec->durable.push_back(durable);
            ctx->rec->at.push_back(ctx->vfs->ops().size());
            ctx->vfs->mark(static_cast<std::int64_t>(ctx->rec->saves.size()) - 1);
        },
        &context);
    playRuns(dir, 4, [](bool) {});
    PreferenceStore::observeSaves(nullptr, nullptr);
    vfs->stopRecording();
    const std::vector<test::VfsOp> ops = vfs->ops();
    vfs.reset();
    // The trials' files are thrown away: they need not wait for the disk.
    test::TestVfs trialVfs;
    trialVfs.skipSyncs = true;
    ASSERT_GT(rec.saves.size(), 10u);
    const auto deferred = std::count(rec.durable.begin(), rec.durable.end(), false);
    EXPECT_GT(deferred, 0) << "no save of the runs was made without waiting for the disk";

    // A thousand power cuts, half of each kind, and five hundred kills; DEEPDASH_STOPS=N plays N
    // of each kind.
    int trials = 500;
    if (const char* env = std::getenv("DEEPDASH_STOPS")) {
        trials = std::max(1, std::atoi(env));
    }
    struct Kind {
        test::Stop how;
        const char* name;
    };
    for (const Kind kind :
         {Kind{test::Stop::PowerCut, "power cuts losing every unsynced write"},
          Kind{test::Stop::PowerCutSomeKept, "power cuts keeping some unsynced writes"},
          Kind{test::Stop::Killed, "kills"}}) {
        const bool killed = kind.how == test::Stop::Killed;
        std::mt19937 random(20261225);
        int lost = 0;
        int cutAfterDeferred = 0;  // stops that came after a save made without waiting
        for (int trial = 0; trial < trials; ++trial) {
            const std::size_t cut =
                std::uniform_int_distribution<std::size_t>(0, ops.size())(random);
            std::mt19937 chance(static_cast<unsigned>(trial));
            const auto files = test::filesAfterStop(ops, cut, kind.how, chance);
            fs::remove_all(trialDir);
            fs::create_directories(trialDir);
            for (const auto& [path, bytes] : files) {
                std::ofstream(trialDir / fs::path(path).filename(), std::ios::binary) << bytes;
            }
            // The saves the file may hold: from the last one the store said was kept (on the
            // disk for a power cut; given to the system for a kill) to the one being written
            // when the game stopped.
            std::size_t first = 0;
            bool anyKept = false;
            std::size_t last = rec.saves.size() - 1;
            std::size_t before = rec.saves.size();  // the last save reported before the stop
            for (std::size_t i = 0; i < rec.saves.size(); ++i) {
                if (rec.at[i] >= cut) {
                    last = i;
                    break;
                }
                before = i;
                if (rec.durable[i] || killed) {
                    first = i;
                    anyKept = true;
                }
            }
            if (before < rec.saves.size() && !rec.durable[before]) {
                ++cutAfterDeferred;
            }
            Log::clear();
            PreferenceStore reopened(trialDir / "save.db");
            const Values found = reopened.values();
            bool allowed = !anyKept && found.empty();
            for (std::size_t i = first; !allowed && i <= last; ++i) {
                allowed = found == rec.saves[i];
            }
            // A file that was never on the disk whole may come back torn and go aside: nothing
            // was promised from it. Once a save was kept, the file must open as it was.
            if (!allowed || (anyKept && reopened.damagedFileMovedAside())) {
                ++lost;
                if (lost <= 3) {
                    ADD_FAILURE() << kind.name << ", trial " << trial << ": stopped at change "
                                  << cut << " of " << ops.size() << ", lost saves " << first << ".."
                                  << last
                                  << (reopened.damagedFileMovedAside() ? " (file damaged)" : "");
                }
            }
        }
        std::printf(
            "%d %s over %zu changes and %zu saves (%td made without waiting for the "
            "disk; %d stops came after such a save): %d lost a save\n",
            trials, kind.name, ops.size(), rec.saves.size(), deferred, cutAfterDeferred, lost);
        EXPECT_EQ(lost, 0) << kind.name;
    }
    fs::remove_all(dir);
    fs::remove_all(trialDir);
}

// What the save file holds as another program reads it: key -> value as text.
std::map<std::string, std::string> committedRows(const fs::path& file) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 100);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, quote(int_value), quote(text_value) FROM prefs", -1,
                               &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                rows[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] =
                    std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))) + "|" +
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

// The game itself, killed at a random moment of its runs: whatever it had saved (a reader of the
// file saw it) is there at the next launch, and the file opens as it was.
TEST(RunSaves, AKillInTheMiddleOfARunLosesNothingSaved) {
    const fs::path dir = freshDir("deepdash-runsaves-kill");
    int trials = 4;
    if (const char* env = std::getenv("DEEPDASH_KILLS")) {
        trials = std::max(1, std::atoi(env));
    }
    std::mt19937 random(7);
    int changesSeen = 0;
    for (int trial = 0; trial < trials; ++trial) {
        const std::string seed = std::to_string(trial + 1);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(DEEPDASH_APP_PATH, DEEPDASH_APP_PATH, "--headless", "--autoplay", "--runs",
                    "1000", "--seed", seed.c_str(), "--data-dir", dir.c_str(), "--mute",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The kill comes a random while after a random number of saves was seen, however fast
        // the game runs here: some in the first run, some after several.
        const int savesBeforeKill = std::uniform_int_distribution<int>(2, 8)(random);
        const auto extra =
            std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 150)(random));
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        std::map<std::string, std::string> seen;
        int changes = 0;
        auto killAt = giveUp;
        while (std::chrono::steady_clock::now() < killAt) {
            auto now = committedRows(dir / "save.db");
            if (!now.empty() && now != seen) {
                ++changesSeen;
                seen = std::move(now);
                if (++changes == savesBeforeKill) {
                    killAt = std::chrono::steady_clock::now() + extra;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the game ended before it was killed (exit status " << WEXITSTATUS(status) << ")";

        Log::clear();
        PreferenceStore next(dir / "save.db");
        EXPECT_FALSE(next.damagedFileMovedAside()) << "trial " << trial;
        const auto after = committedRows(dir / "save.db");
        for (const auto& [key, value] : seen) {
            ASSERT_TRUE(next.has(key)) << "trial " << trial << ": " << key << " went missing";
        }
        const auto number = [](const std::map<std::string, std::string>& rows, const char* key) {
            const auto it = rows.find(key);
            return it == rows.end() ? -1 : std::atoi(it->second.c_str());
        };
        EXPECT_GE(next.getInt("Coin ammount", -1), number(seen, "Coin ammount")) << trial;
        EXPECT_GE(next.getInt("Best Distance", -1), number(seen, "Best Distance")) << trial;
        EXPECT_EQ(number(after, "Coin ammount"), next.getInt("Coin ammount", -1)) << trial;
    }
    std::printf(
        "%d kills of the game, each after 2 to 8 saves seen (%d seen in all): none lost "
        "a save it had seen\n",
        trials, changesSeen);
    // The saves were watched as they came, in the runs and between them.
    EXPECT_GE(changesSeen, 2 * trials);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace dd
