// The shop scene loaded by name from its stand-in file: purchases paid at the labels' prices,
// refusals that change nothing, the skin tables of the display, and leaving the shop.
#include "menus/ShopControl.h"

#include <gtest/gtest.h>

#include <limits>

#include "ads/VidraAdScript.h"
#include "menus/CheckHoverboard.h"
#include "menus/ChosePlayer.h"
#include "menus/MenuScenes.h"
#include "save/SaveManager.h"

namespace dd {
namespace {

using menutest::MenuScenes;
// The two ends of int, used where one further addition or subtraction would leave the 32-bit
// range.
constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

// Fixture for the shop tests. A test first writes its saved values to the store, because opening
// the scene loads them into the static fields of SaveManager. It then presses buttons and compares
// three places: the fields in memory, the values in the store, and the texts and sprites of the
// scene.
class Shop : public MenuScenes {
  public:
    // Opens the shop on a save holding these coins (and whatever else the test stored).
    void openWith(int coins) {
        // Written before the scene opens, since the shop takes its total from the store while
        // loading.
        store().setInt("Coin ammount", coins);
        open("Shop");
    }
    // The price label a buy button hands to its operation.
    Text& priceOf(const std::string& button) {
        // The label is reached through the button's own bound argument, so a test that changes the
        // text changes the very object the purchase will read. The target can be null or carry no
        // Text; either case ends in an exception naming the button instead of a null dereference.
        Object* label = get<Button>(button).boundArgument().target;
        if (label == nullptr || label->get<Text>() == nullptr) {
            throw std::runtime_error(button + " has no price label");
        }
        return *label->get<Text>();
    }
    ShopControl& shop() { return find<ShopControl>(); }
    // A change in memory that only a save writes: tells a purchase that saved from one that did
    // not (every save writes all general values).
    void markUnsaved() { SaveManager::bestDistance = 4242; }
    // The store keeps 4242 once a save has written it, so the answer stays true until a save
    // writes another distance.
    bool savedSinceMark() { return store().getInt("Best Distance") == 4242; }
    // Sprites in a fixed order, submarines 1 to 3 and then hoverboards 1 to 4. The expected lists
    // in the tests are matched by position and must follow the same order.
    std::vector<std::string> skinButtons() {
        std::vector<std::string> out;
        for (const char* b : {"sub1", "sub2", "sub3", "hov1", "hov2", "hov3", "hov4"}) {
            out.push_back(sprite(b));
        }
        return out;
    }
    std::vector<bool> previews(std::initializer_list<const char*> names) {
        std::vector<bool> out;
        for (const char* n : names) {
            out.push_back(shown(n));
        }
        return out;
    }
    // The position is the skin ID, which counts from 0: ID 1 shows Character02, the second entry.
    std::vector<bool> characters() {
        return previews({"Character01", "Character02", "Character03"});
    }
    std::vector<bool> hoverboards() {
        return previews({"Hoverboard01", "Hoverboard02", "Hoverboard03", "Hoverboard04"});
    }
};

// The three sprites a skin button can be given: the selected skin, one that is unlocked but not
// selected, and one still to be bought.
const std::string kInUse = "skin-in-use";
const std::string kOwned = "skin-owned";
const std::string kLocked = "skin-locked";

TEST_F(Shop, OpeningLoadsTheSavedDataAndShowsIt) {
    // The stored stock counts all differ, so a label wired to the wrong counter would show the
    // wrong number. Speed and sonic are left out of the store and must read as 0.
    store().setInt("Coin ammount", 1234);
    store().setInt("Shield", 3);
    store().setInt("Revive", 2);
    store().setInt("Magnet", 4);
    store().setInt("Skin ID", 1);
    store().setInt("Skin 2 Unlocked", 1);
    store().setInt("Skin Hoverboard ID", 2);
    store().setInt("Skin Hoverboard 3 Unlocked", 1);
    open("Shop");
    ASSERT_EQ(scene(), "Shop");
    EXPECT_EQ(text("coins"), "1234");
    EXPECT_EQ(text("ownedSpeed"), "0");
    EXPECT_EQ(text("ownedShield"), "3");
    EXPECT_EQ(text("ownedSonic"), "0");
    EXPECT_EQ(text("ownedRevive"), "2");
    EXPECT_EQ(text("ownedMagnet"), "4");
    // IDs count from 0 while the button names count from 1, so skin ID 1 puts sub2 in use and
    // hoverboard ID 2 puts hov3 in use. The first skin of each family counts as owned without a
    // stored flag.
    EXPECT_EQ(skinButtons(), (std::vector<std::string>{kOwned, kInUse, kLocked, kOwned, kLocked,
                                                       kInUse, kLocked}));
    EXPECT_EQ(characters(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(hoverboards(), (std::vector<bool>{false, false, true, false}));
}

TEST_F(Shop, StockPurchasesPayTheLabelsPriceAndSaveAtOnce) {
    // One stock item: its button, the static counter it raises, the key that counter is saved
    // under, the label showing it, and the price expected on the button.
    struct Case {
        const char* button;
        int* stock;
        const char* key;
        const char* label;
        int price;
    };
    const Case cases[] = {
        {"speed", &SaveManager::extraSpeed, "Extra Speed", "ownedSpeed", 100},
        {"shield", &SaveManager::shield, "Shield", "ownedShield", 150},
        {"sonic", &SaveManager::sonicWave, "Sonic Wave", "ownedSonic", 200},
        {"revive", &SaveManager::revive, "Revive", "ownedRevive", 250},
    };
    for (const Case& c : cases) {
        // Coins exactly equal to the price leave 0.
        openWith(c.price);
        // Marked only after the scene is open, so a save found later comes from the press.
        markUnsaved();
        press(c.button);
        EXPECT_EQ(SaveManager::coinAmmount, 0) << c.button;
        EXPECT_EQ(*c.stock, 1) << c.button;
        EXPECT_EQ(store().getInt(c.key), 1) << c.button;
        EXPECT_EQ(store().getInt("Coin ammount"), 0) << c.button;
        EXPECT_TRUE(savedSinceMark()) << c.button;
        EXPECT_EQ(text(c.label), "1") << c.button;
        EXPECT_EQ(text("coins"), "0") << c.button;

        // No coins left: refused, nothing saved.
        markUnsaved();
        // The purchase above already stored 4242, so marking again would look like a save straight
        // away. Saving a 0 first clears the stored value; after the next mark the 4242 exists in
        // memory only.
        SaveManager::bestDistance = 0;
        SaveManager::SaveData();
        markUnsaved();
        press(c.button);
        EXPECT_EQ(*c.stock, 1) << c.button;
        EXPECT_FALSE(savedSinceMark()) << c.button;
        *c.stock = 0;
        // Static fields outlive the row. Without this the marker would still be in memory when the
        // next row starts.
        SaveManager::bestDistance = 0;
    }
}

// The label is read when the purchase is paid; a label that is no price refuses the purchase
// before anything changes (a negative price would otherwise pass the affordability test and pay
// the player).
TEST_F(Shop, APriceLabelThatIsNoPriceRefusesThePurchase) {
    // The labels fail in different ways: negative numbers, no digits at all, and 2147483648, which
    // is one above the largest int. "12.5" and "1e2" start with digits, so a reader that stopped
    // at the first odd character would take 12 or 1, and the 50 coins could pay either.
    for (const char* label : {"-100", "-2147483648", "abc", "", "12.5", "2147483648", "1e2"}) {
        openWith(50);
        priceOf("speed").text = label;
        priceOf("sub2").text = label;
        priceOf("magnet").text = label;
        markUnsaved();
        // One button of each purchase path is tried: a stock item, a skin and the magnet upgrade.
        press("speed");
        press("sub2");
        press("magnet");
        EXPECT_EQ(SaveManager::coinAmmount, 50) << label;
        EXPECT_EQ(SaveManager::extraSpeed, 0) << label;
        EXPECT_EQ(SaveManager::skin2Unlocked, 0) << label;
        EXPECT_EQ(SaveManager::currentSkinID, 0) << label;
        EXPECT_EQ(SaveManager::magnet, 0) << label;
        // The magnet purchase also keeps a count under this separate key. Its absence shows that
        // the refusal comes before that write as well.
        EXPECT_FALSE(store().has("MagnetCount")) << label;
        EXPECT_FALSE(savedSinceMark()) << label;
        EXPECT_EQ(text("coins"), "50") << label;
    }
}

TEST_F(Shop, TheAffordabilityTestCannotOverflow) {
    // A damaged save with the smallest total: coins minus the price wraps to a large positive
    // number in 32-bit arithmetic, which must not pass as affordable.
    openWith(kMin);
    // The price is 100, so the wrapped difference would be 2147483548.
    press("speed");
    EXPECT_EQ(SaveManager::coinAmmount, kMin);
    EXPECT_EQ(SaveManager::extraSpeed, 0);
    // The largest total buys and is lowered by exactly the price.
    openWith(kMax);
    press("speed");
    EXPECT_EQ(SaveManager::coinAmmount, kMax - 100);
    EXPECT_EQ(SaveManager::extraSpeed, 1);
}

TEST_F(Shop, AFullStockIsNotBoughtAgain) {
    // One more item would overflow the counter. The 1000 coins easily cover the price of 100, so
    // only the full stock can be the reason for the refusal, and it must come before any coins are
    // taken.
    store().setInt("Extra Speed", kMax);
    openWith(1000);
    markUnsaved();
    press("speed");
    EXPECT_EQ(SaveManager::extraSpeed, kMax);
    EXPECT_EQ(SaveManager::coinAmmount, 1000);
    EXPECT_FALSE(savedSinceMark());
}

TEST_F(Shop, MagnetUpgradesStopAtLevelFive) {
    // The level and the purchase count are separate keys, and an upgrade raises both. They start
    // level here at 4, one below the limit.
    store().setInt("Magnet", 4);
    store().setInt("MagnetCount", 4);
    openWith(1000);
    press("magnet");
    EXPECT_EQ(SaveManager::magnet, 5);
    EXPECT_EQ(store().getInt("Magnet"), 5);
    EXPECT_EQ(store().getInt("MagnetCount"), 5);
    // One upgrade costs 300, so 1000 becomes 700.
    EXPECT_EQ(SaveManager::coinAmmount, 700);
    EXPECT_EQ(text("ownedMagnet"), "5");
    markUnsaved();
    // The 700 coins left would pay for another upgrade, so it is the level limit that refuses this
    // one.
    press("magnet");
    EXPECT_EQ(SaveManager::magnet, 5);
    EXPECT_EQ(store().getInt("MagnetCount"), 5);
    EXPECT_EQ(SaveManager::coinAmmount, 700);
    EXPECT_FALSE(savedSinceMark());

    // From none: five upgrades, the sixth refused; "MagnetCount" absent counts as 0.
    resetSavedData();
    store().setInt("Magnet", 0);
    store().setInt("MagnetCount", 0);
    // Enough for all six presses, which would cost 1800. The sixth can therefore fail only on the
    // limit, and five paid upgrades leave 8500.
    openWith(10000);
    for (int i = 0; i < 6; ++i) {
        press("magnet");
    }
    EXPECT_EQ(SaveManager::magnet, 5);
    EXPECT_EQ(store().getInt("MagnetCount"), 5);
    EXPECT_EQ(SaveManager::coinAmmount, 10000 - 5 * 300);
}

TEST_F(Shop, ALockedSkinThatCannotBePaidChangesNothing) {
    openWith(999);  // submarine 2 costs 1000
    markUnsaved();
    // Taken from the open scene rather than written out, so the comparison shows that the refused
    // press altered no button.
    auto before = skinButtons();
    press("sub2");
    EXPECT_EQ(SaveManager::currentSkinID, 0);
    EXPECT_EQ(SaveManager::skin2Unlocked, 0);
    EXPECT_EQ(SaveManager::coinAmmount, 999);
    EXPECT_FALSE(savedSinceMark());
    EXPECT_EQ(skinButtons(), before);
    EXPECT_EQ(characters(), (std::vector<bool>{true, false, false}));
}

TEST_F(Shop, AnOwnedSelectedSkinSavesNothingButTheFirstSkinAlwaysSaves) {
    store().setInt("Skin ID", 1);
    store().setInt("Skin 2 Unlocked", 1);
    store().setInt("Skin Hoverboard ID", 3);
    store().setInt("Skin Hoverboard 4 Unlocked", 1);
    openWith(5000);
    markUnsaved();
    get<Image>("sub3").sprite = "touched";  // a refresh would put it back
    press("sub2");
    press("hov4");
    EXPECT_FALSE(savedSinceMark());
    EXPECT_EQ(sprite("sub3"), "touched");
    EXPECT_EQ(SaveManager::coinAmmount, 5000);

    // An owned skin not in use is selected for free.
    press("sub1");
    // The marker set before the two ignored presses was still only in memory, so this press is the
    // one that stored it.
    EXPECT_TRUE(savedSinceMark());
    EXPECT_EQ(SaveManager::currentSkinID, 0);
    // The unlock flag decides, not the coins: 5000 would cover the price of 1000, yet the total
    // stays as it is.
    press("sub2");
    EXPECT_EQ(SaveManager::currentSkinID, 1);
    EXPECT_EQ(SaveManager::coinAmmount, 5000);

    // The first skin of a family saves and refreshes even when it is already in use.
    press("sub1");
    markUnsaved();
    // With the first submarine in use, the display sets sub3 from its flag. The flag is 0, so a
    // refresh replaces this made-up name with the locked sprite.
    get<Image>("sub3").sprite = "touched";
    press("sub1");
    EXPECT_TRUE(savedSinceMark());
    EXPECT_EQ(sprite("sub3"), kLocked);
    press("hov1");
    markUnsaved();
    press("hov1");
    EXPECT_TRUE(savedSinceMark());
    EXPECT_EQ(SaveManager::currentSkinHoverboardID, 0);
}

TEST_F(Shop, BuyingSubmarineThreeWhileTwoIsLocked) {
    openWith(2000);
    // Set by hand because the display leaves sub2 alone when submarine 3 is in use and submarine 2
    // has no unlock flag. The sprite found afterwards must be this one.
    get<Image>("sub2").sprite = kLocked;
    press("sub3");
    EXPECT_EQ(SaveManager::currentSkinID, 2);
    EXPECT_EQ(SaveManager::skin3Unlocked, 1);
    EXPECT_EQ(SaveManager::skin2Unlocked, 0);
    EXPECT_EQ(SaveManager::coinAmmount, 0);
    EXPECT_EQ(store().getInt("Skin ID"), 2);
    EXPECT_EQ(store().getInt("Skin 3 Unlocked"), 1);
    EXPECT_EQ(sprite("sub1"), kOwned);
    EXPECT_EQ(sprite("sub2"), kLocked);  // kept as it was, not set
    EXPECT_EQ(sprite("sub3"), kInUse);
    EXPECT_EQ(characters(), (std::vector<bool>{false, false, true}));
}

// The display tables, row by row: what each button shows for a current skin and the flags.
TEST_F(Shop, SkinButtonsAndPreviewsFollowTheCurrentSkinAndTheFlags) {
    // Differs from the three real sprite names, so a button the display does not write can be told
    // from one it sets.
    const std::string keep = "as-before";
    // The first seven fields go into SaveManager: the current submarine and its two flags, then
    // the current hoverboard and its three flags. The lists are what the scene must show
    // afterwards.
    struct Case {
        int sub;
        int skin2;
        int skin3;
        int hov;
        int hov2;
        int hov3;
        int hov4;
        std::vector<std::string> buttons;
        std::vector<bool> characters;
        std::vector<bool> hoverboards;
    };
    // A current ID in range marks its button in use whatever its flag says, as hoverboard 2 with
    // flag 0 shows in the second row. For other skins 1 gives owned, while values such as 7 or 3
    // leave the button as it was. A 0 usually gives locked, but sub3 is left alone while submarine
    // 2 is current, and sub2 while submarine 3 is. IDs out of range, such as 3, 4 or -1, leave
    // that family's buttons and previews untouched.
    const std::vector<Case> cases = {
        {0,
         1,
         0,
         0,
         1,
         0,
         1,
         {kInUse, kOwned, kLocked, kInUse, kOwned, kLocked, kOwned},
         {true, false, false},
         {true, false, false, false}},
        {0,
         7,
         1,
         1,
         0,
         1,
         0,
         {kInUse, keep, kOwned, kOwned, kInUse, kOwned, kLocked},
         {true, false, false},
         {false, true, false, false}},
        {1,
         1,
         0,
         2,
         1,
         1,
         3,
         {kOwned, kInUse, keep, kOwned, kOwned, kInUse, keep},
         {false, true, false},
         {false, false, true, false}},
        {1,
         1,
         1,
         3,
         0,
         0,
         1,
         {kOwned, kInUse, kOwned, kOwned, kLocked, kLocked, kInUse},
         {false, true, false},
         {false, false, false, true}},
        {2,
         0,
         1,
         0,
         0,
         0,
         0,
         {kOwned, keep, kInUse, kInUse, kLocked, kLocked, kLocked},
         {false, false, true},
         {true, false, false, false}},
        {2,
         1,
         1,
         4,
         1,
         1,
         1,
         {kOwned, kOwned, kInUse, keep, keep, keep, keep},
         {false, false, true},
         {true, true, false, true}},
        {3,
         1,
         1,
         -1,
         1,
         1,
         1,
         {keep, keep, keep, keep, keep, keep, keep},
         {true, true, false},
         {true, true, false, true}},
        {-7,
         0,
         0,
         0,
         0,
         0,
         0,
         {keep, keep, keep, kInUse, kLocked, kLocked, kLocked},
         {true, true, false},
         {true, false, false, false}},
    };
    // One open scene serves all rows. The fields are set directly and the display is called by
    // hand, so no purchase or reload takes part.
    openWith(0);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        for (const char* b : {"sub1", "sub2", "sub3", "hov1", "hov2", "hov3", "hov4"}) {
            get<Image>(b).sprite = keep;
        }
        // Previews left in a pattern no row produces, so "unchanged" is visible.
        for (const char* p : {"Character01", "Character02"}) {
            obj(p).setActive(true);
        }
        obj("Character03").setActive(false);
        for (const char* p : {"Hoverboard01", "Hoverboard02", "Hoverboard04"}) {
            obj(p).setActive(true);
        }
        obj("Hoverboard03").setActive(false);
        SaveManager::currentSkinID = c.sub;
        SaveManager::skin2Unlocked = c.skin2;
        SaveManager::skin3Unlocked = c.skin3;
        SaveManager::currentSkinHoverboardID = c.hov;
        SaveManager::skinHoverboard2Unlocked = c.hov2;
        SaveManager::skinHoverboard3Unlocked = c.hov3;
        SaveManager::skinHoverboard4Unlocked = c.hov4;
        shop().UpdateShopDisplay();
        EXPECT_EQ(skinButtons(), c.buttons) << "row " << i;
        EXPECT_EQ(characters(), c.characters) << "row " << i;
        EXPECT_EQ(hoverboards(), c.hoverboards) << "row " << i;
    }
}

TEST_F(Shop, AddCoinsChangesTheStoredTotalThenReloads) {
    openWith(100);
    SaveManager::coinAmmount = 5;  // unsaved: replaced by the reload
    shop().AddCoins(40);
    // The sum starts from the stored 100 and not from the 5 in memory, which would have given 45.
    EXPECT_EQ(store().getInt("Coin ammount"), 140);
    EXPECT_EQ(SaveManager::coinAmmount, 140);
    EXPECT_EQ(text("coins"), "140");

    // The total stops at the 32-bit limits instead of wrapping.
    store().setInt("Coin ammount", kMax - 5);
    // The true sum would lie 5 above the largest int, and the later call with -10 would end 5
    // below the smallest.
    shop().AddCoins(10);
    EXPECT_EQ(store().getInt("Coin ammount"), kMax);
    EXPECT_EQ(text("coins"), std::to_string(kMax));
    store().setInt("Coin ammount", kMin + 5);
    shop().AddCoins(-10);
    EXPECT_EQ(store().getInt("Coin ammount"), kMin);
}

TEST_F(Shop, OpeningAndLeavingEachRequestAnInterstitialBeforeAnythingWaits) {
    // The advertising controller comes from the menu, as in the game.
    open("Menu");
    // The controller made with the menu is still there after the change to the shop; a shop opened
    // directly has none.
    ASSERT_NE(VidraAdScript::Instance(), nullptr);
    press("shopButton");
    stepSeconds(1.1f);
    step();
    ASSERT_EQ(scene(), "Shop");
    // The counter runs on through the whole test: 1 for opening the shop, 2 once leaving is
    // tapped.
    EXPECT_EQ(videoKit.interstitials, 1);
    tap("leave");
    EXPECT_EQ(videoKit.interstitials, 2);
    // The advert is counted at the tap, while the scene changes later: still the shop after 0.95
    // seconds, the menu after 1.05.
    stepSeconds(0.95f);
    EXPECT_EQ(scene(), "Shop");
    stepSeconds(0.1f);
    EXPECT_EQ(scene(), "Menu");
    EXPECT_EQ(videoKit.interstitials, 2);

    // The back key goes home with no advert.
    press("shopButton");
    stepSeconds(1.1f);
    step();
    ASSERT_EQ(scene(), "Shop");
    releaseBack();
    // A single step is enough here, because the back key skips the wait of the leave button.
    step();
    EXPECT_EQ(scene(), "Menu");
    // The third request belongs to the second opening of the shop; the back key added none.
    EXPECT_EQ(videoKit.interstitials, 3);
}

TEST_F(Shop, WithoutAnAdvertisingControllerTheShopOpensAndLeavesAsUsual) {
    open("Shop");
    // Opening the shop without passing through the menu leaves no controller, so neither the
    // opening nor the leaving may depend on one.
    ASSERT_EQ(VidraAdScript::Instance(), nullptr);
    EXPECT_EQ(text("coins"), "0");
    tap("leave");
    stepSeconds(1.05f);
    EXPECT_EQ(scene(), "Menu");
    EXPECT_EQ(videoKit.interstitials, 0);
}

TEST_F(Shop, TheCharacterChoiceKeepsItsOwnKey) {
    store().setInt("ID", 2);
    open("Shop");
    ChosePlayer& chooser = find<ChosePlayer>();
    // The chooser reads the key "ID", which is separate from the "Skin ID" of the shop's
    // submarines.
    EXPECT_EQ(chooser.currentSkin(), 2);
    // Read at start, previews left alone.
    EXPECT_EQ(previews({"Player01", "Player02", "Player03"}),
              (std::vector<bool>{true, true, true}));

    tap("choose2");
    EXPECT_EQ(chooser.currentSkin(), 1);
    EXPECT_EQ(store().getInt("ID"), 1);
    EXPECT_EQ(previews({"Player01", "Player02", "Player03"}),
              (std::vector<bool>{false, true, false}));
    // Choosing a character must not write into the shop's selection.
    EXPECT_EQ(store().getInt("Skin ID"), 0);

    // 3 lies past the last of the three players. The chooser takes it as its current value but
    // neither stores it nor changes the previews, so the earlier choice of 1 remains in both.
    chooser.ChangeSkin(3);
    EXPECT_EQ(chooser.currentSkin(), 3);
    EXPECT_EQ(store().getInt("ID"), 1);
    EXPECT_EQ(previews({"Player01", "Player02", "Player03"}),
              (std::vector<bool>{false, true, false}));
}

TEST_F(Shop, TheHoverboardDisplayShowsTheSavedSkin) {
    struct Case {
        int saved;
        std::vector<bool> models;
    };
    // IDs 0 to 3 leave exactly one model shown. With 4 or -1 no model is picked and all four stay
    // visible.
    const Case cases[] = {
        {0, {true, false, false, false}}, {2, {false, false, true, false}},
        {3, {false, false, false, true}}, {4, {true, true, true, true}},
        {-1, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        // The skin is read while the scene loads, so each row needs a fresh opening.
        store().setInt("Skin Hoverboard ID", c.saved);
        open("Shop");
        // This is a static field of CheckHoverboard itself, apart from the one SaveManager holds.
        // It takes the saved number even when that is out of range.
        EXPECT_EQ(CheckHoverboard::currentSkinHoverboardID, c.saved);
        EXPECT_EQ(previews({"board1", "board2", "board3", "board4"}), c.models) << c.saved;
    }
}

}  // namespace
}  // namespace dd
