// The best distance in the real "GamePlay" scene, played by taps: its marker rides in at the
// saved best (and never without one), passing it is announced once, and the finish menu saves a
// new best once and says so.
#include "ui/RunRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/LevelGenerator.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/store/PreferenceStore.h"
#include "save/SaveManager.h"
#include "scenes/GameScenes.h"

namespace dd {
namespace {

using scenetest::GameScenes;

class BestDistance : public GameScenes {
  public:
    void saveBest(int best) {
        store().setInt("Coin ammount", 0);
        store().setInt("AudioEnabled", 1);
        store().setInt("Best Distance", best);
        store().flush();
    }
    // Steps until the finish menu is up (the vehicle left alone sinks and the rocks take its
    // hearts), at most a minute of game time.
    bool playUntilFinished() {
        for (int i = 0; i < 3600 && !finishShown(); ++i) {
            step();
        }
        return finishShown();
    }
    bool finishShown() { return shown("FinishMenu") && flag(obj("FinishMenu"), "Visible"); }
    int clipCount(const std::string& clip) const {
        return static_cast<int>(std::count(playedClips().begin(), playedClips().end(), clip));
    }
};

TEST_F(BestDistance, TheMarkerRidesInAtTheSavedBestAndIsAnnouncedOnce) {
    saveBest(60);
    open("GamePlay");
    const auto& generator = find<LevelGenerator>();
    const auto& recorder = find<RunRecorder>();
    const Object& marker = obj("BestMarker");
    const Object& player = obj("Player");
    EXPECT_FALSE(shown("BestMarker"));
    tap("PlayTrigger");
    bool seen = false;
    float firstSeenAt = 0.0f;
    while (generator.distance < 70.0f) {
        step();
        if (generator.distance < 60.0f - 38.0f) {
            ASSERT_FALSE(marker.activeInHierarchy())
                << "too far ahead to be seen at " << generator.distance;
        }
        if (marker.activeInHierarchy()) {
            if (!seen) {
                firstSeenAt = generator.distance;
            }
            seen = true;
            // Where the vehicle will be when the distance reaches the best: half a world unit a
            // metre, the obstacles' pace.
            float ahead = marker.node.position().x - player.node.position().x;
            ASSERT_NEAR(ahead, (60.0f - generator.distance) * 0.5f, 1e-3f);
        }
        ASSERT_EQ(recorder.Passed(), generator.distance >= 60.0f) << generator.distance;
    }
    EXPECT_TRUE(seen);
    EXPECT_LT(firstSeenAt, 25.0f) << "it comes in from beyond the right edge, not at the vehicle";
    EXPECT_EQ(get<SpriteRenderer>("bestDigit4").sprite, "digit-6");
    EXPECT_EQ(get<SpriteRenderer>("bestDigit5").sprite, "digit-0");
    EXPECT_FALSE(get<SpriteRenderer>("bestDigit3").enabled) << "no leading zeros";
    EXPECT_TRUE(flag(obj("BestNotice"), "Visible"));
    EXPECT_EQ(clipCount("new-best"), 1);
    stepSeconds(3.0f);
    EXPECT_FALSE(flag(obj("BestNotice"), "Visible"));
    EXPECT_EQ(clipCount("new-best"), 1) << "passed once, announced once";
}

TEST_F(BestDistance, NoMarkerBeforeABestExists) {
    saveBest(0);
    open("GamePlay");
    const auto& generator = find<LevelGenerator>();
    tap("PlayTrigger");
    while (generator.distance < 80.0f) {
        step();
        ASSERT_FALSE(shown("BestMarker")) << generator.distance;
    }
    EXPECT_EQ(clipCount("new-best"), 0);
}

TEST_F(BestDistance, TheFinishSavesANewBestOnceAndSaysSo) {
    saveBest(40);
    open("GamePlay");
    tap("PlayTrigger");
    stepSeconds(6.0f);
    ASSERT_TRUE(find<RunRecorder>().Passed());
    EXPECT_EQ(store().getInt("Best Distance"), 40) << "nothing is saved before the finish";
    ASSERT_TRUE(playUntilFinished());
    const int distance = find<LevelGenerator>().CurrentDistance();
    ASSERT_GT(distance, 40);
    EXPECT_EQ(text("FinishBest"), "NEW BEST!");
    {
        PreferenceStore onDisk(dataDir() / "save.db");
        EXPECT_EQ(onDisk.getInt("Best Distance"), distance);
        EXPECT_EQ(onDisk.getInt("Runs Played"), 1);
        EXPECT_EQ(onDisk.getString("Best Runs").rfind(std::to_string(distance) + ",", 0), 0u);
    }
    // A second finish of the same run counts nothing again.
    auto& recorder = find<RunRecorder>();
    recorder.RunFinished(distance + 100, 5);
    EXPECT_EQ(store().getInt("Runs Played"), 1);
    EXPECT_EQ(SaveManager::bestDistance, distance);

    // The next run falls short of it: the finish menu shows the best instead.
    tap("FinishRetry");
    step(GameScenes::kArrival);
    tap("PlayTrigger");
    stepSeconds(2.0f);
    recorder.RunFinished(20, 3);
    EXPECT_FALSE(recorder.LastWasBest());
    EXPECT_EQ(text("FinishBest"), "BEST " + std::to_string(distance) + "M");
    EXPECT_EQ(store().getInt("Best Distance"), distance);
    EXPECT_EQ(store().getInt("Runs Played"), 2);
}

TEST_F(BestDistance, ARevivedRunKeepsCountingToItsFinish) {
    saveBest(30);
    store().setInt("Revive", 1);
    open("GamePlay");
    const auto& generator = find<LevelGenerator>();
    tap("PlayTrigger");
    // Until the revive is offered after the first death.
    for (int i = 0; i < 3600 && !flag(obj("Revive Button"), "Visible"); ++i) {
        step();
    }
    ASSERT_TRUE(flag(obj("Revive Button"), "Visible"));
    const int atDeath = generator.CurrentDistance();
    step(GameScenes::kArrival);  // the button fades in before it takes a tap
    tap("Revive Button");
    ASSERT_TRUE(playUntilFinished());
    const int distance = generator.CurrentDistance();
    ASSERT_GT(distance, atDeath) << "the revived run went on";
    EXPECT_EQ(text("FinishBest"), "NEW BEST!");
    EXPECT_EQ(store().getInt("Best Distance"), distance);
    EXPECT_EQ(store().getInt("Runs Played"), 1) << "a revive does not start another run";
    EXPECT_EQ(store().getInt("Powerups Used"), 1) << "the revive was spent";
}

}  // namespace
}  // namespace dd
