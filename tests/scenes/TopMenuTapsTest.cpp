// The top menu of "GamePlay" is tapped where it is drawn: closed, its row of sound, missions and
// shop sits off the right edge and only the arrow shows, where the open menu's shop button would
// be.
#include <gtest/gtest.h>

#include <string>

#include "platform/media/Widgets.h"
#include "scenes/GameScenes.h"

namespace dd {
namespace {

using scenetest::GameScenes;

class TopMenuTaps : public GameScenes {
  protected:
    // A tap at a canvas point, as a finger lands: not on any named widget.
    void tapAt(Vec2 p) {
        world.input.pushPointer({p, true, 0});
        world.input.pushPointer({p, false, 0});
        step();
    }
    Vec2 nodeOf(const std::string& name) const { return obj(name).node.position().xy(); }
    bool shopOpen() const { return shown("ShopPanel") && flag(obj("ShopPanel"), "ShowPanel"); }
    bool topMenuOpen() const { return flag(obj("TopMenu"), "MoveDown"); }
};

TEST_F(TopMenuTaps, ClosedTheTopMenuTakesTapsOnlyOnItsArrowWhereTheShopButtonWouldSit) {
    store().setInt("AudioEnabled", 1);
    open("GamePlay");
    step(kArrival);
    const Vec2 shopSpot = nodeOf("ShopButton");
    ASSERT_FALSE(topMenuOpen());
    ASSERT_NEAR(get<Button>("Arrow").placement().centre.x, shopSpot.x, 1.0f)
        << "the closed menu shows its arrow where the open one has its shop button";

    // The sound and mission buttons' places hold nothing of the closed menu.
    const int sound = store().getInt("AudioEnabled", -1);
    tapAt(nodeOf("SoundTop"));
    tapAt(nodeOf("MissionButton"));
    EXPECT_EQ(store().getInt("AudioEnabled", -1), sound);
    EXPECT_FALSE(flag(obj("MissionPanel"), "ShowMissions"));
    EXPECT_FALSE(topMenuOpen());

    // The shop button's place is the arrow's: the tap opens the menu, not the shop.
    tapAt(shopSpot);
    EXPECT_FALSE(shopOpen());
    EXPECT_TRUE(topMenuOpen());

    // Open, the row has slid in and the same spot is the shop button.
    step(kArrival);
    tapAt(shopSpot);
    EXPECT_TRUE(shopOpen());
}

}  // namespace
}  // namespace dd
