// Tests of the five mission kinds on their own: each target passed strictly, the distance
// conditions, the crash bands, the progress carried between runs, the texts, and the update forms
// a kind does not take.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "missions/CoinMission.h"
#include "missions/CollisionMission.h"
#include "missions/CrashMission.h"
#include "missions/DistanceMission.h"
#include "missions/ShopMission.h"

namespace dd {
namespace {

// The target must be exceeded, so 50 coins of 50 leave the mission open and the 51st completes it.
// A one-run mission always reports 0 as its data, which leaves nothing to carry into the next run.
TEST(CoinMission, OneRunTargetFallsToTheCoinAfterIt) {
    CoinMission m;
    m.requiredCoins = 50;
    m.inOneRune = true;
    m.UpdateMission(50);
    EXPECT_FALSE(m.IsCompleted());
    EXPECT_EQ(m.MissionStatus(), "50/50");  // counted, not yet passed
    EXPECT_EQ(m.MissionData(), 0);
    m.UpdateMission(51);
    EXPECT_TRUE(m.IsCompleted());
    EXPECT_EQ(m.MissionData(), 0);
    // A one-run mission starts each run from zero: the count is never added over runs.
    CoinMission next;
    next.requiredCoins = 50;
    next.inOneRune = true;
    // If the saved 40 were added, 20 coins would make 60 and complete the mission.
    next.SetStoredValue(40);
    next.UpdateMission(20);
    EXPECT_FALSE(next.IsCompleted());
}

// The number passed to UpdateMission is the run's total so far, not an increment. With 480 saved,
// 20 gives 500 and a later 21 gives 501; adding both calls would give 521.
TEST(CoinMission, OverSeveralRunsAddsTheSavedCount) {
    CoinMission m;
    m.requiredCoins = 500;
    m.inOneRune = false;
    m.SetStoredValue(480);
    EXPECT_EQ(m.MissionStatus(), "480/500");
    m.UpdateMission(20);
    EXPECT_FALSE(m.IsCompleted());
    EXPECT_EQ(m.MissionData(), 500);
    m.UpdateMission(21);
    EXPECT_TRUE(m.IsCompleted());
    EXPECT_EQ(m.MissionData(), 501);
}

TEST(CoinMission, ProgressCarriedThroughSaveAndRestore) {
    // Three runs of a multi-run mission, each saved and handed to a fresh object the way a
    // new scene load does, or to the same object the way a new run start does.
    CoinMission first;
    // The one-run flag is not set in this test, so it also relies on a new CoinMission counting
    // over several runs by default.
    first.requiredCoins = 100;
    first.UpdateMission(30);
    int saved = first.MissionData();
    EXPECT_EQ(saved, 30);

    CoinMission second;  // a new scene
    second.requiredCoins = 100;
    second.SetStoredValue(saved);
    // The saved 30 and this run's 45 make 75, which is what gets saved next.
    second.UpdateMission(45);
    saved = second.MissionData();
    EXPECT_EQ(saved, 75);
    EXPECT_EQ(second.MissionStatus(), "75/100");

    // The same object at the next run start: the saved 75 already holds the last run's 45.
    second.SetStoredValue(saved);
    // Setting the stored value also drops the count of the run that ended. Otherwise the 45 would
    // be counted twice and the data would be 120.
    EXPECT_EQ(second.MissionData(), 75);
    EXPECT_EQ(second.MissionStatus(), "75/100");
    // 75 and 26 make 101, the first total above the target.
    second.UpdateMission(26);
    EXPECT_TRUE(second.IsCompleted());
}

TEST(CoinMission, ARunWithoutCoinsAddsNothing) {
    // A run with 30 coins, then two runs without a coin: the progress stays 30. Counting the last
    // run again at each reload would save 60 and then 90.
    CoinMission m;
    m.requiredCoins = 1000;
    m.UpdateMission(30);
    int saved = m.MissionData();
    for (int run = 0; run < 2; ++run) {
        // Each pass stands for a new run start on the same object, with no update between loading
        // and saving.
        m.SetStoredValue(saved);
        saved = m.MissionData();  // saved again at the end of a run that saw no coin
    }
    EXPECT_EQ(saved, 30);
    EXPECT_EQ(m.MissionStatus(), "30/1000");
}

TEST(CoinMission, CompletedStatusShowsTheTarget) {
    CoinMission m;
    m.requiredCoins = 350;
    m.inOneRune = true;
    m.UpdateMission(351);
    // Coins collected after completion do not show: the status stays at the target instead of
    // reading 400/350.
    m.UpdateMission(400);
    EXPECT_EQ(m.MissionStatus(), "350/350");
    // A completion restored from the save shows the same.
    CoinMission restored;
    restored.requiredCoins = 350;
    // Only the flag is restored here, without a count, so the status must follow the flag; the
    // count alone would read 0/350.
    restored.SetCompletition(true);
    EXPECT_EQ(restored.MissionStatus(), "350/350");
}

TEST(CoinMission, DamagedSavedCountDoesNotOverflow) {
    CoinMission m;
    m.requiredCoins = 100;
    // The largest int is already saved, so adding 5 would overflow. The sum stops at the limit,
    // which is still above the target, and the mission completes.
    m.SetStoredValue(2147483647);
    m.UpdateMission(5);
    EXPECT_TRUE(m.IsCompleted());
    EXPECT_EQ(m.MissionData(), 2147483647);
}

// One row of the crash table: the settings of the mission, the distance at which the run ends, and
// whether that completes it.
struct CrashCase {
    CrashMissionTypes type;
    int minDistance;
    int maxDistance;
    int crashAt;
    bool completes;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a row in messages. It
// has to stay in the namespace of CrashCase, or the row would be printed as raw bytes.
void PrintTo(const CrashCase& c, std::ostream* os) {
    *os << "type " << static_cast<int>(c.type) << ", " << c.minDistance << " to " << c.maxDistance
        << ", crash at " << c.crashAt;
}

// Adds nothing of its own; it ties the test body to the rows of the table below.
class CrashBands : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CrashBands, CompletesInsideItsBandOnly) {
    const CrashCase& c = GetParam();
    CrashMission m;
    m.missionType = c.type;
    m.minDistance = c.minDistance;
    m.maxDistance = c.maxDistance;
    m.UpdateMission(c.crashAt);
    EXPECT_EQ(m.IsCompleted(), c.completes) << "crash at " << c.crashAt;
    // A crash mission has no progress to save and no status text, whether or not it was completed.
    EXPECT_EQ(m.MissionData(), 0);
    EXPECT_EQ(m.MissionStatus(), "");
}

// Rows sit on both sides of each limit. Before needs a crash short of minDistance and leaves
// maxDistance unused, so 99 passes and 100 does not. Between includes both ends, 500 and 600.
// After needs more than maxDistance, so 301 passes while 200, inside the two limits, does not.
INSTANTIATE_TEST_SUITE_P(
    Table, CrashBands,
    ::testing::Values(CrashCase{CrashMissionTypes::CrashBefore, 100, 0, 99, true},
                      CrashCase{CrashMissionTypes::CrashBefore, 100, 0, 100, false},
                      CrashCase{CrashMissionTypes::CrashBetween, 500, 600, 499, false},
                      CrashCase{CrashMissionTypes::CrashBetween, 500, 600, 500, true},
                      CrashCase{CrashMissionTypes::CrashBetween, 500, 600, 600, true},
                      CrashCase{CrashMissionTypes::CrashBetween, 500, 600, 601, false},
                      // After tests the upper end, not the lower one.
                      CrashCase{CrashMissionTypes::CrashAfter, 100, 300, 200, false},
                      CrashCase{CrashMissionTypes::CrashAfter, 100, 300, 300, false},
                      CrashCase{CrashMissionTypes::CrashAfter, 100, 300, 301, true},
                      // A type value the game does not know is never completed.
                      CrashCase{static_cast<CrashMissionTypes>(7), 0, 0, -5, false}));

TEST(CrashMission, ACompletionStaysWhenALaterCrashMisses) {
    CrashMission m;
    m.missionType = CrashMissionTypes::CrashBefore;
    m.minDistance = 100;
    m.UpdateMission(50);
    // 900 is outside the band, but a miss only fails to complete the mission; it does not clear a
    // flag already set.
    m.UpdateMission(900);
    EXPECT_TRUE(m.IsCompleted());
}

// One row: the progress saved by earlier runs, then the three arguments of the update, namely the
// distance, the coins collected and whether a powerup was used. The name becomes part of the
// test's name, so it must be unique and made of letters and digits only.
struct DistanceCase {
    const char* name;
    DistanceMissionType type;
    int stored;
    int distance;
    int coins;
    bool used;
    bool completes;
};

void PrintTo(const DistanceCase& c, std::ostream* os) {
    *os << c.name;
}

class DistanceConditions : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(DistanceConditions, CompleteOnlyPastTheTargetAndClean) {
    const DistanceCase& c = GetParam();
    DistanceMission m;
    m.requiredDistance = 300;
    m.missionType = c.type;
    // Set for every type, including those that ignore it, so the table can show which one adds it.
    m.SetStoredValue(c.stored);
    m.UpdateMission(c.distance, c.coins, c.used);
    EXPECT_EQ(m.IsCompleted(), c.completes);
}

// The target is 300 in all rows and must be exceeded. Over several runs 250 and 50 fall short,
// while 250 and 51 pass; the one-run row with the same 250 saved would reach 350 if it were added,
// and must not complete. Each condition looks only at its own argument: NoCoin passes despite a
// used powerup, and NoPowerup passes with 5 coins.
INSTANTIATE_TEST_SUITE_P(
    Table, DistanceConditions,
    ::testing::Values(
        DistanceCase{"OneRunAt300", DistanceMissionType::InOneRun, 0, 300, 0, false, false},
        DistanceCase{"OneRunAt301", DistanceMissionType::InOneRun, 0, 301, 9, true, true},
        // Only the several-runs kind adds what was saved.
        DistanceCase{"OneRunIgnoresSaved", DistanceMissionType::InOneRun, 250, 100, 0, false,
                     false},
        DistanceCase{"SeveralAt300", DistanceMissionType::InMultipleRun, 250, 50, 0, false, false},
        DistanceCase{"SeveralAt301", DistanceMissionType::InMultipleRun, 250, 51, 0, false, true},
        DistanceCase{"NoCoinClean", DistanceMissionType::NoCoin, 0, 301, 0, true, true},
        DistanceCase{"NoCoinWithOne", DistanceMissionType::NoCoin, 0, 301, 1, false, false},
        DistanceCase{"NoCoinShort", DistanceMissionType::NoCoin, 0, 300, 0, false, false},
        DistanceCase{"NoPowerupClean", DistanceMissionType::NoPowerup, 0, 301, 5, false, true},
        DistanceCase{"NoPowerupUsed", DistanceMissionType::NoPowerup, 0, 301, 0, true, false},
        DistanceCase{"NoPowerupShort", DistanceMissionType::NoPowerup, 0, 300, 0, false, false}),
    [](const ::testing::TestParamInfo<DistanceCase>& info) { return info.param.name; });

// The run starts clean at 10, far short of the target, and each later update reports a used
// powerup. Distance alone, even 5000 against 300, must not complete the mission.
TEST(DistanceMission, APowerupUsedKeepsNoPowerupOpenForTheRestOfTheRun) {
    DistanceMission m;
    m.requiredDistance = 300;
    m.missionType = DistanceMissionType::NoPowerup;
    m.UpdateMission(10, 0, false);
    for (int d = 20; d <= 5000; d += 10) {
        m.UpdateMission(d, 0, true);
    }
    EXPECT_FALSE(m.IsCompleted());
}

// The distance is the run's total, as with coins: 4990 and 10 make exactly 5000, which is not
// enough, and 11 replaces the 10 to make 5001. The data keeps the real sum, while the status of
// the completed mission shows the target.
TEST(DistanceMission, SeveralRunsCarriesTheDistance) {
    DistanceMission m;
    m.requiredDistance = 5000;
    m.missionType = DistanceMissionType::InMultipleRun;
    m.SetStoredValue(4990);
    m.UpdateMission(10, 0, false);
    EXPECT_FALSE(m.IsCompleted());
    EXPECT_EQ(m.MissionStatus(), "5000/5000");
    m.UpdateMission(11, 0, false);
    EXPECT_TRUE(m.IsCompleted());
    EXPECT_EQ(m.MissionData(), 5001);
    EXPECT_EQ(m.MissionStatus(), "5000/5000");
}

TEST(DistanceMission, OnlySeveralRunsSavesProgress) {
    for (auto type : {DistanceMissionType::InOneRun, DistanceMissionType::NoCoin,
                      DistanceMissionType::NoPowerup, DistanceMissionType::InMultipleRun}) {
        DistanceMission m;
        m.requiredDistance = 5000;
        m.missionType = type;
        m.UpdateMission(120, 0, false);
        // The kinds confined to one run report 0 for saving but still show their current distance
        // in the status, so the two values differ for them.
        EXPECT_EQ(m.MissionData(), type == DistanceMissionType::InMultipleRun ? 120 : 0);
        EXPECT_EQ(m.MissionStatus(), "120/5000");
    }
}

TEST(NamedMissions, CompleteOnTheExactNameOnly) {
    CollisionMission collision;
    // One of the listed names is enough: the mission completes on the torpedo although no shield
    // was hit.
    collision.requiredCollision = {"Torpedo", "Shield"};
    // Near misses: another case, a trailing space, a prefix, a name not listed and an empty
    // string. Names are compared whole, without trimming or folding case.
    for (const char* miss : {"torpedo", "Torpedo ", "Torp", "Rock", ""}) {
        collision.UpdateMission(std::string(miss));
    }
    EXPECT_FALSE(collision.IsCompleted());
    collision.UpdateMission(std::string("Torpedo"));
    EXPECT_TRUE(collision.IsCompleted());

    ShopMission shop;
    shop.requiredPurchase = {"SonicBlast"};
    shop.UpdateMission(std::string("Shield"));
    shop.UpdateMission(std::string("sonicblast"));
    EXPECT_FALSE(shop.IsCompleted());
    shop.UpdateMission(std::string("SonicBlast"));
    EXPECT_TRUE(shop.IsCompleted());

    // Both are called through the base class. A stored value of 77 has no effect, because kinds
    // that wait for a name keep no count to save or show.
    for (MissionTemplate* m : std::vector<MissionTemplate*>{&collision, &shop}) {
        m->SetStoredValue(77);
        EXPECT_EQ(m->MissionData(), 0);
        EXPECT_EQ(m->MissionStatus(), "");
    }
}

TEST(MissionTemplate, EveryKindShowsItsDescriptionAndKeepsItsFlag) {
    CoinMission coin;
    CollisionMission collision;
    CrashMission crash;
    DistanceMission distance;
    ShopMission shop;
    coin.description = "Collect over 10 coins in one run";
    collision.description = "Hit a torpedo";
    crash.description = "Crash before 100 m";
    distance.description = "Travel over 250 m in one run";
    shop.description = "Buy a shield in the shop";
    // Pointers to the five local objects above, paired with the text each should return. The
    // objects must outlive this list.
    std::vector<std::pair<MissionTemplate*, std::string>> all = {
        {&coin, coin.description},
        {&collision, collision.description},
        {&crash, crash.description},
        {&distance, distance.description},
        {&shop, shop.description}};
    for (auto& [m, text] : all) {
        EXPECT_EQ(m->MissionDescription(), text);
        EXPECT_FALSE(m->IsCompleted());
        m->SetCompletition(true);
        EXPECT_TRUE(m->IsCompleted());
        // The setter works both ways, so a completed mission can be opened again, unlike an
        // update, which only ever leads towards completion in these tests.
        m->SetCompletition(false);
        EXPECT_FALSE(m->IsCompleted());
    }
}

// Coin, crash and shop style missions share one base with three update forms: an integer, a name,
// and distance with coins and powerup use. A call in the wrong form must raise instead of being
// dropped, so that a mission fed the wrong way does not just stay open unnoticed.
TEST(MissionTemplate, UnsupportedUpdateFormsFailLoudly) {
    CoinMission coin;
    CollisionMission collision;
    CrashMission crash;
    DistanceMission distance;
    ShopMission shop;
    const std::string text = "Torpedo";
    // Each kind takes exactly one form; the other two raise.
    EXPECT_THROW(coin.UpdateMission(1, 2, false), MissionUpdateNotSupported);
    EXPECT_THROW(coin.UpdateMission(text), MissionUpdateNotSupported);
    EXPECT_THROW(collision.UpdateMission(1, 2, false), MissionUpdateNotSupported);
    EXPECT_THROW(collision.UpdateMission(1), MissionUpdateNotSupported);
    EXPECT_THROW(crash.UpdateMission(1, 2, false), MissionUpdateNotSupported);
    EXPECT_THROW(crash.UpdateMission(text), MissionUpdateNotSupported);
    EXPECT_THROW(distance.UpdateMission(1), MissionUpdateNotSupported);
    EXPECT_THROW(distance.UpdateMission(text), MissionUpdateNotSupported);
    EXPECT_THROW(shop.UpdateMission(1, 2, false), MissionUpdateNotSupported);
    EXPECT_THROW(shop.UpdateMission(1), MissionUpdateNotSupported);
    try {
        // The message names both the mission class and the form it was given, so the caller can be
        // found from the text alone.
        shop.UpdateMission(3);
    } catch (const MissionUpdateNotSupported& e) {
        EXPECT_STREQ(e.what(), "ShopMission does not take the integer update");
    }
    // A refused update must leave the mission as it was, so none of the five may be completed
    // after these calls.
    EXPECT_FALSE(coin.IsCompleted() || collision.IsCompleted() || crash.IsCompleted() ||
                 distance.IsCompleted() || shop.IsCompleted());
}

}  // namespace
}  // namespace dd
