// The first runs of a new save teach, in the real gameplay scenes: the hint to hold and then to
// let go until the player has done both (kept for later launches), the first warning sign
// explained, and a gentler first stretch for the first runs of a save only.
#include <gtest/gtest.h>

#include "core/LevelGenerator.h"
#include "layers/MovingLayer.h"
#include "layers/TorpedoLayer.h"
#include "platform/media/Widgets.h"
#include "platform/scene/Node.h"
#include "scenes/GameScenes.h"
#include "ui/FirstRunCoach.h"

namespace dd {
namespace {

using scenetest::GameScenes;

class FirstRuns : public GameScenes {
  public:
    std::string hint() {
        return shown("CoachHint") ? obj("CoachHint").node.child("Text")->object().get<Text>()->text
                                  : std::string();
    }
};

TEST_F(FirstRuns, TheHintAsksToHoldThenToLetGoUntilBothAreDoneAndForGood) {
    open("GamePlay");
    const FirstRunCoach& coach = find<FirstRunCoach>();
    EXPECT_EQ(hint(), "") << "nothing to say before the dive";
    tap("PlayTrigger");
    step();
    EXPECT_EQ(hint(), coach.holdText);
    world.input.setFire1(true);
    stepSeconds(0.15f);
    EXPECT_EQ(hint(), coach.holdText) << "a short touch is not yet a hold";
    stepSeconds(0.3f);
    EXPECT_EQ(hint(), coach.releaseText);
    stepSeconds(1.0f);
    EXPECT_EQ(hint(), coach.releaseText) << "still holding";
    world.input.setFire1(false);
    stepSeconds(0.4f);
    EXPECT_EQ(hint(), "");
    EXPECT_EQ(store().getInt(FirstRunCoach::kHintsKey, 0) &
                  (FirstRunCoach::kHeld | FirstRunCoach::kReleased),
              FirstRunCoach::kHeld | FirstRunCoach::kReleased);

    // Learnt for good: the next scene (a later launch reads the same key) says nothing.
    open("GamePlay");
    tap("PlayTrigger");
    stepSeconds(1.0f);
    EXPECT_EQ(hint(), "");
}

TEST_F(FirstRuns, TheFirstWarningSignIsExplainedOnce) {
    store().setInt(FirstRunCoach::kHintsKey, FirstRunCoach::kHeld | FirstRunCoach::kReleased);
    store().setInt("Runs Played", 5);  // the torpedoes at the scene's pace
    open("GamePlay");
    const FirstRunCoach& coach = find<FirstRunCoach>();
    const TorpedoLayer& torpedoes = find<TorpedoLayer>();
    tap("PlayTrigger");
    auto signUp = [&] {
        for (const Node* s : torpedoes.indicatorContainer->children()) {
            if (s->object().activeInHierarchy()) {
                return true;
            }
        }
        return false;
    };
    for (int i = 0; i < 60 * 60 && !signUp(); ++i) {
        world.input.setFire1(i % 40 < 11);  // keep off the sand and its rocks
        step();
        EXPECT_EQ(hint(), "");
    }
    ASSERT_TRUE(signUp());
    step();
    EXPECT_EQ(hint(), coach.signText);
    EXPECT_NE(store().getInt(FirstRunCoach::kHintsKey, 0) & FirstRunCoach::kSignExplained, 0);
    stepSeconds(coach.signSeconds + 0.1f);
    EXPECT_EQ(hint(), "");
}

TEST_F(FirstRuns, TheFirstRunsOfASaveStartGentlyAndLaterRunsAtTheScenesPace) {
    struct Case {
        int runsPlayed;
        bool gentle;
    };
    for (const Case& c : {Case{0, true}, Case{4, true}, Case{5, false}, Case{40, false}}) {
        SCOPED_TRACE(c.runsPlayed);
        store().setInt("Runs Played", c.runsPlayed);
        open("GamePlay");
        MovingLayer& obstacles = get<MovingLayer>("ObstacleLayer");
        TorpedoLayer& torpedoes = find<TorpedoLayer>();
        const FirstRunCoach& coach = find<FirstRunCoach>();
        step();
        EXPECT_EQ(coach.gentle(), c.gentle);
        MovingLayer& stretch = get<MovingLayer>("FirstStretchLayer");
        EXPECT_FLOAT_EQ(obstacles.spawningRate, c.gentle ? coach.gentleObstaclePeriod : 2.2f);
        EXPECT_FLOAT_EQ(obstacles.delayBeforeFirst, c.gentle ? coach.gentleObstacleDelay : 1.8f);
        EXPECT_FLOAT_EQ(stretch.delayBeforeFirst, c.gentle ? coach.stretchDelay : 1.0e6f);
        EXPECT_FLOAT_EQ(torpedoes.delayBeforeFirst, c.gentle ? coach.gentleTorpedoDelay : 8.0f);
        if (!c.gentle) {
            continue;
        }
        // The stretch's own obstacles come first; the stretch ends at its distance, and the
        // scene's own pace is back for the rest of the run.
        tap("PlayTrigger");
        LevelGenerator& generator = find<LevelGenerator>();
        stepSeconds(coach.stretchDelay + 0.2f);
        EXPECT_TRUE(coach.gentle());
        EXPECT_EQ(stretch.ActiveElements().size(), 1u);
        EXPECT_TRUE(obstacles.ActiveElements().empty()) << "the other obstacles wait";
        generator.distance = coach.gentleDistance - 0.5f;  // as if flown there
        stepSeconds(0.2f);
        EXPECT_FALSE(coach.gentle());
        EXPECT_FLOAT_EQ(obstacles.spawningRate, 2.2f);
        EXPECT_FLOAT_EQ(torpedoes.spawningRate, 6.5f);
        EXPECT_FLOAT_EQ(torpedoes.delayBeforeFirst, 8.0f);
        EXPECT_FLOAT_EQ(stretch.spawningRate, 1.0e6f) << "the stretch layer sends no more";
    }
}

}  // namespace
}  // namespace dd
