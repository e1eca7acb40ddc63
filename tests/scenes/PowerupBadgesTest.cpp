// The power-up buttons of a "GamePlay" run carry their stock on a badge: the count at the dive,
// one more after a pick-up, one less after a use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/media/Widgets.h"
#include "save/SaveManager.h"
#include "scenes/GameScenes.h"
#include "ui/GUIManager.h"

namespace dd {
namespace {

using scenetest::GameScenes;

class PowerupBadges : public GameScenes {
  protected:
    std::string badge(const std::string& button) const {
        Node* n = obj(button).node.child("Text");
        EXPECT_NE(n, nullptr) << button << " has no badge text";
        return n != nullptr && n->object().get<Text>() != nullptr ? n->object().get<Text>()->text
                                                                  : std::string("?");
    }
    std::vector<std::string> badges() const {
        return {badge("Speed Button"), badge("Shield Button"), badge("Sonic Wave Button")};
    }
};

TEST_F(PowerupBadges, EachButtonShowsItsStockAsItChanges) {
    store().setInt("Coin ammount", 0);  // the saved stocks are read with the coin total
    store().setInt("Extra Speed", 3);
    store().setInt("Shield", 12);
    store().setInt("Sonic Wave", 1);
    open("GamePlay");
    tap("PlayTrigger");
    step(kArrival);
    EXPECT_EQ(badges(), (std::vector<std::string>{"3", "12", "1"}));

    find<GUIManager>().ShowPowerup("Shield");  // a shield item picked up
    step();
    EXPECT_EQ(badges(), (std::vector<std::string>{"3", "13", "1"}));

    tap("Speed Button");
    EXPECT_EQ(SaveManager::extraSpeed, 2);
    EXPECT_EQ(badges(), (std::vector<std::string>{"2", "13", "1"}));
}

}  // namespace
}  // namespace dd
