// The real main menu and shop, driven by taps: the shop opens from the menu after its second,
// a power-up is bought at the price on its label, and both ways back reach the menu.
#include <gtest/gtest.h>

#include "save/SaveManager.h"
#include "scenes/GameScenes.h"

namespace dd {
namespace {

using scenetest::GameScenes;

TEST_F(GameScenes, TheMenuOpensTheShopWhereCoinsBuyAPowerupAndBothWaysBackReachTheMenu) {
    store().setInt("Coin ammount", 80);
    open("Menu");
    ASSERT_EQ(scene(), "Menu");
    tap("ShopButton");
    stepSeconds(1.05f);
    ASSERT_EQ(scene(), "Shop");
    EXPECT_EQ(text("Coins"), "80");
    EXPECT_EQ(text("Speed Owned"), "0");

    tap("Buy Speed");
    EXPECT_EQ(text("Coins"), "5");
    EXPECT_EQ(text("Speed Owned"), "1");
    EXPECT_EQ(store().getInt("Extra Speed", 0), 1);
    tap("Buy Shield");  // 100 coins: more than are left
    EXPECT_EQ(text("Shield Owned"), "0");
    EXPECT_EQ(text("Coins"), "5");

    tap("BackButton");
    stepSeconds(1.05f);
    EXPECT_EQ(scene(), "Menu");

    open("Shop");
    releaseBack();
    step(2);
    EXPECT_EQ(scene(), "Menu");
}

}  // namespace
}  // namespace dd
