// The in-run interface of a gameplay scene: the HUD, the top menu, pause, revive offer and finish
// screens, the power-up buttons, the in-run shop panel, the mission panel and its notifications.
//
// Every menu is shown and hidden through its animator's flags; a closed menu's object is made
// inactive by DisableMenu a fixed time after its flag is cleared, so its closing animation plays.
// Headless, those flags and the widgets' texts and sprites are the interface's whole state.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/sequence/Sequence.h"

namespace dd {

class Animator;
class Image;
class LevelManager;
class MissionManager;
class Node;
class Object;
class PlayerManager;
class PowerupManager;
class RunRecorder;
class Text;

class GUIManager : public Component {
    DD_COMPONENT(GUIManager)
  public:
    // Set in the scene, in this order.
    LevelManager* levelManager = nullptr;
    MissionManager* missionManager = nullptr;
    PlayerManager* playerManager = nullptr;
    PowerupManager* powerupManager = nullptr;
    Text* distanceText = nullptr;
    Text* coinText = nullptr;
    Text* finishDistanceText = nullptr;
    Text* finishCoinText = nullptr;
    // Beside the saved total of the finish menu (which is the total from before the run): the
    // run's coins and the new total once they are credited, "+7 = 10". May be absent.
    Text* finishRunCoinText = nullptr;
    // Keeps the record of play and the best distance; none in a scene without records.
    RunRecorder* runRecorder = nullptr;
    // The HUD and the power-up buttons, shown while a run is being played.
    Object* mainUI = nullptr;
    // The top menu's arrow: 0 closed, 1 open.
    std::array<std::string, 2> arrowSprites{};
    // The sound buttons: 0 sound on, 1 sound off.
    std::array<std::string, 2> audioSprites{};
    // The shop panel's skin buttons: 0 the skin in use, 1 owned, 2 locked (for sale).
    std::array<std::string, 3> ShopSkinButtonSprites{};
    Animator* overlayAnimator = nullptr;      // "Visible"
    Animator* topMenuAnimator = nullptr;      // "MoveDown" (opened), "Hide" (put away for a run)
    Animator* shopAnimator = nullptr;         // "ShowPanel"
    Animator* missionMenuAnimator = nullptr;  // "ShowMissions"
    Animator* pauseMenuAnimator = nullptr;    // "Visible"
    Animator* finishMenuAnimator = nullptr;   // "Visible"
    // 0 extra speed, 1 shield, 2 sonic blast, 3 revive; flag "Visible" each.
    std::array<Animator*, 4> powerupButtons{};
    // Notification places 1 to 3, each with a child text widget "Text"; flags "Pos1" to "Pos3".
    std::array<Animator*, 3> missionNotifications{};
    // Mission rows with the child texts "Mission Text" and "Status Text": 0 to 2 the mission
    // panel, 3 to 5 the pause menu, 6 to 8 the finish menu.
    std::array<Node*, 9> missionPanelElements{};
    Text* coinAmmount = nullptr;
    // Owned counts: extra speed, shield, sonic blast, revive.
    std::array<Text*, 4> ShopOwnedItems{};
    // Submarine skins 1 to 3.
    std::array<Image*, 3> shopSubmarineButtons{};
    std::vector<Image*> audioButtons;
    // While true the back key does not reach the pause menu.
    bool _checkPauseGame = false;
    // Where the back key leads while the game waits for a dive ("TAP TO DIVE"), as it leads back
    // from every other scene; a first back key closes an opened top menu (its arrow image is
    // `topMenuArrow`). Empty: the back key does nothing more there than the refused pause (the
    // quick game, whose own exit panel answers it).
    std::string waitingBackScene;
    Image* topMenuArrow = nullptr;

    void onAwake() override;
    void onStart() override;
    void onFrame() override;

    // The top menu and the start of a run.
    void ChangeTopMenuState(Image* arrowImage);
    void ChangeAudioState();
    void PlayTrigger(Image* arrowImage);
    void PauseButton();
    void QuitToMain(const std::string& name);
    void Retry();

    // Called by the run. Virtual so that the run's tests can override them to watch the calls.
    virtual void UpdateDistance(int newDist);
    virtual void UpdateCoins(int newCoins);
    virtual void ShowPowerup(const std::string& name);
    virtual void ShowCrashScreen(int distance);
    // A mission was completed: its description is announced in a notification.
    virtual void ShowMissionComplete(const std::string& text);
    // True from the start of a run until the run is left through Retry.
    virtual bool InPlayMode() const;

    // The power-up and revive buttons.
    void HidePowerup(Animator* anim);
    void RevivePlayer();

    // The in-run shop panel.
    void ToggleShopMenu();
    void BuySpeed(Text* priceTag);
    void BuyShield(Text* priceTag);
    void BuySonicBlast(Text* priceTag);
    void BuyRevive(Text* priceTag);
    void BuySubmarine1();
    void BuySubmarine2(Text* priceTag);
    void BuySubmarine3(Text* priceTag);

    // The mission panel of the top menu.
    void ToggleMissionMenu();

    void ShowBanner();

    // The window lost the focus: a run being played pauses the way the pause button pauses it.
    // Nothing happens outside a run, while paused, or once the finish menu is up.
    void onFocusLost();

    // The zero-padded digits the HUD shows: 7 with 4 digits is "0007", -5 is "00-5".
    static std::string AddDigitDisplay(int number, int digits);
    // The same digits written into `out`, reusing its storage.
    static void AddDigitDisplay(int number, int digits, std::string& out);

    void describe(Describer& d) override;

    // Read access for tests and tools.
    int CollectedCoins() const { return collectedCoins; }
    int DistanceTraveled() const { return distanceTraveled; }
    const std::array<bool, 3>& UsedMissionNotifications() const { return usedMissionNotifications; }

  private:
    void ShowFinishMenu();
    void UpdateAudioButtons();
    void UpdateShopDisplay();
    void FillMissionRows(std::size_t first);
    // Shows buttons 0 to 2 of the stocks above zero.
    void ShowStockedButtons();
    // The stock badges of buttons 0 to 2 show the stocks, rewritten when one changes.
    void UpdateStockBadges();
    void BuyStock(Text* priceTag, int& stock, const char* item);
    void BuySubmarine(Text* priceTag, int& unlocked, int id);
    void SetSkinButton(std::size_t button, std::size_t sprite);
    void SetSkinButtonByFlag(std::size_t button, int flag);
    void ReportMissingReferences() const;
    // Before a run the back key closes what the top menu has open, the innermost first: the
    // shop panel, the mission panel, then the menu itself. False when nothing was open.
    bool CloseOpenTopMenu();

    static Sequence DisableMenu(Animator* menu, float time);
    static Sequence LoadNextLevel(GUIManager* self, std::string name);
    static Sequence Revive(GUIManager* self);
    static Sequence MissionNotificationCountdown(GUIManager* self, Animator* missionNotification,
                                                 std::string flag, int arrayID);

    std::array<bool, 3> usedMissionNotifications{false, false, false};
    bool inPlayMode = false;
    int collectedCoins = 0;
    int distanceTraveled = 0;
    // The player's death the crash screen has already answered: a second call for the same
    // death (the run stops twice per death) is ignored.
    bool crashAnswered = false;
    // What the HUD texts show, so they are rebuilt only when a number changes.
    int shownCoins = 0;
    int shownDistance = 0;
    bool hudShown = false;
    // The child text "Text" of power-up buttons 0 to 2 (their stock badges; null for a button
    // without one), and the stocks they show.
    std::array<Text*, 3> stockBadges{};
    std::array<int, 3> shownStocks{};
    bool badgesShown = false;
};

}  // namespace dd
