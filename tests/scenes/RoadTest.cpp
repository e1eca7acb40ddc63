// The road of one run through the real scenes, driven by input alone: the menu's play button,
// the start control, a run flown by the pilot through "Fire1" with coins picked up, a crash when
// the button is let go, the revive offer taken, a second crash, the finish menu, retry, home to
// the menu, the shop, a purchase and back.
#include <gtest/gtest.h>

#include "app/Autoplay.h"
#include "core/LevelGenerator.h"
#include "core/LevelManager.h"
#include "player/PlayerManager.h"
#include "save/SaveManager.h"
#include "scenes/GameScenes.h"

namespace dd {
namespace {

using scenetest::GameScenes;

class Road : public GameScenes {
  public:
    LevelManager& level() { return find<LevelManager>(); }
    PlayerManager& player() { return *level().playerManager; }
    bool visible(const std::string& name) { return shown(name) && flag(obj(name), "Visible"); }
    // Lets go of "Fire1" until the vehicle is a wreck (it sinks onto the obstacles of the floor).
    void crash() {
        releaseFire1();
        for (int i = 0; i < 60 * 120 && !player().dead; ++i) {
            step();
        }
        ASSERT_TRUE(player().dead);
    }
    // Steps until the widget is shown with its "Visible" flag, at most `seconds`, and then for as
    // long as it takes to arrive on screen (a player taps what is drawn).
    bool waitFor(const std::string& name, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (visible(name)) {
                step(kArrival);
                return true;
            }
            step();
        }
        return visible(name);
    }
};

TEST_F(Road, MenuPlayRunCrashReviveFinishRetryHomeShopBuyBack) {
    // One revive in stock from an earlier visit to the shop.
    store().setInt("Coin ammount", 0);
    store().setInt("Revive", 1);
    open("Menu");
    tap("PlayButton");
    stepSeconds(1.1f);
    ASSERT_EQ(scene(), "GamePlay");
    step(2);
    EXPECT_TRUE(shown("PlayTrigger"));
    EXPECT_FALSE(shown("MainUI"));

    tap("PlayTrigger");
    EXPECT_TRUE(shown("MainUI"));
    EXPECT_FALSE(level().levelGenerator->Paused());

    // Fly for 50 s: the pilot only presses and releases "Fire1".
    Pilot pilot;
    for (int i = 0; i < 60 * 50; ++i) {
        pilot.steer(world);
        step();
    }
    ASSERT_FALSE(player().dead);
    const int coins = level().CollectedCoins();
    EXPECT_GT(coins, 5);
    EXPECT_GT(level().levelGenerator->CurrentDistance(), 250);
    EXPECT_EQ(text("CoinText"),
              std::string(4 - std::to_string(coins).size(), '0') + std::to_string(coins));

    const int revives = store().getInt("Revive", -1);  // the one bought, and any picked up
    crash();
    ASSERT_TRUE(waitFor("Revive Button", 8.0f));  // after the slow-down, the revive offer
    tap("Revive Button");
    stepSeconds(1.0f);
    EXPECT_FALSE(player().dead);
    EXPECT_EQ(store().getInt("Revive", -1), revives - 1);

    crash();
    ASSERT_TRUE(waitFor("FinishMenu", 10.0f));  // an offer not taken passes: the finish menu
    const int distance = level().levelGenerator->CurrentDistance();
    EXPECT_EQ(text("FinishDistance"), std::to_string(distance) + "M");
    const int saved = store().getInt("Coin ammount", -1);
    EXPECT_GE(saved, coins);  // the run's coins are credited

    tap("FinishRetry");
    stepSeconds(1.0f);
    EXPECT_TRUE(shown("PlayTrigger"));
    EXPECT_TRUE(level().levelGenerator->Paused());
    EXPECT_EQ(level().levelGenerator->CurrentDistance(), 0);

    // Home: the pause menu's home button, from a new run.
    tap("PlayTrigger");
    step(10);
    tap("PauseButton");
    stepSeconds(0.5f);
    ASSERT_TRUE(visible("PauseMenu"));
    tap("PauseHome");
    stepSeconds(1.1f);
    ASSERT_EQ(scene(), "Menu");

    tap("ShopButton");
    stepSeconds(1.1f);
    ASSERT_EQ(scene(), "Shop");
    EXPECT_EQ(text("Coins"), std::to_string(saved));
    ASSERT_GE(saved, 75);
    tap("Buy Speed");
    EXPECT_EQ(text("Coins"), std::to_string(saved - 75));
    EXPECT_EQ(text("Speed Owned"), "1");

    tap("BackButton");
    stepSeconds(1.1f);
    EXPECT_EQ(scene(), "Menu");
}

}  // namespace
}  // namespace dd
