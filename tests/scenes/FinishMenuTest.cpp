// The real finish menu's coins: the saved total from before the run, as the game has it, and
// beside it what the run added and the total now saved, so the total never reads as lost; and
// the notification of a completed mission, which says that it is complete.
#include <gtest/gtest.h>

#include "core/LevelManager.h"
#include "player/PlayerManager.h"
#include "save/SaveManager.h"
#include "scenes/GameScenes.h"
#include "ui/GUIManager.h"

namespace dd {
namespace {

using scenetest::GameScenes;

TEST_F(GameScenes, TheFinishMenuShowsTheRunsCoinsBesideTheTotalFromBeforeTheRun) {
    struct Case {
        int saved;
        int collected;
    };
    for (const Case& c : {Case{3, 7}, Case{0, 0}}) {
        SCOPED_TRACE(c.saved);
        store().setInt("Coin ammount", c.saved);
        open("GamePlay");
        tap("PlayTrigger");
        LevelManager& level = find<LevelManager>();
        for (int i = 0; i < c.collected; ++i) {
            level.CoinCollected({0.0f, 0.0f});  // what a coin's contact reports
        }
        // No input: the vehicle sinks and the rocks take its hearts.
        for (int i = 0;
             i < 60 * 120 && !(shown("FinishMenu") && flag(obj("FinishMenu"), "Visible")); ++i) {
            step();
        }
        ASSERT_TRUE(shown("FinishMenu"));
        EXPECT_EQ(text("FinishCoins"), std::to_string(c.saved)) << "the total before the run";
        // The sinking vehicle may pick up a coin or two of its own on the way.
        const int credited = store().getInt("Coin ammount", -1) - c.saved;
        EXPECT_GE(credited, c.collected);
        EXPECT_EQ(text("FinishRunCoins"),
                  "+" + std::to_string(credited) + " = " + std::to_string(c.saved + credited));
    }
}

TEST_F(GameScenes, AMissionNotificationSaysTheMissionIsComplete) {
    for (const char* name : {"GamePlay", "Single"}) {
        SCOPED_TRACE(name);
        open(name);
        tap("PlayTrigger");
        find<GUIManager>().ShowMissionComplete("Travel over 250 m in one run");
        stepSeconds(0.3f);
        ASSERT_TRUE(flag(obj("Notification1"), "Pos1"));
        const Node& note = obj("Notification1").node;
        EXPECT_EQ(note.child("Text")->object().get<Text>()->text, "Travel over 250 m in one run");
        EXPECT_EQ(note.child("Heading")->object().get<Text>()->text, "MISSION COMPLETE");
    }
}

}  // namespace
}  // namespace dd
