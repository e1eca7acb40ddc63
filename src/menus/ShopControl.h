// The shop scene's controller: power-up stock, magnet upgrades and the two skin families bought
// with saved coins at the prices on their labels, the display of all of it, and leaving the shop.
#pragma once

#include <array>
#include <string>

#include "platform/scene/Component.h"

namespace dd {

class Image;
class Text;

class ShopControl : public Component {
    DD_COMPONENT(ShopControl)
  public:
    // Set in the scene, in this order.
    Text* coinAmmount = nullptr;
    // Owned counts: extra speed, shield, sonic blast, revive, magnet.
    std::array<Text*, 5> ShopOwnedItems{};
    // 0 to 2: submarine skins 1 to 3; 3 to 6: hoverboard skins 1 to 4.
    std::array<Image*, 7> shopSubmarineButtons{};
    // 0: the skin in use, 1: owned and not in use, 2: locked (for sale).
    std::array<std::string, 3> ShopSkinButtonSprites{};
    Object* Hoverboard01 = nullptr;
    Object* Hoverboard02 = nullptr;
    Object* Hoverboard03 = nullptr;
    Object* Hoverboard04 = nullptr;
    Object* Character01 = nullptr;
    Object* Character02 = nullptr;
    Object* Character03 = nullptr;

    void onStart() override;

    // Each buy operation gets the price label beside its button.
    void BuySpeed(Text* price);
    void BuyShield(Text* price);
    void BuySonicBlast(Text* price);
    void BuyRevive(Text* price);
    void BuyMagnet(Text* price);
    void BuySubmarine1();
    void BuySubmarine2(Text* price);
    void BuySubmarine3(Text* price);
    void BuyHoverboard01();
    void BuyHoverboard02(Text* price);
    void BuyHoverboard03(Text* price);
    void BuyHoverboard04(Text* price);
    void LoadLevel(const std::string& name);
    void UpdateShopDisplay();
    void UpdateCoins();
    void AddCoins(int amount);
    void ShowBanner();
    void VidraAdsButton();
    void MoreGame() {}
    void RateGame() {}

    void describe(Describer& d) override;

  private:
    void BuyStock(Text* price, int& stock, const char* item);
    // Buy once, then select: skin `id` of a family whose current skin is `current`.
    void BuySkin(Text* price, int& unlocked, int& current, int id, const char* family);
    void SelectFirstSkin(int& current);
    void ShowSubmarines();
    void ShowHoverboards();
    void SetButton(std::size_t button, std::size_t sprite);
    // S1 for an owned flag (1), S2 for a locked one (0); any other flag leaves the button as it is.
    void SetButtonByFlag(std::size_t button, int flag);
    static Sequence LeaveSequence(ShopControl* self, std::string name);
};

}  // namespace dd
