// Tests of the run coordinator: the order in which it forwards each event, its coin count, the
// delayed crash screen and revive resume, pause and resume, leaving and restarting, and the stats.
#include "core/LevelManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RunScene.h"
#include "platform/files/Describe.h"
#include "platform/files/SceneLoader.h"

namespace dd {
namespace {

using runtest::Call;
using runtest::RunScene;

// Game-time waits in frames of TestWorld::kFrame (1/60 s).
constexpr int kCrashScreenFrames = 150;  // 2.5 s
// The tests treat these waits as exact: they step one frame less and expect nothing, then one more
// and expect the call. A change in the delay or the frame length breaks them at once.
constexpr int kContinueFrames = 45;      // 0.75 s

// A scene whose run has started and covered some distance, with the journal cleared.
void startRun(RunScene& s, int frames = 60) {
    // The scene start must come first, because it loads the saved data the run builds on. Both
    // calls and the steps can write to the journal, so it is emptied last and a test then sees
    // just the calls its own operation causes.
    s.start();
    s.levelManager->StartLevel();
    s.step(frames);
    s.journal.calls.clear();
}

// The stored values are written before the scene starts, since the load happens during the start.
// The mission manager's journal entry records the coins and mission data as they were at the
// moment of its call, and that is what proves the order.
TEST(LevelManager, SceneStartLoadsTheSavedDataBeforeTheMissions) {
    RunScene s;
    s.tw.store().setInt("Coin ammount", 250);
    s.tw.store().setInt("Best Distance", 1234);
    // SaveManager keeps its values in statics, so this makes sure nothing from an earlier test is
    // left in them. Otherwise the 250 below could pass without any load.
    ASSERT_EQ(SaveManager::coinAmmount, 0);

    s.start();

    EXPECT_EQ(SaveManager::coinAmmount, 250);
    EXPECT_EQ(SaveManager::bestDistance, 1234);
    EXPECT_NE(SaveManager::missionID, nullptr);
    EXPECT_EQ(s.levelManager->CollectedCoins(), 0);
    ASSERT_EQ(s.journal.names(), std::vector<std::string>{"Missions.LoadData"});
    // A value of 0 here would mean the missions were loaded before the saved data.
    EXPECT_EQ(s.journal.calls[0].savedCoins, 250);
    EXPECT_TRUE(s.journal.calls[0].missionDataLoaded);
}

TEST(LevelManager, StartLevelClearsTheCoinsEnablesThePlayerThenStartsTheRun) {
    RunScene s;
    s.start();
    // One coin is counted before the run begins, so that the zero after StartLevel shows a real
    // reset and not just the initial value.
    s.levelManager->CoinCollected(Vec2{1.0f, 1.0f});
    ASSERT_EQ(s.levelManager->CollectedCoins(), 1);
    // Both the scene start and the coin have left entries by now; they must go, or the exact list
    // below would not match.
    s.journal.calls.clear();

    s.levelManager->StartLevel();

    EXPECT_EQ(s.levelManager->CollectedCoins(), 0);
    ASSERT_EQ(s.journal.names(),
              (std::vector<std::string>{"Player.EnableSubmarine", "Missions.LoadData"}));
    // The player is readied while the generator still waits; the missions reload once it runs.
    EXPECT_TRUE(s.journal.calls[0].generatorPaused);
    // The journal notes the generator's paused state at each call. True at the first entry and
    // false at the second places the generator's start between the two, though the generator
    // itself writes no entry.
    EXPECT_FALSE(s.journal.calls[1].generatorPaused);
    EXPECT_FALSE(s.playTriggerer->activeSelf());
    EXPECT_TRUE(s.generator->CanModifySpeed());
}

TEST(LevelManager, EachCoinIsCountedShownPlayedAndReportedInOrder) {
    RunScene s;
    startRun(s);
    const std::vector<Vec2> coins = {{3.0f, -1.0f}, {4.0f, 0.0f}, {5.0f, 1.0f}};

    for (Vec2 at : coins) {
        s.levelManager->CoinCollected(at);
    }

    EXPECT_EQ(s.levelManager->CollectedCoins(), 3);
    // Two calls for each of the three coins. The loop indexes up to 5, so a wrong size has to end
    // the test here.
    ASSERT_EQ(s.journal.calls.size(), 6u);
    for (std::size_t i = 0; i < coins.size(); ++i) {
        SCOPED_TRACE(i);
        // Coin i owns entries 2i and 2i + 1. The last coin, i = 2, is therefore checked at entries
        // 4 and 5 with a count of 3.
        const Call& shown = s.journal.calls[2 * i];
        const Call& reported = s.journal.calls[2 * i + 1];
        int count = static_cast<int>(i) + 1;
        EXPECT_EQ(shown.what, "GUI.UpdateCoins");
        EXPECT_EQ(shown.number, count);
        EXPECT_EQ(reported.what, "Missions.CoinEvent");
        EXPECT_EQ(reported.number, count);
        // The effect starts between the interface update and the mission event.
        EXPECT_EQ(shown.effects, i);
        // Each entry holds the number of active effects at the time of the call. For the second
        // coin the interface sees 1 effect and the missions see 2, so the new one began in
        // between.
        EXPECT_EQ(reported.effects, i + 1);
    }
    // No frame is stepped after the coins, so the three effects are still active and stand in the
    // order they were started.
    const auto& effects = s.particles->ActiveElements();
    ASSERT_EQ(effects.size(), coins.size());
    for (std::size_t i = 0; i < coins.size(); ++i) {
        EXPECT_EQ(effects[i]->object().name, "CoinParticle");
        EXPECT_EQ(effects[i]->position(), Vec3(coins[i].x, coins[i].y, 0.0f));
    }
}

TEST(LevelManager, AnObstacleContactPlaysAnExplosionThenReportsTheName) {
    RunScene s;
    startRun(s);

    s.levelManager->Collision("Rock", Vec2{2.0f, 1.0f});

    // The whole list is compared, so an obstacle contact must not cause any other recorded call,
    // such as an interface update.
    ASSERT_EQ(s.journal.names(), std::vector<std::string>{"Missions.CollisionEvent"});
    EXPECT_EQ(s.journal.calls[0].text, "Rock");
    // One effect is already active when the missions hear of the contact, which shows that the
    // explosion came first.
    EXPECT_EQ(s.journal.calls[0].effects, 1u);
    ASSERT_EQ(s.particles->ActiveElements().size(), 1u);
    const Node* effect = s.particles->ActiveElements().front();
    EXPECT_EQ(effect->object().name, "ExplosionParticle");
    EXPECT_EQ(effect->position(), Vec3(2.0f, 1.0f, 0.0f));
}

TEST(LevelManager, APickUpIsReportedToTheMissionsBeforeTheStockGetsIt) {
    RunScene s;
    startRun(s);

    s.levelManager->PowerupPickup("Shield");

    ASSERT_EQ(s.journal.names(),
              (std::vector<std::string>{"Missions.CollisionEvent", "GUI.ShowPowerup"}));
    EXPECT_EQ(s.journal.calls[0].text, "Shield");
    EXPECT_EQ(s.journal.calls[1].text, "Shield");
    // Unlike a coin or an obstacle, a pick-up starts no particle effect through this call.
    EXPECT_TRUE(s.particles->ActiveElements().empty());
}

struct CrashCase {
    const char* name;
    // Runs one second after StopLevel.
    std::function<void(RunScene&)> meanwhile;
};

// The distance is taken when StopLevel is called and carried along with the delayed call. In both
// cases the generator's own distance has changed by the time the screen appears: the run rolls on,
// or the reset sets it to zero.
TEST(LevelManager, TheCrashScreenComesLaterWithTheDistanceOfTheCrash) {
    const std::vector<CrashCase> cases = {
        {"the run slows down", [](RunScene&) {}},
        // The delayed call belongs to the coordinator, so a generator reset does not cancel it.
        {"the generator is reset meanwhile", [](RunScene& s) { s.levelManager->QuitToMain(); }},
    };
    for (const CrashCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunScene s;
        startRun(s);
        // The fraction tells truncation from rounding: 123.9 must be shown as 123, where rounding
        // would give 124.
        s.generator->distance = 123.9f;
        float multiplier = s.generator->SpeedMultiplier();

        s.levelManager->StopLevel();

        EXPECT_FALSE(s.generator->CanModifySpeed());
        // The multiplier at the moment of the stop is kept aside while the current one falls, so
        // that a revive has a speed to return to.
        EXPECT_EQ(s.generator->LastSpeedMultiplier(), multiplier);
        EXPECT_FALSE(s.torpedoes->CanSpawn());
        s.step(60);
        c.meanwhile(s);
        // 60 frames have passed, and 89 more make 149, one short of the 150 the screen waits for.
        s.step(kCrashScreenFrames - 61);
        EXPECT_TRUE(s.journal.named("GUI.ShowCrashScreen").empty());
        s.step(1);
        auto screens = s.journal.named("GUI.ShowCrashScreen");
        ASSERT_EQ(screens.size(), 1u);
        EXPECT_EQ(screens[0].number, 123);
        // Five more seconds show that the delayed call fires once and does not repeat.
        s.step(300);
        EXPECT_EQ(s.journal.named("GUI.ShowCrashScreen").size(), 1u);
    }
}

TEST(LevelManager, StopLevelRampsTheRunDownOverTwoSeconds) {
    // Frames of 1/64 s, exact in binary: two seconds are 128 steps of the ramp, the first of
    // them inside StopLevel, and the multiplier falls by exactly 1/128 of its start in each.
    constexpr float kExactFrame = 1.0f / 64.0f;
    RunScene s(0.5f);
    s.start();
    s.levelManager->StartLevel();
    s.step(64, kExactFrame);
    // The expected values below are exact fractions of 1.5, so the ramp has to start from
    // precisely this number.
    ASSERT_EQ(s.generator->SpeedMultiplier(), 1.5f);
    s.generator->distance = 123.9f;

    s.levelManager->StopLevel();
    // StopLevel has made step 1, so 63 frames bring the ramp to step 64 of 128: 1.5 * (1 - 64/128)
    // = 0.75.
    s.step(63, kExactFrame);
    EXPECT_EQ(s.generator->SpeedMultiplier(), 0.75f);  // half way after one second
    // This reaches step 127, where 1.5/128 of the multiplier is left. The next frame is step 128
    // and takes it to zero.
    s.step(63, kExactFrame);
    EXPECT_GT(s.generator->SpeedMultiplier(), 0.0f);
    s.step(1, kExactFrame);
    EXPECT_EQ(s.generator->SpeedMultiplier(), 0.0f);
    // Reaching zero does not report the crash in the same frame; the event follows one frame
    // later.
    EXPECT_TRUE(s.journal.named("Missions.CrashEvent").empty());
    s.step(1, kExactFrame);

    auto crashes = s.journal.named("Missions.CrashEvent");
    ASSERT_EQ(crashes.size(), 1u);
    // The run kept going while it slowed down.
    EXPECT_GT(crashes[0].number, 123);
    // The mission event carries the distance where the run came to rest, while the crash screen
    // shows the distance at the moment of the stop.
    EXPECT_EQ(crashes[0].number, truncToInt(s.generator->distance));
}

// Pausing freezes the generator but not the coordinator's own timers. Each case starts one delayed
// call, pauses straight away and lets the entire wait pass in the paused state.
TEST(LevelManager, ItsDelayedCallsKeepCountingWhileTheRunIsPaused) {
    struct Case {
        const char* name;
        std::function<void(RunScene&)> start;
        // Counted from the end of start until the delayed call is due.
        int frames;
        std::function<bool(RunScene&)> done;
    };
    const std::vector<Case> cases = {
        {"the crash screen", [](RunScene& s) { s.levelManager->StopLevel(); }, kCrashScreenFrames,
         [](RunScene& s) { return !s.journal.named("GUI.ShowCrashScreen").empty(); }},
        {"the resume after a revive",
         [](RunScene& s) {
             // The crash screen's wait is used up before the revive, so the 45 frames of this case
             // begin at ReviveUsed.
             s.levelManager->StopLevel();
             s.step(kCrashScreenFrames);
             s.levelManager->ReviveUsed();
         },
         kContinueFrames, [](RunScene& s) { return s.torpedoes->CanSpawn(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunScene s;
        startRun(s);
        c.start(s);
        s.levelManager->PauseLevel();
        s.step(c.frames - 1);
        EXPECT_FALSE(c.done(s));
        s.step(1);
        EXPECT_TRUE(c.done(s));
        // The delayed call has run, yet it must not lift the pause; that is left to ResumeLevel.
        EXPECT_TRUE(s.generator->Paused());
    }
}

// A second stop neither cancels nor restarts the first one's timer. With stops at frames 0 and 60,
// the screens are due at frames 150 and 210.
TEST(LevelManager, TwoStopsGiveTwoCrashScreensEachWithItsOwnDistance) {
    RunScene s;
    startRun(s);
    s.generator->distance = 123.9f;
    s.levelManager->StopLevel();
    s.step(60);
    // Read just before the second stop, with no frame in between, so it is the exact whole
    // distance that stop will capture. It exceeds 123 because the run still moves while slowing
    // down.
    int second = truncToInt(s.generator->distance);
    ASSERT_GT(second, 123);

    s.levelManager->StopLevel();

    s.step(kCrashScreenFrames - 60);
    auto screens = s.journal.named("GUI.ShowCrashScreen");
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].number, 123);
    // This ends at frame 209, one before the second screen is due.
    s.step(59);
    EXPECT_EQ(s.journal.named("GUI.ShowCrashScreen").size(), 1u);
    s.step(1);
    screens = s.journal.named("GUI.ShowCrashScreen");
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[1].number, second);
    // Each stop also ends in its own mission event, so the second ramp does not swallow the first
    // one's report.
    EXPECT_EQ(s.journal.named("Missions.CrashEvent").size(), 2u);
}

TEST(LevelManager, AReviveBringsThePlayerBackAtOnceAndTheRunSoonAfter) {
    RunScene s;
    startRun(s);
    s.levelManager->StopLevel();
    s.step(kCrashScreenFrames);
    // The 150 frames outlast the two-second ramp, so the run is at a full standstill before the
    // revive.
    ASSERT_EQ(s.generator->SpeedMultiplier(), 0.0f);
    s.journal.calls.clear();

    s.levelManager->ReviveUsed();

    // Only the player reacts immediately. Spawning and speed stay off until the delayed resume,
    // which is checked one frame before and at its due time.
    EXPECT_EQ(s.journal.names(), std::vector<std::string>{"Player.Revive"});
    s.step(kContinueFrames - 1);
    EXPECT_FALSE(s.torpedoes->CanSpawn());
    EXPECT_EQ(s.generator->SpeedMultiplier(), 0.0f);
    s.step(1);
    EXPECT_TRUE(s.torpedoes->CanSpawn());
    EXPECT_TRUE(s.items->CanSpawn());
    EXPECT_GT(s.generator->SpeedMultiplier(), 0.0f);
    s.step(30);
    // The speed climbs back over several frames and ends at the value remembered by StopLevel, not
    // at the starting speed.
    EXPECT_EQ(s.generator->SpeedMultiplier(), s.generator->LastSpeedMultiplier());
}

TEST(LevelManager, PauseAndResumeFreezeTheWholeRunInOrder) {
    RunScene s;
    // The longer run of 150 frames gives obstacles time to appear; the assertion below makes sure
    // there is something to freeze.
    startRun(s, 150);
    s.levelManager->CoinCollected(Vec2{1.0f, 0.0f});
    s.step(10);
    ASSERT_GT(s.activeObstacles(), 0u);
    s.journal.calls.clear();
    float distance = s.generator->distance;
    float multiplier = s.generator->SpeedMultiplier();
    float offset = s.backgroundRenderer->textureOffset.x;
    std::vector<Vec3> positions = s.positions();
    // Distance reports are kept in a list of their own, outside the journal, so the count is
    // compared separately to show that none arrive during the pause.
    std::size_t reports = s.missions->distanceEvents.size();

    s.levelManager->PauseLevel();
    s.step(180);
    s.levelManager->ResumeLevel();

    EXPECT_EQ(s.generator->distance, distance);
    EXPECT_EQ(s.generator->SpeedMultiplier(), multiplier);
    EXPECT_EQ(s.backgroundRenderer->textureOffset.x, offset);
    EXPECT_EQ(s.positions(), positions);
    EXPECT_EQ(s.missions->distanceEvents.size(), reports);
    // The player first, then the generator, then the power-ups: each way round.
    ASSERT_EQ(s.journal.names(),
              (std::vector<std::string>{"Player.SetPauseState", "Powerups.SetPauseState",
                                        "Player.SetPauseState", "Powerups.SetPauseState"}));
    const auto& calls = s.journal.calls;
    EXPECT_EQ(calls[0].number, 1);
    // The generator has no journal entry, so its place is read from its state: still running at
    // the player's call, already paused at the power-ups' call. The resume mirrors this with true,
    // then false.
    EXPECT_FALSE(calls[0].generatorPaused);
    EXPECT_TRUE(calls[1].generatorPaused);
    EXPECT_EQ(calls[2].number, 0);
    EXPECT_TRUE(calls[2].generatorPaused);
    EXPECT_FALSE(calls[3].generatorPaused);

    // A single frame must move things again; without this check a run that never resumed would
    // pass.
    s.step(1);
    EXPECT_GT(s.generator->distance, distance);
    EXPECT_NE(s.positions(), positions);
}

struct LeaveCase {
    const char* name;
    // A member pointer lets both operations go through the same setup and the same checks.
    void (LevelManager::*operation)();
    std::vector<std::string> calls;
    // Whether the generator was paused at each of those calls.
    std::vector<bool> generatorPaused;
    // QuitToMain leaves the count of 3 alone, while Restart clears it because it goes on to start
    // a new run.
    int coinsAfter;
    bool runningAfter;
};

TEST(LevelManager, LeavingAndRestartingResetInTheirOwnOrder) {
    const std::vector<LeaveCase> cases = {
        {"QuitToMain resets the player before the generator",
         &LevelManager::QuitToMain,
         {"Player.Reset", "Missions.SaveData"},
         {false, true},
         3,
         false},
        {"Restart resets the generator before the player, then starts again",
         &LevelManager::Restart,
         {"Player.Reset", "Missions.SaveData", "Player.EnableSubmarine", "Missions.LoadData"},
         {true, true, true, false},
         0,
         true},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunScene s;
        startRun(s, 120);
        for (int i = 0; i < 3; ++i) {
            s.levelManager->CoinCollected(Vec2{0.0f, 0.0f});
        }
        s.journal.calls.clear();

        (s.levelManager->*c.operation)();

        // A differing length has to stop the test here, since the loop below indexes both the
        // journal and the expected states by the length of this list. The two lists in a case must
        // be equally long.
        ASSERT_EQ(s.journal.names(), c.calls);
        for (std::size_t i = 0; i < c.calls.size(); ++i) {
            EXPECT_EQ(s.journal.calls[i].generatorPaused, c.generatorPaused[i]) << c.calls[i];
        }
        EXPECT_EQ(s.levelManager->CollectedCoins(), c.coinsAfter);
        EXPECT_EQ(s.generator->distance, 0.0f);
        EXPECT_EQ(s.generator->Paused(), !c.runningAfter);
        // The play trigger is active exactly when no run is going, so it always has the opposite
        // state to the run.
        EXPECT_EQ(s.playTriggerer->activeSelf(), !c.runningAfter);
        // Restart puts the hangar back before the new run takes its start position.
        EXPECT_EQ(s.generator->HangarStartPosX(), RunScene::kHangarX);

        // The next run starts with no coins.
        s.levelManager->StartLevel();
        EXPECT_EQ(s.levelManager->CollectedCoins(), 0);
    }
}

// The distance is what the run ends with; bestAfter is the saved best expected once LevelEnded is
// through.
struct StatsCase {
    float distance;
    int bestAfter;
};

TEST(LevelManager, LevelEndedSavesABetterDistanceAndTheCoinsThenTheMissions) {
    // The saved best is 123; only a strictly greater whole distance replaces it.
    const std::vector<StatsCase> cases = {
        {123.9f, 123},
        {124.0f, 124},
        {122.5f, 123},
    };
    for (const StatsCase& c : cases) {
        SCOPED_TRACE(c.distance);
        RunScene s;
        // The scene start inside startRun reads the store, so both values must be in place before
        // it.
        s.tw.store().setInt("Coin ammount", 100);
        s.tw.store().setInt("Best Distance", 123);
        startRun(s);
        for (int i = 0; i < 3; ++i) {
            s.levelManager->CoinCollected(Vec2{0.0f, 0.0f});
        }
        // Set directly and followed by no step, so LevelEnded sees exactly this value. With 123.9
        // the whole distance is 123, which is not greater than the saved 123, and the best stays.
        s.generator->distance = c.distance;
        s.journal.calls.clear();

        s.levelManager->LevelEnded();

        EXPECT_EQ(SaveManager::bestDistance, c.bestAfter);
        EXPECT_EQ(SaveManager::coinAmmount, 103);
        // Reopening the store shows that the values were really written out and are not just held
        // in memory.
        s.tw.reopenStore();
        EXPECT_EQ(s.tw.store().getInt("Best Distance"), c.bestAfter);
        EXPECT_EQ(s.tw.store().getInt("Coin ammount"), 103);
        ASSERT_EQ(s.journal.names(),
                  (std::vector<std::string>{"Missions.SaveData", "Missions.LoadData"}));
        // The missions are saved after the three coins have been added to the stored 100, so their
        // entry already sees 103.
        EXPECT_EQ(s.journal.calls[0].savedCoins, 103);
    }
}

// Scene files refer to fields, component types and button operations by name. Renaming or dropping
// one would break a scene without a compile error, so the names are pinned here as text.
TEST(LevelManager, SceneFieldsAndButtonOperations) {
    RunScene s;
    std::vector<std::string> names;
    for (const FieldInfo& f : fieldsOf(*s.levelManager)) {
        names.push_back(f.name);
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"enabled", "playerManager", "guiManager", "levelGenerator",
                                        "missionManager", "powerupManager"}));
    for (const char* type : {"LevelManager", "LevelGenerator", "PlayerManager", "PowerupManager",
                             "MissionManager", "GUIManager"}) {
        EXPECT_NE(ComponentRegistry::create(type), nullptr) << type;
    }

    // A button bound to "Restart" runs the real operation.
    startRun(s);
    // The operation is looked up by name and invoked through its table entry, the way a button
    // binding names it. The call list must equal that of a direct Restart.
    for (const OperationInfo& op : operationsOf(*s.levelManager)) {
        if (std::string(op.name) == "Restart") {
            op.invoke(*s.levelManager, OpArg{});
        }
    }
    EXPECT_EQ(s.journal.names(),
              (std::vector<std::string>{"Player.Reset", "Missions.SaveData",
                                        "Player.EnableSubmarine", "Missions.LoadData"}));
    std::vector<std::string> ops;
    for (const OperationInfo& op : operationsOf(*s.levelManager)) {
        ops.push_back(op.name);
    }
    // The exact list also keeps the other operations, such as QuitToMain or PauseLevel, from being
    // offered to buttons unnoticed.
    EXPECT_EQ(ops, (std::vector<std::string>{"Restart", "LevelEnded"}));
}

// The run core as a scene file writes it: every reference by name, a list of layers, and buttons
// bound to the two operations offered to the interface.
constexpr const char* kRunSceneJson = R"({"objects": [
  {"id": "levelManager", "components": [{"type": "LevelManager", "playerManager": "@player",
    "guiManager": "@gui", "levelGenerator": "@generator", "missionManager": "@missions",
    "powerupManager": "@powerups"}]},
  {"id": "generator", "components": [{"type": "LevelGenerator", "guiManager": "@gui",
    "missionManager": "@missions", "movingLayers": ["@rocks"], "scrollingLayers": ["@bg"],
    "torpedoLayer": "@torpedoes", "powerupLayer": "@items", "particleLayer": "@particles",
    "hangar": "@hangar", "playTriggerer": "@playTrigger", "speedIncreaseRate": 0.05}]},
  {"id": "player", "components": [{"type": "PlayerManager"}]},
  {"id": "gui", "components": [{"type": "GUIManager"}]},
  {"id": "missions", "components": [{"type": "MissionManager"}]},
  {"id": "powerups", "components": [{"type": "PowerupManager"}]},
  {"id": "rocks", "components": [{"type": "MovingLayer", "container": "@rockPool"}]},
  {"id": "rockPool", "children": [{"id": "rock", "active": false, "position": [12, 0]}]},
  {"id": "torpedoes", "components": [{"type": "TorpedoLayer"}]},
  {"id": "items", "components": [{"type": "PowerupLayer"}]},
  {"id": "particles", "components": [{"type": "ParticleLayer"}]},
  {"id": "bg", "renderer": {}, "components": [{"type": "ScrollingLayer", "mainRenderer": "@bg"}]},
  {"id": "hangar", "position": [4, 1]},
  {"id": "playTrigger"},
  {"id": "restart", "button": {"onClick": {"target": "@levelManager", "operation": "Restart"}}},
  {"id": "ended", "button": {"onClick": {"target": "@levelManager", "operation": "LevelEnded"}}}
]})";

// The components here come from the type names in the JSON text, and each "@" reference must end
// up as a pointer to the matching object or component.
TEST(LevelManager, ASceneFileWiresTheRunCore) {
    TestWorld tw;
    SceneLoadResult result = SceneLoader::loadText(tw.world, kRunSceneJson, "RunCore.json");
    // A failed load ends the test with the loader's own message, before the lookups below can
    // mislead.
    ASSERT_TRUE(result) << result.error;
    tw.step(1);

    auto* manager = tw.world.findObjectOfType<LevelManager>();
    auto* generator = tw.world.findObjectOfType<LevelGenerator>();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(generator, nullptr);
    EXPECT_EQ(manager->levelGenerator, generator);
    EXPECT_EQ(manager->playerManager, tw.world.findObjectOfType<PlayerManager>());
    // The size is asserted first because the next line reads element 0.
    ASSERT_EQ(generator->movingLayers.size(), 1u);
    EXPECT_EQ(generator->movingLayers[0], tw.world.findObjectOfType<MovingLayer>());
    EXPECT_EQ(generator->torpedoLayer, tw.world.findObjectOfType<TorpedoLayer>());
    EXPECT_EQ(generator->hangar, tw.world.find("hangar"));
    EXPECT_FLOAT_EQ(generator->speedIncreaseRate, 0.05f);

    // A run starts, covers distance and resets with the not yet built managers in place.
    manager->StartLevel();
    tw.step(60);
    EXPECT_GT(generator->distance, 10.0f);
    EXPECT_FALSE(tw.world.find("playTrigger")->activeSelf());
    manager->QuitToMain();
    EXPECT_EQ(generator->distance, 0.0f);
    // The hangar returns to the position given in the file, [4, 1], with z at 0.
    EXPECT_EQ(tw.world.find("hangar")->node.position(), Vec3(4.0f, 1.0f, 0.0f));
}

}  // namespace
}  // namespace dd
