// The shop scene: each purchase reads its price from the label when it is paid, changes the saved
// data, saves it at once and refreshes the display; a refused purchase changes nothing at all.
#include "menus/ShopControl.h"

#include <limits>

#include "ads/VidraAdScript.h"
#include "menus/Prefs.h"
#include "platform/Log.h"
#include "platform/files/Describe.h"
#include "platform/media/Widgets.h"
#include "platform/scene/World.h"
#include "save/Coins.h"
#include "save/Purchase.h"
#include "save/SaveManager.h"

namespace dd {

namespace {
// Sells power-ups, magnet levels and skins against the coin total, with the static fields of
// SaveManager as the shared state. A purchase asks priceToPay for the cost, takes it through
// addCoins, changes the owned item, then calls SaveData and UpdateShopDisplay, which redraws
// everything from those fields. BuyStock and BuySkin hold the common steps and the public buy
// methods pick the fields they work on. The fields must be loaded before the first display, which
// onStart sees to.
constexpr float kLeaveWait = 1.0f;
constexpr int kMagnetLevels = 5;
// Sprites of ShopSkinButtonSprites.
constexpr std::size_t kInUse = 0;
constexpr std::size_t kOwned = 1;
constexpr std::size_t kLocked = 2;
// Buttons of shopSubmarineButtons: the submarines first, then the hoverboards.
constexpr std::size_t kFirstHoverboardButton = 3;

// A label not set in the scene is skipped, so the rest of the display still updates.
void show(Text* label, int value) {
    if (label != nullptr) {
        label->text = std::to_string(value);
    }
}
}  // namespace

void ShopControl::onStart() {
    SaveManager::LoadData();
    UpdateShopDisplay();
    ShowBanner();
    Log::debug("Shop: opened with %d coins", SaveManager::coinAmmount);
}

// `stock` must refer to a field of SaveManager: the increment goes straight into it, and SaveData
// then stores it with the new coin total.
void ShopControl::BuyStock(Text* price, int& stock, const char* item) {
    std::optional<int> cost = priceToPay(price, SaveManager::coinAmmount);
    if (!cost) {
        return;
    }
    // Tested before the coins are taken: one more would overflow the int, and the player would
    // have paid for it.
    if (stock == std::numeric_limits<int>::max()) {
        Log::debug("Shop: %s stock is full", item);
        return;
    }
    SaveManager::coinAmmount = addCoins(SaveManager::coinAmmount, -*cost);
    stock += 1;
    SaveManager::SaveData();
    UpdateShopDisplay();
}

void ShopControl::BuySpeed(Text* price) {
    BuyStock(price, SaveManager::extraSpeed, "extra speed");
}

void ShopControl::BuyShield(Text* price) {
    BuyStock(price, SaveManager::shield, "shield");
}

void ShopControl::BuySonicBlast(Text* price) {
    BuyStock(price, SaveManager::sonicWave, "sonic blast");
}

void ShopControl::BuyRevive(Text* price) {
    BuyStock(price, SaveManager::revive, "revive");
}

void ShopControl::BuyMagnet(Text* price) {
    std::optional<int> cost = priceToPay(price, SaveManager::coinAmmount);
    // The magnet stops at level 5: at 4 the test 4 > 4 is false and the purchase goes through, at
    // 5 it is refused before coins or counter change.
    if (!cost || SaveManager::magnet > kMagnetLevels - 1) {
        return;
    }
    PreferenceStore& prefs = menus::prefs();
    int bought = prefs.getInt("MagnetCount", 0);
    // This count of purchases is kept in the preferences apart from the level itself, and stays at
    // the largest int instead of overflowing.
    prefs.setInt("MagnetCount", bought == std::numeric_limits<int>::max() ? bought : bought + 1);
    SaveManager::coinAmmount = addCoins(SaveManager::coinAmmount, -*cost);
    SaveManager::magnet += 1;
    SaveManager::SaveData();
    UpdateShopDisplay();
}

// Pays only while `unlocked` is 0, then falls through to the selection, so a new skin is in use at
// once. For submarine 2, the first tap pays and sets the flag and the current id to 1; a second
// tap returns early; a tap after switching to another submarine selects it again for free.
void ShopControl::BuySkin(Text* price, int& unlocked, int& current, int id, const char* family) {
    if (unlocked == 0) {
        std::optional<int> cost = priceToPay(price, SaveManager::coinAmmount);
        if (!cost) {
            return;
        }
        SaveManager::coinAmmount = addCoins(SaveManager::coinAmmount, -*cost);
        unlocked = 1;
        Log::debug("Shop: %s skin %d bought", family, id + 1);
    } else if (current == id) {
        return;  // owned and in use already: nothing to save
    }
    current = id;
    SaveManager::SaveData();
    UpdateShopDisplay();
}

// The first skin of a family has no flag and no price, so it is selected without a check.
void ShopControl::SelectFirstSkin(int& current) {
    current = 0;
    SaveManager::SaveData();
    UpdateShopDisplay();
}

void ShopControl::BuySubmarine1() {
    SelectFirstSkin(SaveManager::currentSkinID);
}

// Skin ids count from 0, so submarine 2 has id 1; the hoverboards follow the same rule.
void ShopControl::BuySubmarine2(Text* price) {
    BuySkin(price, SaveManager::skin2Unlocked, SaveManager::currentSkinID, 1, "submarine");
}

void ShopControl::BuySubmarine3(Text* price) {
    BuySkin(price, SaveManager::skin3Unlocked, SaveManager::currentSkinID, 2, "submarine");
}

void ShopControl::BuyHoverboard01() {
    SelectFirstSkin(SaveManager::currentSkinHoverboardID);
}

void ShopControl::BuyHoverboard02(Text* price) {
    BuySkin(price, SaveManager::skinHoverboard2Unlocked, SaveManager::currentSkinHoverboardID, 1,
            "hoverboard");
}

void ShopControl::BuyHoverboard03(Text* price) {
    BuySkin(price, SaveManager::skinHoverboard3Unlocked, SaveManager::currentSkinHoverboardID, 2,
            "hoverboard");
}

void ShopControl::BuyHoverboard04(Text* price) {
    BuySkin(price, SaveManager::skinHoverboard4Unlocked, SaveManager::currentSkinHoverboardID, 3,
            "hoverboard");
}

void ShopControl::LoadLevel(const std::string& name) {
    run(LeaveSequence(this, name), "LeaveSequence");
}

// A coroutine that goes on after LoadLevel has returned, so it takes the name by value: a
// reference to the caller's string could be gone when the wait ends.
Sequence ShopControl::LeaveSequence(ShopControl* self, std::string name) {
    self->ShowBanner();
    co_await seconds(kLeaveWait);
    self->world().loadScene(std::move(name));
}

// AddCoins relies on the reload here to bring the total it wrote to the preferences into
// SaveManager before the display is drawn.
void ShopControl::UpdateCoins() {
    SaveManager::LoadData();
    UpdateShopDisplay();
}

void ShopControl::AddCoins(int amount) {
    PreferenceStore& prefs = menus::prefs();
    // Reads and writes the stored total directly, not SaveManager's copy. The key must keep this
    // spelling: under another one the sum would start from the default 0 and miss the saved coins.
    prefs.setInt("Coin ammount", addCoins(prefs.getInt("Coin ammount", 0), amount));
    UpdateCoins();
}

// Without an advert instance this does nothing, and opening or leaving the shop goes on as usual.
void ShopControl::ShowBanner() {
    if (VidraAdScript* ads = VidraAdScript::Instance()) {
        ads->ShowInterstitial();
    }
}

void ShopControl::VidraAdsButton() {
    Log::debug("Shop: advert button pressed");
}

// The indexes are not checked here: callers must keep `button` within 0 to 6 and `sprite` within 0
// to 2. A button without an image is skipped.
void ShopControl::SetButton(std::size_t button, std::size_t sprite) {
    if (Image* image = shopSubmarineButtons[button]; image != nullptr) {
        image->sprite = ShopSkinButtonSprites[sprite];
    }
}

void ShopControl::SetButtonByFlag(std::size_t button, int flag) {
    if (flag == 1) {
        SetButton(button, kOwned);
    } else if (flag == 0) {
        SetButton(button, kLocked);
    }
}

void ShopControl::ShowSubmarines() {
    const std::array<Object*, 3> previews = {Character01, Character02, Character03};
    switch (SaveManager::currentSkinID) {
        case 0:
            SetButton(0, kInUse);
            SetButtonByFlag(1, SaveManager::skin2Unlocked);
            SetButtonByFlag(2, SaveManager::skin3Unlocked);
            break;
        case 1:
            SetButton(0, kOwned);
            SetButton(1, kInUse);
            // Only an owned skin 3 changes its button here; a locked one keeps its image.
            if (SaveManager::skin3Unlocked == 1) {
                SetButton(2, kOwned);
            }
            break;
        case 2:
            SetButton(0, kOwned);
            if (SaveManager::skin2Unlocked == 1) {
                SetButton(1, kOwned);
            }
            SetButton(2, kInUse);
            break;
        default:
            return;  // not a submarine skin: the buttons and previews stay as they are
    }
    // The switch has returned for ids outside 0 to 2, so the id can index the previews.
    menus::showOnly(previews, previews[static_cast<std::size_t>(SaveManager::currentSkinID)]);
}

void ShopControl::ShowHoverboards() {
    const std::array<Object*, 4> previews = {Hoverboard01, Hoverboard02, Hoverboard03,
                                             Hoverboard04};
    // The leading 1 only keeps the flags in step with the previews; the loop handles k == 0 before
    // it would read it.
    const std::array<int, 4> flags = {1, SaveManager::skinHoverboard2Unlocked,
                                      SaveManager::skinHoverboard3Unlocked,
                                      SaveManager::skinHoverboard4Unlocked};
    const int current = SaveManager::currentSkinHoverboardID;
    // Tested before the cast to size_t below, which would turn a negative id into a huge index.
    if (current < 0 || current >= static_cast<int>(previews.size())) {
        return;  // not a hoverboard skin: the buttons and previews stay as they are
    }
    for (std::size_t k = 0; k < previews.size(); ++k) {
        // The hoverboards follow the three submarine buttons: the second one, k = 1, has button 4.
        const std::size_t button = kFirstHoverboardButton + k;
        if (static_cast<int>(k) == current) {
            SetButton(button, kInUse);
        } else if (k == 0) {
            SetButton(button, kOwned);  // the first hoverboard is always owned
        } else {
            SetButtonByFlag(button, flags[k]);
        }
    }
    menus::showOnly(previews, previews[static_cast<std::size_t>(current)]);
}

// Reads only the values in memory; a change made in the preferences alone shows after UpdateCoins.
void ShopControl::UpdateShopDisplay() {
    show(coinAmmount, SaveManager::coinAmmount);
    // The order must match ShopOwnedItems, since each count is written to the label with the same
    // index.
    const std::array<int, 5> owned = {SaveManager::extraSpeed, SaveManager::shield,
                                      SaveManager::sonicWave, SaveManager::revive,
                                      SaveManager::magnet};
    for (std::size_t i = 0; i < owned.size(); ++i) {
        show(ShopOwnedItems[i], owned[i]);
    }
    ShowSubmarines();
    ShowHoverboards();
}

// The quoted names are separate from the C++ ones, so renaming a member does not change the name
// it is registered under.
void ShopControl::describe(Describer& d) {
    Component::describe(d);
    d.field("coinAmmount", coinAmmount);
    d.field("ShopOwnedItems", ShopOwnedItems);
    d.field("shopSubmarineButtons", shopSubmarineButtons);
    d.field("ShopSkinButtonSprites", ShopSkinButtonSprites);
    d.field("Hoverboard01", Hoverboard01);
    d.field("Hoverboard02", Hoverboard02);
    d.field("Hoverboard03", Hoverboard03);
    d.field("Hoverboard04", Hoverboard04);
    d.field("Character01", Character01);
    d.field("Character02", Character02);
    d.field("Character03", Character03);
    d.operation<&ShopControl::BuySpeed>("BuySpeed");
    d.operation<&ShopControl::BuyShield>("BuyShield");
    d.operation<&ShopControl::BuySonicBlast>("BuySonicBlast");
    d.operation<&ShopControl::BuyRevive>("BuyRevive");
    d.operation<&ShopControl::BuyMagnet>("BuyMagnet");
    d.operation<&ShopControl::BuySubmarine1>("BuySubmarine1");
    d.operation<&ShopControl::BuySubmarine2>("BuySubmarine2");
    d.operation<&ShopControl::BuySubmarine3>("BuySubmarine3");
    d.operation<&ShopControl::BuyHoverboard01>("BuyHoverboard01");
    d.operation<&ShopControl::BuyHoverboard02>("BuyHoverboard02");
    d.operation<&ShopControl::BuyHoverboard03>("BuyHoverboard03");
    d.operation<&ShopControl::BuyHoverboard04>("BuyHoverboard04");
    d.operation<&ShopControl::LoadLevel>("LoadLevel");
    d.operation<&ShopControl::UpdateShopDisplay>("UpdateShopDisplay");
    d.operation<&ShopControl::UpdateCoins>("UpdateCoins");
    d.operation<&ShopControl::AddCoins>("AddCoins");
    d.operation<&ShopControl::ShowBanner>("ShowBanner");
    d.operation<&ShopControl::VidraAdsButton>("VidraAdsButton");
    d.operation<&ShopControl::MoreGame>("MoreGame");
    d.operation<&ShopControl::RateGame>("RateGame");
}

}  // namespace dd
