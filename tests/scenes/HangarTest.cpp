// The hangar of the real gameplay scenes: the waiting vehicle rests on its dock and a thrust
// before the dive stays under its roof; once the run starts, both slide away with the hangar and
// the vehicle sinks to the sand.
#include <gtest/gtest.h>

#include "player/PlayerManager.h"
#include "scenes/GameScenes.h"

namespace dd {
namespace {

using scenetest::GameScenes;

TEST_F(GameScenes, TheWaitingVehicleStaysInItsHangarUntilTheDive) {
    for (const char* name : {"GamePlay", "GamePlay02", "GamePlay03", "Single"}) {
        SCOPED_TRACE(name);
        open(name);
        PlayerManager& player = find<PlayerManager>();
        const float dockTop = obj("HangarDock").node.position().y + 0.65f / 2.0f;
        const float roofBottom = obj("HangarRoof").node.position().y - 0.6f / 2.0f;
        stepSeconds(3.0f);
        const float resting = player.node().position().y;
        EXPECT_GT(resting, dockTop) << "it rests on the dock, not on the sand";
        EXPECT_LT(resting, dockTop + 0.6f);

        world.input.setFire1(true);  // a press that is not on a button lifts it, as it may
        stepSeconds(2.0f);
        EXPECT_LT(player.node().position().y, roofBottom) << "the roof keeps it in";
        EXPECT_GT(player.node().position().y, resting + 1.0f);
        world.input.setFire1(false);
        stepSeconds(2.0f);

        tap("PlayTrigger");
        stepSeconds(6.0f);
        EXPECT_LT(player.node().position().y, -3.0f) << "the dock went with the hangar";
        EXPECT_FALSE(player.dead);
    }
}

}  // namespace
}  // namespace dd
