// Tests of the mission manager: filling the slots from the saved data, the completion string
// against the pool, completions inside and outside a run, progress carried over runs, the
// record sharing the manager's arrays, and a damaged save.
#include "missions/MissionManager.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>

#include "MissionTestSupport.h"
#include "missions/CoinMission.h"
#include "missions/CrashMission.h"
#include "missions/DistanceMission.h"
#include "missions/ShopMission.h"
#include "platform/Log.h"

namespace dd {
namespace {

using missiontest::MissionPool;
using Slots = std::array<int, 3>;

TEST(MissionManager, FirstLaunchFillsTheFirstThreeAndWritesTheKeys) {
    MissionPool p(10);
    p.sceneStart();
    EXPECT_EQ(p.manager->CompletionString(), "0000000000");
    EXPECT_EQ(p.slots(), (Slots{0, 1, 2}));
    EXPECT_EQ(p.manager->MissionProgress(), (Slots{0, 0, 0}));
    EXPECT_EQ(p.tw.store().getString("Missions"), "0000000000");
    EXPECT_EQ(p.storedSlots(), (Slots{0, 1, 2}));
    EXPECT_EQ(p.storedProgress(), (Slots{0, 0, 0}));
}

TEST(MissionManager, RefillTakesTheLowestFreeUncompletedEntry) {
    MissionPool p(10);
    p.saveState("1101000000", {2, -1, 4});
    p.sceneStart();
    EXPECT_EQ(p.slots(), (Slots{2, 5, 4}));
    EXPECT_EQ(p.storedSlots(), (Slots{2, 5, 4}));
    // The saved completions are restored on the mission objects.
    EXPECT_TRUE(p.pool[0]->IsCompleted());
    EXPECT_TRUE(p.pool[3]->IsCompleted());
    EXPECT_FALSE(p.pool[2]->IsCompleted());
}

TEST(MissionManager, AShrunkPoolStartsEveryMissionAgain) {
    MissionPool p(10);
    p.saveState("111111111111", {7, 8, 9}, {4, 5, 6});
    p.sceneStart();
    EXPECT_EQ(p.manager->CompletionString(), "0000000000");
    EXPECT_EQ(p.slots(), (Slots{0, 1, 2}));
    EXPECT_EQ(p.manager->MissionProgress(), (Slots{0, 0, 0}));
    EXPECT_EQ(p.tw.store().getString("Missions"), "0000000000");
    for (MissionTemplate* m : p.pool) {
        EXPECT_FALSE(m->IsCompleted());
    }
}

TEST(MissionManager, AGrownPoolKeepsTheSavedCompletions) {
    MissionPool p(10);
    p.saveState("10100000", {1, 3, 4});
    p.sceneStart();
    EXPECT_EQ(p.manager->CompletionString(), "1010000000");
    EXPECT_EQ(p.tw.store().getString("Missions"), "1010000000");
    EXPECT_EQ(p.slots(), (Slots{1, 3, 4}));
}

TEST(MissionManager, ACompletionDuringARunKeepsItsSlotUntilTheNextRun) {
    MissionPool p(10, [](int i, Object& o) -> MissionTemplate* {
        if (i != 1) {
            return nullptr;
        }
        auto& coins = o.add<CoinMission>();
        coins.description = "Collect over 5 coins in one run";
        coins.requiredCoins = 5;
        coins.inOneRune = true;
        return &coins;
    });
    p.sceneStart();
    p.gui->playing = true;
    p.manager->LoadData();  // the run start
    for (int c = 1; c <= 7; ++c) {
        p.manager->CoinEvent(c);
    }
    // Announced once, marked and saved at once, but still in its slot with its final status.
    ASSERT_EQ(p.gui->announced.size(), 1u);
    EXPECT_EQ(p.gui->announced[0], "Collect over 5 coins in one run");
    EXPECT_EQ(p.manager->CompletionString(), "0100000000");
    EXPECT_EQ(p.tw.store().getString("Missions"), "0100000000");
    EXPECT_EQ(p.slots(), (Slots{0, 1, 2}));
    EXPECT_EQ(p.manager->GetMissionTexts()[1], "Collect over 5 coins in one run");
    EXPECT_EQ(p.manager->GetMissionStats()[1], "5/5");

    // Finish and retry: the save keeps the slot; the next run start refills it.
    p.gui->playing = false;
    p.manager->SaveData();
    EXPECT_EQ(p.slots(), (Slots{0, 1, 2}));
    p.manager->LoadData();
    EXPECT_EQ(p.slots(), (Slots{0, 3, 2}));
    EXPECT_EQ(p.storedSlots(), (Slots{0, 3, 2}));
}

TEST(MissionManager, AShopMissionCompletedBeforeARunIsReplacedAtOnce) {
    MissionPool p(6, [](int i, Object& o) -> MissionTemplate* {
        if (i != 0) {
            return nullptr;
        }
        auto& shop = o.add<ShopMission>();
        shop.description = "Buy a shield in the shop";
        shop.requiredPurchase = {"Shield"};
        return &shop;
    });
    p.sceneStart();
    p.manager->ShopEvent("ExtraSpeed");
    EXPECT_TRUE(p.gui->announced.empty());
    p.manager->ShopEvent("Shield");
    EXPECT_EQ(p.gui->announced, (std::vector<std::string>{"Buy a shield in the shop"}));
    EXPECT_EQ(p.slots(), (Slots{3, 1, 2}));
    EXPECT_EQ(p.manager->GetMissionTexts()[0], "Touch hit3");
    // The completion is saved; the refilled slot waits for the next save.
    EXPECT_EQ(p.tw.store().getString("Missions"), "100000");
    EXPECT_EQ(p.storedSlots(), (Slots{0, 1, 2}));
    p.manager->SaveData();
    EXPECT_EQ(p.storedSlots(), (Slots{3, 1, 2}));
}

TEST(MissionManager, ALaterSlotIsExaminedWithWhatARefillPutThere) {
    // Slot 2's mission was completed in a run and still holds its slot. A completion outside a
    // run then refills slot 0 and slot 2 at once, and slot 2 is examined with its new mission
    // (entry 4 also wants "hit0") in the same event.
    MissionPool p(6, [](int i, Object& o) -> MissionTemplate* {
        if (i != 4) {
            return nullptr;
        }
        auto& m = o.add<CollisionMission>();
        m.description = "Touch hit0 again";
        m.requiredCollision = {"hit0"};
        return &m;
    });
    p.sceneStart();
    p.gui->playing = true;
    p.hit(2);
    p.gui->playing = false;
    p.hit(0);
    EXPECT_EQ(p.gui->announced,
              (std::vector<std::string>{"Touch hit2", "Touch hit0", "Touch hit0 again"}));
    EXPECT_EQ(p.manager->CompletionString(), "101010");
    EXPECT_EQ(p.slots(), (Slots{3, 1, 5}));
}

TEST(MissionManager, TheLastUncompletedEntryGoesToTheFirstSlotToRefill) {
    MissionPool p(5);
    p.saveState("11001", {0, 1, 2});
    p.sceneStart();
    EXPECT_EQ(p.slots(), (Slots{3, -1, 2}));
    EXPECT_EQ(p.manager->GetMissionTexts(),
              (std::array<std::string, 3>{"Touch hit3", "Completed", "Touch hit2"}));
}

TEST(MissionManager, EverythingCompletedShowsCompletedAndTakesNoEvents) {
    MissionPool p(10);
    p.saveState("1111111111", {7, 8, 9});
    p.sceneStart();
    EXPECT_EQ(p.slots(), (Slots{-1, -1, -1}));
    EXPECT_EQ(p.manager->GetMissionTexts(),
              (std::array<std::string, 3>{"Completed", "Completed", "Completed"}));
    EXPECT_EQ(p.manager->GetMissionStats(), (std::array<std::string, 3>{"", "", ""}));
    p.hit(7);
    p.manager->CoinEvent(100);
    p.manager->DistanceEvent(10000);
    p.manager->CrashEvent(50);
    p.manager->ShopEvent("Shield");
    EXPECT_TRUE(p.gui->announced.empty());
    EXPECT_EQ(p.storedProgress(), (Slots{0, 0, 0}));
}

TEST(MissionManager, EachEventReachesOnlyItsKind) {
    // One slot of each kind that takes an event of the wrong kind would throw; every event is
    // sent, and each completes exactly the mission of its kind.
    MissionPool p(5, [](int i, Object& o) -> MissionTemplate* {
        switch (i) {
            case 0: {
                auto& m = o.add<DistanceMission>();
                m.description = "distance";
                m.requiredDistance = 100;
                return &m;
            }
            case 1: {
                auto& m = o.add<CrashMission>();
                m.description = "crash";
                m.missionType = CrashMissionTypes::CrashBefore;
                m.minDistance = 100;
                return &m;
            }
            case 2: {
                auto& m = o.add<CoinMission>();
                m.description = "coins";
                m.requiredCoins = 1;
                m.inOneRune = true;
                return &m;
            }
            case 3: {
                auto& m = o.add<ShopMission>();
                m.description = "shop";
                m.requiredPurchase = {"Revive"};
                return &m;
            }
            default:
                return nullptr;  // collision, "hit4"
        }
    });
    p.sceneStart();
    p.gui->playing = true;
    EXPECT_NO_THROW({
        p.manager->CoinEvent(2);
        p.manager->CrashEvent(50);
        p.manager->ShopEvent("Revive");
        p.hit(4);
        p.manager->DistanceEvent(101);
    });
    EXPECT_EQ(p.gui->announced, (std::vector<std::string>{"coins", "crash", "distance"}));
    EXPECT_EQ(p.manager->CompletionString(), "11100");
    p.manager->LoadData();  // the next run start brings in the shop and collision missions
    EXPECT_EQ(p.slots(), (Slots{3, 4, -1}));
    p.manager->ShopEvent("Revive");
    p.hit(4);
    EXPECT_EQ(p.gui->announced.size(), 5u);
    EXPECT_EQ(p.manager->CompletionString(), "11111");
}

TEST(MissionManager, DistanceMissionsSeeThePowerupUser) {
    MissionPool p(3, [](int i, Object& o) -> MissionTemplate* {
        auto& m = o.add<DistanceMission>();
        m.description = "distance " + std::to_string(i);
        m.requiredDistance = 100;
        m.missionType = i == 0 ? DistanceMissionType::NoPowerup : DistanceMissionType::InOneRun;
        return &m;
    });
    p.sceneStart();
    p.gui->playing = true;
    p.powerups->used = true;
    for (int d = 0; d <= 150; d += 10) {
        p.manager->DistanceEvent(d);
    }
    EXPECT_FALSE(p.pool[0]->IsCompleted());
    EXPECT_TRUE(p.pool[1]->IsCompleted() && p.pool[2]->IsCompleted());
    p.powerups->used = false;  // the next run, no power-up yet
    p.manager->DistanceEvent(101);
    EXPECT_TRUE(p.pool[0]->IsCompleted());
}

TEST(MissionManager, ProgressOverSeveralRunsAndScenes) {
    auto maker = [](int i, Object& o) -> MissionTemplate* {
        if (i == 1) {
            auto& m = o.add<CoinMission>();
            m.description = "Collect over 100 coins in all";
            m.requiredCoins = 100;
            return &m;
        }
        if (i == 2) {
            auto& m = o.add<DistanceMission>();
            m.description = "Travel over 1000 m in all";
            m.requiredDistance = 1000;
            m.missionType = DistanceMissionType::InMultipleRun;
            return &m;
        }
        return nullptr;
    };
    MissionPool p(4, maker);
    p.sceneStart();
    // Run 1: 30 coins, 400 m; the finish and retry save.
    p.gui->playing = true;
    p.manager->LoadData();
    for (int c = 1; c <= 30; ++c) {
        p.manager->CoinEvent(c);
    }
    p.manager->DistanceEvent(400);
    p.gui->playing = false;
    p.manager->SaveData();
    EXPECT_EQ(p.storedProgress(), (Slots{0, 30, 400}));

    // Run 2 shows the carried progress at its start and adds nothing when it collects no coin.
    p.gui->playing = true;
    p.manager->LoadData();
    EXPECT_EQ(p.manager->GetMissionStats(), (std::array<std::string, 3>{"", "30/100", "400/1000"}));
    p.manager->DistanceEvent(0);
    p.manager->DistanceEvent(250);
    p.gui->playing = false;
    p.manager->SaveData();
    EXPECT_EQ(p.storedProgress(), (Slots{0, 30, 650}));

    // A new scene load: fresh mission objects get the saved progress back.
    p.build(4, maker);
    p.sceneStart();
    EXPECT_EQ(p.manager->GetMissionStats(), (std::array<std::string, 3>{"", "30/100", "650/1000"}));
    p.gui->playing = true;
    p.manager->DistanceEvent(351);
    EXPECT_TRUE(p.pool[2]->IsCompleted());
    EXPECT_EQ(p.storedProgress()[2], 1001);
}

TEST(MissionManager, TheRecordAndTheManagerShareTheSlotArrays) {
    MissionPool p(6);
    p.sceneStart();
    EXPECT_EQ(&p.manager->MissionIDs(), SaveManager::missionID.get());
    EXPECT_EQ(&p.manager->MissionProgress(), SaveManager::missionData.get());
    // A refill outside a run changes the record's array, with no save in between.
    p.hit(1);
    EXPECT_EQ(*SaveManager::missionID, (Slots{0, 3, 2}));
    // A save moves the progress to a new array and hands it to the record; an array someone
    // still holds is never written again.
    std::shared_ptr<MissionSlots> held = SaveManager::missionData;
    *held = {7, 7, 7};
    p.manager->SaveData();
    EXPECT_NE(SaveManager::missionData.get(), held.get());
    EXPECT_EQ(&p.manager->MissionProgress(), SaveManager::missionData.get());
    EXPECT_EQ(*held, (Slots{7, 7, 7}));
    p.manager->SaveData();
    p.manager->SaveData();
    EXPECT_EQ(*held, (Slots{7, 7, 7}));
    EXPECT_EQ(*SaveManager::missionData, (Slots{0, 0, 0}));
    // The record's reload gives new arrays; the manager keeps its own until it loads again.
    SaveManager::LoadMissionData();
    EXPECT_NE(&p.manager->MissionIDs(), SaveManager::missionID.get());
    p.manager->LoadData();
    EXPECT_EQ(&p.manager->MissionIDs(), SaveManager::missionID.get());
}

// A damaged save: what it held, and what the manager makes of it.
struct DamageCase {
    const char* name;
    int poolSize;
    std::string completion;
    Slots slots;
    Slots progress;
    std::string expectCompletion;
    Slots expectSlots;
    Slots expectProgress;
    bool warns;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedSave : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedSave, IsRepairedWithoutLosingWhatCanBeRead) {
    const DamageCase& c = GetParam();
    // Entry 1 counts coins over several runs, so its saved progress can be seen surviving.
    MissionPool p(c.poolSize, [](int i, Object& o) -> MissionTemplate* {
        if (i != 1) {
            return nullptr;
        }
        auto& m = o.add<CoinMission>();
        m.description = "coins";
        m.requiredCoins = 1000;
        return &m;
    });
    p.saveState(c.completion, c.slots, c.progress);
    Log::clear();
    p.sceneStart();
    EXPECT_EQ(p.manager->CompletionString(), c.expectCompletion);
    EXPECT_EQ(p.slots(), c.expectSlots);
    EXPECT_EQ(p.manager->MissionProgress(), c.expectProgress);
    EXPECT_EQ(Log::count(LogLevel::Warning), c.warns ? 1u : 0u);
    // What the game now holds is also what the store holds, and a second load is clean.
    EXPECT_EQ(p.tw.store().getString("Missions"), c.expectCompletion);
    EXPECT_EQ(p.storedSlots(), c.expectSlots);
    p.manager->SaveData();
    EXPECT_EQ(p.storedProgress(), c.expectProgress);
    Log::clear();
    p.build(c.poolSize);
    p.sceneStart();
    EXPECT_EQ(p.slots(), c.expectSlots);
    EXPECT_EQ(Log::count(LogLevel::Warning), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedSave,
    ::testing::Values(
        DamageCase{"Clean",
                   10,
                   "1000000000",
                   {1, 2, 3},
                   {8, 0, 0},
                   "1000000000",
                   {1, 2, 3},
                   {8, 0, 0},
                   false},
        DamageCase{"IndexPastThePool",
                   10,
                   "1000000000",
                   {99, 1, 2},
                   {5, 8, 0},
                   "1000000000",
                   {3, 1, 2},
                   {0, 8, 0},
                   true},
        DamageCase{"NegativeIndex",
                   10,
                   "0000000000",
                   {1, -7, 2},
                   {8, 5, 0},
                   "0000000000",
                   {1, 0, 2},
                   {8, 0, 0},
                   true},
        DamageCase{"RepeatedIndex",
                   10,
                   "0000000000",
                   {1, 1, 4},
                   {8, 9, 0},
                   "0000000000",
                   {1, 0, 4},
                   {8, 0, 0},
                   true},
        DamageCase{"RepeatedEmptyIsFine",
                   10,
                   "1110000000",
                   {3, -1, -1},
                   {0, 0, 0},
                   "1110000000",
                   {3, 4, 5},
                   {0, 0, 0},
                   false},
        // '1' stays a completion; anything else reads as '0', so entry 3 ("?") is given out.
        DamageCase{"OtherCharacters",
                   10,
                   "1x1?0 1\x01"
                   "00",
                   {1, 6, 5},
                   {8, 0, 0},
                   "1010001000",
                   {1, 3, 5},
                   {8, 0, 0},
                   true},
        DamageCase{"PoolOfTwoFirstLaunch",
                   2,
                   "",
                   {-1, -1, -1},
                   {0, 0, 0},
                   "00",
                   {0, 1, -1},
                   {0, 0, 0},
                   false},
        DamageCase{"PoolOfTwoWithAThirdSlot",
                   2,
                   "00",
                   {0, 1, 2},
                   {0, 8, 3},
                   "00",
                   {0, 1, -1},
                   {0, 8, 0},
                   true}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

TEST(MissionManager, AHoleInThePoolIsNeverGivenOut) {
    MissionPool p(4);
    p.manager->missions[1] = nullptr;  // a pool entry the scene left unset
    p.saveState("0000", {1, 2, 3});
    p.sceneStart();
    EXPECT_EQ(p.slots(), (Slots{0, 2, 3}));
    p.hit(2);
    EXPECT_EQ(p.slots(), (Slots{0, -1, 3}));
}

}  // namespace
}  // namespace dd
