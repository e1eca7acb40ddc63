// The in-run shop panel and the mission panel played through the scene: purchases paid at the
// labels' prices, refusals that change nothing, skins, shop missions completed by a purchase and
// their notifications, and the panels' opening and closing.
#include "ui/GUIManager.h"

#include <gtest/gtest.h>

#include <limits>

#include "ui/InterfaceScene.h"

namespace dd {
namespace {

using uitest::InterfaceScene;

// Checks what a tap on a shop button does in SaveManager's static values, in the store and in the
// texts and sprites on screen. A test puts its saved data in the store, loads the run with
// openWith and then opens the panel, because the scene reads the store as it loads. Refusals are
// proved with markUnsaved, which plants a value in memory that would reach the store with the next
// save. Since SaveManager's values are static, a test can also set the balance directly between
// two taps.
class ShopPanel : public InterfaceScene {
  public:
    void openShop() {
        tap("ShopButton");
        ASSERT_TRUE(flag("ShopPanel", "ShowPanel"));
    }
    // The price label a buy button hands to its operation.
    Text& priceOf(const std::string& button) {
        // The label is the button's own bound argument, so a test that rewrites this text changes
        // the price the purchase will read.
        Object* label = get<Button>(button).boundArgument().target;
        // Throws instead of asserting, because gtest's fatal assertions only work in functions
        // that return void.
        if (label == nullptr || label->get<Text>() == nullptr) {
            throw std::runtime_error(button + " has no price label");
        }
        return *label->get<Text>();
    }
    std::vector<std::string> skinButtons() {
        return {sprite("Submarine1"), sprite("Submarine2"), sprite("Submarine3")};
    }
    std::vector<bool> notifications() {
        return {flag("Notification1", "Pos1"), flag("Notification2", "Pos2"),
                flag("Notification3", "Pos3")};
    }
};

const std::string kInUse = "skin-in-use";
const std::string kOwned = "skin-owned";
const std::string kLocked = "skin-locked";

TEST_F(ShopPanel, OpeningShowsTheSavedTotalsAndClosingPutsThePanelAwayHalfASecondLater) {
    // The four stocks differ, so a label wired to the wrong stock shows a wrong number.
    openWith(321, 1, 2, 3, 4);
    EXPECT_FALSE(shown("ShopPanel"));
    openShop();
    EXPECT_TRUE(shown("ShopPanel"));
    EXPECT_EQ(text("ShopCoins"), "321");
    EXPECT_EQ((std::vector<std::string>{text("OwnedSpeed"), text("OwnedShield"), text("OwnedSonic"),
                                        text("OwnedRevive")}),
              (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(skinButtons(), (std::vector<std::string>{kInUse, kLocked, kLocked}));
    tap("CloseShop");
    EXPECT_FALSE(flag("ShopPanel", "ShowPanel"));
    // The flag drops at once but the object stays active for the closing: still there after 0.45
    // s, gone after 0.55 s.
    stepSeconds(0.45f);
    EXPECT_TRUE(shown("ShopPanel"));
    stepSeconds(0.1f);
    EXPECT_FALSE(shown("ShopPanel"));
}

TEST_F(ShopPanel, APurchaseMayTakeTheLastCoinAndOneShortIsRefusedWithNothingSaved) {
    // Exactly the price of one extra speed: 100 - 100 leaves 0, which a check for strictly more
    // coins than the price would refuse.
    openWith(100);
    openShop();
    ASSERT_EQ(priceOf("BuySpeed").text, "100");
    tap("BuySpeed");
    EXPECT_EQ(SaveManager::coinAmmount, 0);
    EXPECT_EQ(SaveManager::extraSpeed, 1);
    EXPECT_EQ(store().getInt("Coin ammount"), 0);
    EXPECT_EQ(store().getInt("Extra Speed"), 1);
    EXPECT_EQ(text("ShopCoins"), "0");
    EXPECT_EQ(text("OwnedSpeed"), "1");

    // Changed in memory only; the store still holds the 0 saved by the first purchase.
    SaveManager::coinAmmount = 99;
    markUnsaved();
    tap("BuySpeed");
    EXPECT_EQ(SaveManager::coinAmmount, 99);
    EXPECT_EQ(SaveManager::extraSpeed, 1);
    EXPECT_FALSE(savedSinceMark());
    EXPECT_EQ(text("OwnedSpeed"), "1");
}

TEST_F(ShopPanel, EachPowerupButtonBuysItsOwnStock) {
    openWith(10000);
    openShop();
    struct Case {
        const char* button;
        int* stock;
        const char* key;
    };
    for (const Case& c : {Case{"BuySpeed", &SaveManager::extraSpeed, "Extra Speed"},
                          Case{"BuyShield", &SaveManager::shield, "Shield"},
                          Case{"BuySonic", &SaveManager::sonicWave, "Sonic Wave"},
                          Case{"BuyRevive", &SaveManager::revive, "Revive"}}) {
        // Read again in each round, since the four purchases draw on one balance in the same
        // scene. The stocks all start at 0, so each must end at exactly 1.
        const int coins = SaveManager::coinAmmount;
        const int price = std::stoi(priceOf(c.button).text);
        tap(c.button);
        EXPECT_EQ(*c.stock, 1) << c.button;
        EXPECT_EQ(store().getInt(c.key), 1) << c.button;
        EXPECT_EQ(SaveManager::coinAmmount, coins - price) << c.button;
    }
}

// Mend: a label that is no decimal 32-bit integer, or a negative one (which would pay the
// player), refuses the purchase before anything changes; covering the price cannot overflow.
TEST_F(ShopPanel, ALabelThatIsNoPriceRefusesThePurchaseBeforeAnythingChanges) {
    // The lowest balance there is: taking even 1 from -2147483648 leaves the int range, so a check
    // that subtracts before comparing would overflow.
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        const char* label;
        int coins;
    };
    // The first five labels are refused as prices although 500 coins are there; 99999999999, for
    // one, is above 2147483647. The last two are valid prices, refused because the balance does
    // not cover them.
    for (const Case& c : {Case{"abc", 500}, Case{"", 500}, Case{"-100", 500}, Case{"12x", 500},
                          Case{"99999999999", 500}, Case{"1", kMin}, Case{"2147483647", kMin}}) {
        openWith(c.coins, 0, 0, 0, 0);
        openShop();
        // Set after the load and before the taps. Both kinds of purchase, a stock and a skin, get
        // the same label.
        priceOf("BuyShield").text = c.label;
        priceOf("Submarine2").text = c.label;
        markUnsaved();
        tap("BuyShield");
        tap("Submarine2");
        EXPECT_EQ(SaveManager::coinAmmount, c.coins) << c.label;
        EXPECT_EQ(SaveManager::shield, 0) << c.label;
        EXPECT_EQ(SaveManager::skin2Unlocked, 0) << c.label;
        EXPECT_EQ(SaveManager::currentSkinID, 0) << c.label;
        EXPECT_FALSE(savedSinceMark()) << c.label;
        EXPECT_FALSE(missions->CompletionString().starts_with("1")) << c.label;
    }
}

TEST_F(ShopPanel, ABoughtShieldCompletesItsMissionAnnouncedInTheFirstPlaceForTwoSeconds) {
    openWith(1000);
    tap("Arrow");
    tap("MissionButton");
    EXPECT_EQ(rows("PanelRow"),
              (std::vector<std::string>{"Buy a shield", "Buy extra speed", "Buy a sonic blast"}));
    tap("MissionButton");
    openShop();
    tap("BuyShield");
    EXPECT_EQ(notifications(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(childText("Notification1", "Text"), "Buy a shield");
    // Outside a run the slot is refilled at once with the next mission of the pool.
    tap("CloseShop");
    tap("MissionButton");
    EXPECT_EQ(rows("PanelRow"),
              (std::vector<std::string>{"Buy a revive", "Buy extra speed", "Buy a sonic blast"}));
    // 1.8 s falls short of the two seconds and 0.25 s more makes 2.05 s, just past them.
    stepSeconds(1.8f);
    EXPECT_TRUE(flag("Notification1", "Pos1"));
    stepSeconds(0.25f);
    EXPECT_EQ(notifications(), (std::vector<bool>{false, false, false}));
    // The manager's own record of places in use has to clear along with the flags on screen.
    EXPECT_EQ(gui->UsedMissionNotifications(), (std::array<bool, 3>{false, false, false}));
}

TEST_F(ShopPanel, AFourthCompletionWhileThreeAreShowingIsNotAnnounced) {
    openWith(1000);
    openShop();
    tap("BuyShield");
    tap("BuySpeed");
    tap("BuySonic");
    tap("BuyRevive");  // the refill brought this shop mission in after the first purchase
    // The fourth mission still counts as completed; only its announcement is dropped.
    EXPECT_EQ(missions->CompletionString().substr(0, 4), "1111");
    EXPECT_EQ(notifications(), (std::vector<bool>{true, true, true}));
    // The first three texts are unchanged, so the fourth completion took over no place that was
    // showing.
    EXPECT_EQ(childText("Notification1", "Text"), "Buy a shield");
    EXPECT_EQ(childText("Notification2", "Text"), "Buy extra speed");
    EXPECT_EQ(childText("Notification3", "Text"), "Buy a sonic blast");
    // Once the three are gone nothing follows, so the fourth was not queued for later either.
    stepSeconds(2.05f);
    EXPECT_EQ(notifications(), (std::vector<bool>{false, false, false}));
}

TEST_F(ShopPanel, ASkinIsBoughtOnceThenSelectedForFree) {
    openWith(1500);
    openShop();
    ASSERT_EQ(priceOf("Submarine2").text, "1000");
    tap("Submarine2");
    EXPECT_EQ(SaveManager::coinAmmount, 500);
    EXPECT_EQ(SaveManager::skin2Unlocked, 1);
    EXPECT_EQ(SaveManager::currentSkinID, 1);
    EXPECT_EQ(store().getInt("Skin ID"), 1);
    // The player holds its own copy of the skin number, which must follow the saved one.
    EXPECT_EQ(player->currentSkinID, 1);
    EXPECT_EQ(skinButtons(), (std::vector<std::string>{kOwned, kInUse, kLocked}));

    // Marked only now, because the purchase above saved and would have written the mark.
    markUnsaved();
    tap("Submarine2");  // owned and in use: nothing happens
    EXPECT_FALSE(savedSinceMark());
    EXPECT_EQ(SaveManager::coinAmmount, 500);

    tap("Submarine1");
    EXPECT_EQ(SaveManager::currentSkinID, 0);
    EXPECT_EQ(player->currentSkinID, 0);
    EXPECT_EQ(skinButtons(), (std::vector<std::string>{kInUse, kOwned, kLocked}));
    tap("Submarine2");
    // Still 500: the 1000 was paid once, and coming back to an owned skin costs nothing.
    EXPECT_EQ(SaveManager::coinAmmount, 500);
    EXPECT_EQ(SaveManager::currentSkinID, 1);
    EXPECT_EQ(store().getInt("Skin ID"), 1);

    // Skin 3 costs more than is left.
    tap("Submarine3");
    EXPECT_EQ(SaveManager::skin3Unlocked, 0);
    EXPECT_EQ(SaveManager::currentSkinID, 1);
}

// A locked skin's button is repainted only while skin 0 is in use: skin 0 with states 1 and 0
// shows the third as locked, while skin 1 with the same states leaves its mark. An unlock state of
// 7 leaves that button alone, and skin 5 leaves all three.
TEST_F(ShopPanel, TheSkinButtonsFollowTheSkinInUseAndLeaveUnknownStatesAlone) {
    struct Case {
        int skin;
        int skin2;
        int skin3;
        std::vector<std::string> buttons;
    };
    const std::string kMark = "as-it-was";
    for (const Case& c :
         {Case{0, 1, 0, {kInUse, kOwned, kLocked}}, Case{1, 1, 0, {kOwned, kInUse, kMark}},
          Case{1, 1, 1, {kOwned, kInUse, kOwned}}, Case{2, 0, 1, {kOwned, kMark, kInUse}},
          Case{2, 1, 1, {kOwned, kOwned, kInUse}}, Case{0, 7, 7, {kInUse, kMark, kMark}},
          Case{5, 1, 1, {kMark, kMark, kMark}}}) {
        // Written before openWith, which sets only coins, stocks and the audio setting, so these
        // values survive until the scene loads them.
        store().setInt("Skin ID", c.skin);
        store().setInt("Skin 2 Unlocked", c.skin2);
        store().setInt("Skin 3 Unlocked", c.skin3);
        openWith(0);
        for (const char* b : {"Submarine1", "Submarine2", "Submarine3"}) {
            // Marked after the load and before the shop opens, so a button that opening does not
            // repaint still shows the mark.
            get<Image>(b).sprite = kMark;
        }
        openShop();
        EXPECT_EQ(skinButtons(), c.buttons) << c.skin << " " << c.skin2 << " " << c.skin3;
    }
}

TEST_F(ShopPanel, OpeningTheShopAfterARunShowsTheCoinsTheFinishMenuCredited) {
    openWith(50);
    openShop();
    tap("CloseShop");
    dive();
    // Without gravity the vehicle stays where the coins are laid; crash turns gravity on again.
    hover();
    touch("Coin", "Coin", 12);
    const double diedAt = crash();
    stepTo(diedAt + 2.6);
    ASSERT_TRUE(visible("FinishMenu"));
    tap("FinishRetry");
    stepSeconds(1.1f);
    tap("ShopButton");
    // The 50 saved coins and the 12 picked up in the run.
    EXPECT_EQ(text("ShopCoins"), "62");
}

}  // namespace
}  // namespace dd
