// The in-run interface's operations: the HUD, the top menu, pause, the revive offer and the finish
// menu, the power-up buttons, the in-run shop panel, the mission panel and its notifications.
#include "ui/GUIManager.h"

#include <charconv>
#include <limits>
#include <optional>
#include <system_error>

#include "ads/VidraAdScript.h"
#include "audio/AudioManager.h"
#include "core/LevelManager.h"
#include "missions/MissionManager.h"
#include "platform/Log.h"
#include "platform/files/Describe.h"
#include "platform/media/Animator.h"
#include "platform/media/Widgets.h"
#include "platform/scene/Node.h"
#include "platform/scene/Object.h"
#include "platform/scene/World.h"
#include "player/PlayerManager.h"
#include "powerups/PowerupManager.h"
#include "save/Coins.h"
#include "save/PlayRecord.h"
#include "save/Purchase.h"
#include "save/SaveManager.h"
#include "ui/RunRecorder.h"

namespace dd {

namespace {

// How long a closed menu's animation plays before its object goes inactive, the wait before a
// leave button loads its scene, how long the revive button is offered and how long a mission
// notification shows.
constexpr float kMenuCloseTime = 1.0f;
constexpr float kShopCloseTime = 0.5f;
constexpr float kLeaveWait = 1.0f;
constexpr float kReviveOfferTime = 3.0f;
constexpr float kNotificationTime = 2.0f;

// The closing of each menu, by name: a menu opened again before its closing is over stays open.
constexpr const char* kCloseTopMenu = "DisableMenu TopMenu";
// The name given to run() here must be the one given to stopSequences() where the menu opens
// again, or the old closing would still go through.
constexpr const char* kClosePauseMenu = "DisableMenu PauseMenu";
constexpr const char* kCloseFinishMenu = "DisableMenu FinishMenu";
constexpr const char* kCloseShopPanel = "DisableMenu ShopPanel";

constexpr const char* kVisible = "Visible";
constexpr const char* kMoveDown = "MoveDown";
constexpr const char* kHide = "Hide";
constexpr const char* kShowPanel = "ShowPanel";
constexpr const char* kShowMissions = "ShowMissions";

// Power-up buttons.
constexpr std::size_t kSpeedButton = 0;
// The first three indices follow the order speed, shield, sonic, which UpdateStockBadges also uses
// for its stocks and badges.
constexpr std::size_t kShieldButton = 1;
constexpr std::size_t kSonicButton = 2;
constexpr std::size_t kReviveButton = 3;

// Sprites of ShopSkinButtonSprites.
constexpr std::size_t kInUse = 0;
constexpr std::size_t kOwned = 1;
constexpr std::size_t kLocked = 2;

// Mission rows of the mission panel, the pause menu and the finish menu.
constexpr std::size_t kPanelRows = 0;
// Each block is three rows of missionPanelElements, one per mission slot: 0 to 2, 3 to 5 and 6 to
// 8.
constexpr std::size_t kPauseRows = 3;
constexpr std::size_t kFinishRows = 6;

// Room kept in the texts a run may rewrite (mission descriptions), so that a completion during
// a run does not have to grow them.
constexpr std::size_t kTextRoom = 96;

constexpr int kMaxStock = std::numeric_limits<int>::max();

// These helpers accept null, so a reference the scene left unset costs its own effect and not the
// whole operation.
void setFlag(Animator* animator, const char* flag, bool value) {
    if (animator != nullptr) {
        animator->setBool(flag, value);
    }
}

// A missing animator reads as false, so a menu that is not set counts as closed.
bool getFlag(const Animator* animator, const char* flag) {
    return animator != nullptr && animator->getBool(flag);
}

void setActive(Animator* animator, bool active) {
    if (animator != nullptr) {
        animator->object().setActive(active);
    }
}

void setActive(Object* object, bool active) {
    if (object != nullptr) {
        object->setActive(active);
    }
}

void setSprite(Image* image, const std::string& sprite) {
    if (image != nullptr) {
        image->sprite = sprite;
    }
}

// The decimal text of a number, written into the label's own string.
void showNumber(Text* label, int value) {
    if (label == nullptr) {
        return;
    }
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;  // sixteen characters hold every 32-bit value
    label->text.assign(digits, end);
}

// Null comes back when the node, the named child or the child's Text is missing, so callers need a
// single check.
Text* childText(const Node* node, std::string_view name) {
    if (node == nullptr) {
        return nullptr;
    }
    Node* child = node->child(name);
    return child != nullptr ? child->object().get<Text>() : nullptr;
}

// A run's stock counts never wrap: a stock at the largest value takes no more.
void addOne(int& stock) {
    if (stock < kMaxStock) {
        stock += 1;
    }
}

}  // namespace

// Reserves the room before any run, both for the notifications and for all rows of the three
// mission lists. Entries that are not set are skipped.
void GUIManager::onAwake() {
    for (Animator* n : missionNotifications) {
        if (Text* t = n != nullptr ? childText(&n->node(), "Text") : nullptr) {
            t->text.reserve(kTextRoom);
        }
    }
    for (Node* row : missionPanelElements) {
        if (Text* t = childText(row, "Mission Text")) {
            t->text.reserve(kTextRoom);
        }
        if (Text* t = childText(row, "Status Text")) {
            t->text.reserve(kTextRoom);
        }
    }
}

void GUIManager::onStart() {
    ReportMissingReferences();
    UpdateAudioButtons();
    UpdateShopDisplay();
    for (std::size_t i = 0; i < stockBadges.size(); ++i) {
        // Badge i is the "Text" child of power-up button i, so the first three buttons must stay
        // in the order of the stocks.
        const Animator* button = powerupButtons[i];
        stockBadges[i] = button != nullptr ? childText(&button->node(), "Text") : nullptr;
    }
    // Makes the call below write every badge, whatever shownStocks holds.
    badgesShown = false;
    UpdateStockBadges();
}

// Optional references such as runRecorder and finishRunCoinText are not listed here; the code that
// uses them tests for null itself.
void GUIManager::ReportMissingReferences() const {
    // One line naming every field the scene left unset (at start only, so the text may grow).
    std::string missing;
    auto check = [&missing](bool set, const char* field) {
        // Searching the text gathered so far keeps an array to one mention: three unset
        // powerupButtons are named once.
        if (!set && missing.find(field) == std::string::npos) {
            missing += missing.empty() ? "" : ", ";
            missing += field;
        }
    };
    check(levelManager != nullptr, "levelManager");
    check(missionManager != nullptr, "missionManager");
    check(playerManager != nullptr, "playerManager");
    check(powerupManager != nullptr, "powerupManager");
    check(distanceText != nullptr, "distanceText");
    check(coinText != nullptr, "coinText");
    check(finishDistanceText != nullptr, "finishDistanceText");
    check(finishCoinText != nullptr, "finishCoinText");
    check(mainUI != nullptr, "mainUI");
    check(overlayAnimator != nullptr, "overlayAnimator");
    check(topMenuAnimator != nullptr, "topMenuAnimator");
    check(shopAnimator != nullptr, "shopAnimator");
    check(missionMenuAnimator != nullptr, "missionMenuAnimator");
    check(pauseMenuAnimator != nullptr, "pauseMenuAnimator");
    check(finishMenuAnimator != nullptr, "finishMenuAnimator");
    for (const Animator* a : powerupButtons) {
        check(a != nullptr, "powerupButtons");
    }
    for (const Animator* a : missionNotifications) {
        check(a != nullptr, "missionNotifications");
    }
    for (const Node* n : missionPanelElements) {
        check(n != nullptr, "missionPanelElements");
    }
    check(coinAmmount != nullptr, "coinAmmount");
    for (const Text* t : ShopOwnedItems) {
        check(t != nullptr, "ShopOwnedItems");
    }
    for (const Image* i : shopSubmarineButtons) {
        check(i != nullptr, "shopSubmarineButtons");
    }
    if (!missing.empty()) {
        Log::error("GUIManager '%s': not set in the scene: %s", object().name.c_str(),
                   missing.c_str());
    }
}

// The back key is handled first, then the stock badges, and last the run's two counters.
void GUIManager::onFrame() {
    if (world().input.backReleased()) {
        // ShowFinishMenu sets this flag and PlayTrigger clears it, so the back key opens no pause
        // menu over the finish menu. During a run the same key pauses and resumes, because
        // PauseButton toggles.
        if (!_checkPauseGame) {
            PauseButton();
        }
        // Also after a retry from the finish menu, which leaves _checkPauseGame set until the
        // next run starts. The pause is refused before a run: the key closes what the top menu
        // has open, or leaves.
        if (!inPlayMode && !CloseOpenTopMenu() && !waitingBackScene.empty()) {
            // Reached only when CloseOpenTopMenu found nothing to close. An empty scene name
            // switches leaving by this key off.
            Log::debug("GUIManager: back key before a run, to '%s'", waitingBackScene.c_str());
            world().loadScene(waitingBackScene);
        }
    }
    // Stands before the check for a run, because a purchase in the shop can change the stocks
    // outside one.
    UpdateStockBadges();
    if (!inPlayMode) {
        return;  // outside a run the HUD keeps what it showed last
    }
    // Rebuilt only when a number changes, into the texts' own strings.
    if (!hudShown || shownCoins != collectedCoins) {
        if (coinText != nullptr) {
            // Four places: 37 coins show as "0037".
            AddDigitDisplay(collectedCoins, 4, coinText->text);
        }
        shownCoins = collectedCoins;
    }
    if (!hudShown || shownDistance != distanceTraveled) {
        if (distanceText != nullptr) {
            AddDigitDisplay(distanceTraveled, 5, distanceText->text);
        }
        shownDistance = distanceTraveled;
    }
    // PlayTrigger clears this, so the first frame of a run writes both counters even when the
    // numbers equal those of the run before.
    hudShown = true;
}

// Pads with zeros on the left and never cuts: 512 in five places gives "00512", and 12345 in four
// stays "12345".
void GUIManager::AddDigitDisplay(int number, int digits, std::string& out) {
    char buffer[16];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
    (void)ec;
    const auto length = static_cast<int>(end - buffer);
    out.clear();
    if (digits > length) {
        out.append(static_cast<std::size_t>(digits - length), '0');
    }
    out.append(buffer, end);
}

std::string GUIManager::AddDigitDisplay(int number, int digits) {
    std::string out;
    AddDigitDisplay(number, digits, out);
    return out;
}

// Closes one thing per call, from the innermost out: the shop panel, then the mission panel, then
// the top menu. True means that the key press is used up, so onFrame does not leave the scene as
// well.
bool GUIManager::CloseOpenTopMenu() {
    if (inPlayMode) {
        return false;
    }
    // The flag alone is not enough: a shop whose object or parent is inactive does not count as
    // open.
    if (shopAnimator != nullptr && shopAnimator->object().activeInHierarchy() &&
        getFlag(shopAnimator, kShowPanel)) {
        ToggleShopMenu();
        return true;
    }
    if (getFlag(missionMenuAnimator, kShowMissions)) {
        ToggleMissionMenu();
        return true;
    }
    if (getFlag(topMenuAnimator, kMoveDown)) {
        // The mission panel is known to be closed here, so this call takes the branch that really
        // raises the menu and not the one that only closes the panel.
        ChangeTopMenuState(topMenuArrow);
        return true;
    }
    return false;
}

// A lowered menu with its mission panel open needs two presses: the first clears ShowMissions and
// returns, the second raises the menu.
void GUIManager::ChangeTopMenuState(Image* arrowImage) {
    if (getFlag(topMenuAnimator, kMoveDown)) {
        if (getFlag(missionMenuAnimator, kShowMissions)) {
            // The first press closes the mission panel only.
            setFlag(missionMenuAnimator, kShowMissions, false);
            return;
        }
        setFlag(overlayAnimator, kVisible, false);
        setFlag(topMenuAnimator, kMoveDown, false);
        // Sprite 0 belongs to the raised menu and sprite 1 to the lowered one; PlayTrigger also
        // goes back to 0.
        setSprite(arrowImage, arrowSprites[0]);
    } else {
        setSprite(arrowImage, arrowSprites[1]);
        setFlag(topMenuAnimator, kMoveDown, true);
        setFlag(overlayAnimator, kVisible, true);
    }
}

void GUIManager::PlayTrigger(Image* arrowImage) {
    // Lets the back key and a lost focus pause again after a finish menu has blocked them.
    _checkPauseGame = false;
    // A second press during the run must not start the level again.
    if (inPlayMode) {
        return;
    }
    inPlayMode = true;
    crashAnswered = false;
    hudShown = false;
    setActive(mainUI, true);
    setSprite(arrowImage, arrowSprites[0]);
    setFlag(topMenuAnimator, kHide, true);
    setFlag(missionMenuAnimator, kShowMissions, false);
    setFlag(overlayAnimator, kVisible, false);
    if (levelManager != nullptr) {
        levelManager->StartLevel();
    }
    ShowStockedButtons();
    if (topMenuAnimator != nullptr) {
        // The menu stays active for a second so that its hiding can play. Retry cancels this
        // closing by its name when it brings the menu back sooner.
        run(DisableMenu(topMenuAnimator, kMenuCloseTime), kCloseTopMenu);
    }
}

// Only shows buttons and hides none; hiding is left to HidePowerup. The revive button is not among
// them, since it appears only with the offer after a crash.
void GUIManager::ShowStockedButtons() {
    if (SaveManager::extraSpeed > 0) {
        setFlag(powerupButtons[kSpeedButton], kVisible, true);
    }
    if (SaveManager::shield > 0) {
        setFlag(powerupButtons[kShieldButton], kVisible, true);
    }
    if (SaveManager::sonicWave > 0) {
        setFlag(powerupButtons[kSonicButton], kVisible, true);
    }
}

// Compares each stock with the number shown last, so purchases, pick-ups and uses need no call of
// their own to refresh the badges.
void GUIManager::UpdateStockBadges() {
    const std::array<int, 3> stocks{SaveManager::extraSpeed, SaveManager::shield,
                                    SaveManager::sonicWave};
    for (std::size_t i = 0; i < stocks.size(); ++i) {
        if (!badgesShown || shownStocks[i] != stocks[i]) {
            showNumber(stockBadges[i], stocks[i]);
            shownStocks[i] = stocks[i];
        }
    }
    badgesShown = true;
}

// One control for both directions: the pause menu's Visible flag decides whether this call resumes
// or pauses.
void GUIManager::PauseButton() {
    if (getFlag(pauseMenuAnimator, kVisible)) {
        setActive(pauseMenuAnimator, true);
        setFlag(overlayAnimator, kVisible, false);
        setFlag(pauseMenuAnimator, kVisible, false);
        setActive(mainUI, true);
        // A button hidden after its use comes back while stock remains.
        ShowStockedButtons();
        if (levelManager != nullptr) {
            levelManager->ResumeLevel();
        }
        // The menu goes inactive a second later, after its hiding has played, while the level has
        // already been told to resume.
        run(DisableMenu(pauseMenuAnimator, kMenuCloseTime), kClosePauseMenu);
        return;
    }
    // No pause before a run has started, while extra speed lasts, after a crash or while the
    // player is otherwise disabled. A refused pause leaves the menu inactive: made active but
    // hidden, its panel would take the presses meant for the start control beneath it.
    if (powerupManager == nullptr || !powerupManager->CanUsePowerup()) {
        return;
    }
    setActive(pauseMenuAnimator, true);
    Log::debug("GUIManager: paused");
    // Pausing again 0.4 s after a resume finds the earlier closing still waiting; left alone, it
    // would switch the open menu off 0.6 s later.
    stopSequences(kClosePauseMenu);
    ShowBanner();
    setFlag(overlayAnimator, kVisible, true);
    setFlag(pauseMenuAnimator, kVisible, true);
    setActive(mainUI, false);
    // Filled on every pause, so the rows show the progress made up to now.
    FillMissionRows(kPauseRows);
    if (levelManager != nullptr) {
        levelManager->PauseLevel();
    }
}

void GUIManager::onFocusLost() {
    // The last test matters because PauseButton toggles: with the menu already open, losing focus
    // would resume the run. The second keeps the pause menu off the finish menu.
    if (!inPlayMode || _checkPauseGame || getFlag(pauseMenuAnimator, kVisible)) {
        return;
    }
    Log::debug("GUIManager: focus lost during a run");
    PauseButton();
}

// `first` is the start of one of the three blocks of rows. A row or text that is missing is
// skipped, and the others are still filled.
void GUIManager::FillMissionRows(std::size_t first) {
    if (missionManager == nullptr) {
        return;
    }
    const std::array<std::string, 3> texts = missionManager->GetMissionTexts();
    const std::array<std::string, 3> stats = missionManager->GetMissionStats();
    for (std::size_t i = 0; i < 3; ++i) {
        const Node* row = missionPanelElements[first + i];
        if (Text* t = childText(row, "Mission Text")) {
            t->text.assign(texts[i]);
        }
        if (Text* t = childText(row, "Status Text")) {
            t->text.assign(stats[i]);
        }
    }
}

void GUIManager::QuitToMain(const std::string& name) {
    // The scene is loaded after a wait of one second, so the leave button's caller gets control
    // back at once.
    run(LoadNextLevel(this, name), "LoadNextLevel");
    Log::debug("GUIManager: leaving for '%s'", name.c_str());
}

// The name is taken by value because the sequence goes on after QuitToMain has returned and the
// caller's string may be gone.
Sequence GUIManager::LoadNextLevel(GUIManager* self, std::string name) {
    co_await seconds(kLeaveWait);
    self->world().loadScene(name);
}

// Goes back to the state before a run within the same scene. It works from the pause menu and from
// the finish menu, closing whichever is active, and PlayTrigger then starts the next run.
void GUIManager::Retry() {
    Log::debug("GUIManager: retry");
    setFlag(overlayAnimator, kVisible, false);
    if (pauseMenuAnimator != nullptr && pauseMenuAnimator->object().activeSelf()) {
        setFlag(pauseMenuAnimator, kVisible, false);
        run(DisableMenu(pauseMenuAnimator, kMenuCloseTime), kClosePauseMenu);
    }
    if (finishMenuAnimator != nullptr && finishMenuAnimator->object().activeSelf()) {
        setFlag(finishMenuAnimator, kVisible, false);
        run(DisableMenu(finishMenuAnimator, kMenuCloseTime), kCloseFinishMenu);
    }
    // A retry within a second of the start would otherwise have the top menu switched off again by
    // the closing that PlayTrigger started.
    stopSequences(kCloseTopMenu);
    setActive(topMenuAnimator, true);
    // Undoes both flags, so the menu returns raised and no longer hidden.
    setFlag(topMenuAnimator, kMoveDown, false);
    setFlag(topMenuAnimator, kHide, false);
    // After a finish menu this is already 0. On a retry from the pause menu the run's coins are
    // dropped, as adding them to the total is ShowFinishMenu's work.
    collectedCoins = 0;
    if (powerupManager != nullptr) {
        powerupManager->Reset();
    }
    if (levelManager != nullptr) {
        levelManager->QuitToMain();
    }
    // Cleared after the managers have been reset; from here on PlayTrigger accepts a new start.
    inPlayMode = false;
    crashAnswered = false;
}

// Stores the number only. onFrame turns it into text, and the finish menu reads the last value
// given here.
void GUIManager::UpdateDistance(int newDist) {
    distanceTraveled = newDist;
}

void GUIManager::UpdateCoins(int newCoins) {
    collectedCoins = newCoins;
}

// The names are the same ones the shop hands to BuyStock. An unknown name returns before the save
// and changes nothing.
void GUIManager::ShowPowerup(const std::string& name) {
    if (name == "ExtraSpeed") {
        addOne(SaveManager::extraSpeed);
        setFlag(powerupButtons[kSpeedButton], kVisible, true);
    } else if (name == "Shield") {
        addOne(SaveManager::shield);
        setFlag(powerupButtons[kShieldButton], kVisible, true);
    } else if (name == "SonicBlast") {
        addOne(SaveManager::sonicWave);
        setFlag(powerupButtons[kSonicButton], kVisible, true);
    } else if (name == "Revive") {
        // No button is shown for a revive: it is offered after a crash, by the Revive sequence.
        addOne(SaveManager::revive);
    } else {
        return;
    }
    // Saved at once: the finish menu reloads the record, and a picked-up item is the player's.
    SaveManager::SaveData();
}

void GUIManager::HidePowerup(Animator* anim) {
    // Tested before anything is spent, so a refused press costs no stock and makes no sound.
    if (powerupManager == nullptr || !powerupManager->CanUsePowerup()) {
        return;
    }
    // The button is recognised by its object's name in the scene, so renaming one of the three
    // objects breaks its link to the stock.
    const std::string* name = anim != nullptr ? &anim->object().name : nullptr;
    int* stock = nullptr;
    if (name != nullptr && *name == "Speed Button") {
        stock = &SaveManager::extraSpeed;
    } else if (name != nullptr && *name == "Shield Button") {
        stock = &SaveManager::shield;
    } else if (name != nullptr && *name == "Sonic Wave Button") {
        stock = &SaveManager::sonicWave;
    }
    if (stock != nullptr && *stock <= 0) {
        // A button still shown over an empty stock only goes away: no stock below zero.
        setFlag(anim, kVisible, false);
        return;
    }
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlayPowerupUsed();
    }
    PlayRecord::CountPowerupUsed();
    // The address in `stock` tells which power-up was chosen, so the name is compared only once.
    if (stock == &SaveManager::extraSpeed) {
        SaveManager::extraSpeed -= 1;
        powerupManager->ExtraSpeed();
    } else if (stock == &SaveManager::shield) {
        SaveManager::shield -= 1;
        powerupManager->Shield();
    } else if (stock == &SaveManager::sonicWave) {
        SaveManager::sonicWave -= 1;
        powerupManager->SonicBlast();
    }
    // Saved at once, because ShowFinishMenu reloads the record from the store and would otherwise
    // bring the used item back.
    SaveManager::SaveData();
    setFlag(anim, kVisible, false);
}

// Decides what follows a death: with a revive in stock the player gets the timed offer, without
// one the finish menu comes straight away.
void GUIManager::ShowCrashScreen(int distance) {
    (void)distance;  // the finish menu shows the distance the generator reported last
    // The run stops twice for one death (and again on each hit while dead), and each stop asks
    // for the crash screen: only the first call of a death is answered, and none for a player
    // who is alive again.
    if (crashAnswered || !inPlayMode) {
        return;
    }
    if (playerManager != nullptr && !playerManager->dead) {
        return;
    }
    // Set before either branch, so the further stops of the same death are turned away.
    // RevivePlayer, PlayTrigger and Retry clear it again.
    crashAnswered = true;
    if (SaveManager::revive <= 0) {
        ShowFinishMenu();
    } else {
        run(Revive(this), "Revive");
    }
}

// Shows the revive button for three seconds and then goes on to the finish menu. RevivePlayer
// stops this sequence by name, and then nothing after the wait runs.
Sequence GUIManager::Revive(GUIManager* self) {
    setFlag(self->powerupButtons[kReviveButton], kVisible, true);
    co_await seconds(kReviveOfferTime);
    setFlag(self->powerupButtons[kReviveButton], kVisible, false);
    self->ShowFinishMenu();
}

// Spends one revive, has the power-up and level managers bring the run back, and ends the offer.
// The stock needs no test of its own, because ShowCrashScreen makes the offer only when it is
// above 0.
void GUIManager::RevivePlayer() {
    // The revive button belongs to the offer: a press outside it revives nobody.
    if (!getFlag(powerupButtons[kReviveButton], kVisible)) {
        return;
    }
    SaveManager::revive -= 1;
    PlayRecord::CountPowerupUsed();
    SaveManager::SaveData();
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlayRevive();
    }
    if (powerupManager != nullptr) {
        powerupManager->Revive();
    }
    if (levelManager != nullptr) {
        levelManager->ReviveUsed();
    }
    // Without this the offer would run out up to three seconds later and put the finish menu over
    // the revived run.
    stopSequences("Revive");
    setFlag(powerupButtons[kReviveButton], kVisible, false);
    crashAnswered = false;  // the next death gets its own crash screen
}

// Ends a run in a fixed order: reload the record, show the menu, report to the recorder, then add
// the coins and save. Because the coins are cleared last, the recorder and both coin texts still
// see the run's number.
void GUIManager::ShowFinishMenu() {
    // Replaces the fields with the stored values, so a change to the record made during the run
    // survives only if it was saved at the time, as picking up and using an item are here.
    SaveManager::LoadData();
    Log::debug("GUIManager: run finished");
    ShowBanner();
    Log::debug("GUIManager: finish menu shown");
    // From now until the next PlayTrigger, neither the back key nor a lost focus opens the pause
    // menu. inPlayMode stays true, so it cannot serve for this.
    _checkPauseGame = true;
    setActive(mainUI, false);
    setFlag(overlayAnimator, kVisible, true);
    setActive(finishMenuAnimator, true);
    setFlag(finishMenuAnimator, kVisible, true);
    FillMissionRows(kFinishRows);
    if (finishDistanceText != nullptr) {
        // Replaces the whole text, so the unit is added after it: 512 reads "512M".
        showNumber(finishDistanceText, distanceTraveled);
        finishDistanceText->text.push_back('M');
    }
    if (runRecorder != nullptr) {
        runRecorder->RunFinished(distanceTraveled, collectedCoins);
    }
    // The total before this run's coins are added.
    showNumber(finishCoinText, SaveManager::coinAmmount);
    // With 100 coins saved and 37 collected, finishCoinText shows 100, the record becomes 137, and
    // the line below reads "+37 = 137".
    SaveManager::coinAmmount = addCoins(SaveManager::coinAmmount, collectedCoins);
    SaveManager::SaveData();
    // So that the total reads right: what this run brought, and what is saved now.
    if (finishRunCoinText != nullptr) {
        finishRunCoinText->text =
            "+" + std::to_string(collectedCoins) + " = " + std::to_string(SaveManager::coinAmmount);
    }
    // Already part of the saved total, so they must not be added a second time.
    collectedCoins = 0;
}

void GUIManager::ShowBanner() {
    // An interstitial, not a banner, is asked for; the interface goes on at once. Without an
    // advertising controller nothing is asked.
    if (VidraAdScript* ads = VidraAdScript::Instance()) {
        ads->ShowInterstitial();
    }
}

// Sprite 0 stands for sound on and sprite 1 for off. Without an audio manager the buttons keep the
// sprites they have.
void GUIManager::UpdateAudioButtons() {
    const AudioManager* audio = AudioManager::Instance();
    if (audio == nullptr) {
        return;
    }
    const std::string& sprite = audio->audioEnabled ? audioSprites[0] : audioSprites[1];
    for (Image* button : audioButtons) {
        setSprite(button, sprite);
    }
}

// The buttons are redrawn from the manager's state after the change and not flipped here, so they
// cannot drift away from it.
void GUIManager::ChangeAudioState() {
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->ChangeAudioState();
    }
    UpdateAudioButtons();
}

// True from PlayTrigger until Retry, so it also covers the pause, the revive offer and the finish
// menu. It does not mean that the player is moving.
bool GUIManager::InPlayMode() const {
    return inPlayMode;
}

// The in-run shop panel.

void GUIManager::ToggleShopMenu() {
    // Made active in both directions: opening needs it, and when closing the panel has to stay
    // until DisableMenu switches it off half a second later.
    setActive(shopAnimator, true);
    if (getFlag(shopAnimator, kShowPanel)) {
        setFlag(shopAnimator, kShowPanel, false);
        run(DisableMenu(shopAnimator, kShopCloseTime), kCloseShopPanel);
    } else {
        // Opening again within that half second must cancel the closing, or the panel would vanish
        // while it is open.
        stopSequences(kCloseShopPanel);
        UpdateShopDisplay();
        setFlag(shopAnimator, kShowPanel, true);
    }
}

// Shared by the four stock purchases. `stock` refers to the record's own field, so adding to it
// changes what SaveData writes.
void GUIManager::BuyStock(Text* priceTag, int& stock, const char* item) {
    // An empty result refuses the purchase before anything has changed.
    std::optional<int> cost = priceToPay(priceTag, SaveManager::coinAmmount);
    if (!cost) {
        return;
    }
    // Tested before paying, so a full stock takes no coins.
    if (stock == kMaxStock) {
        Log::debug("GUIManager: %s stock is full", item);
        return;
    }
    SaveManager::coinAmmount = addCoins(SaveManager::coinAmmount, -*cost);
    stock += 1;
    // The payment and the item are written by the same save, and the mission manager hears of the
    // purchase only after it.
    SaveManager::SaveData();
    if (missionManager != nullptr) {
        missionManager->ShopEvent(item);
    }
    UpdateShopDisplay();
}

void GUIManager::BuySpeed(Text* priceTag) {
    BuyStock(priceTag, SaveManager::extraSpeed, "ExtraSpeed");
}

void GUIManager::BuyShield(Text* priceTag) {
    BuyStock(priceTag, SaveManager::shield, "Shield");
}

void GUIManager::BuySonicBlast(Text* priceTag) {
    BuyStock(priceTag, SaveManager::sonicWave, "SonicBlast");
}

void GUIManager::BuyRevive(Text* priceTag) {
    BuyStock(priceTag, SaveManager::revive, "Revive");
}

// The first skin has no price and no unlock field, so it is simply chosen.
void GUIManager::BuySubmarine1() {
    SaveManager::currentSkinID = 0;
    SaveManager::SaveData();
    if (playerManager != nullptr) {
        playerManager->ChangeSkin(0);
    }
    UpdateShopDisplay();
}

// Three cases: a locked skin is paid for, unlocked and put on; an owned one that is not in use is
// put on for free; the one in use changes nothing. A refused price leaves both the lock and the
// current skin as they were.
void GUIManager::BuySubmarine(Text* priceTag, int& unlocked, int id) {
    if (unlocked == 0) {
        std::optional<int> cost = priceToPay(priceTag, SaveManager::coinAmmount);
        if (!cost) {
            return;
        }
        SaveManager::coinAmmount = addCoins(SaveManager::coinAmmount, -*cost);
        unlocked = 1;
    } else if (SaveManager::currentSkinID == id) {
        return;  // owned and in use: nothing to save or refresh
    }
    SaveManager::currentSkinID = id;
    SaveManager::SaveData();
    if (playerManager != nullptr) {
        playerManager->ChangeSkin(id);
    }
    UpdateShopDisplay();
}

// The id is one less than the number in the name: skin2Unlocked goes with id 1, skin3Unlocked with
// id 2. UpdateShopDisplay counts the same way.
void GUIManager::BuySubmarine2(Text* priceTag) {
    BuySubmarine(priceTag, SaveManager::skin2Unlocked, 1);
}

void GUIManager::BuySubmarine3(Text* priceTag) {
    BuySubmarine(priceTag, SaveManager::skin3Unlocked, 2);
}

void GUIManager::SetSkinButton(std::size_t button, std::size_t sprite) {
    setSprite(shopSubmarineButtons[button], ShopSkinButtonSprites[sprite]);
}

// A flag other than 0 or 1 leaves the button's sprite as it is.
void GUIManager::SetSkinButtonByFlag(std::size_t button, int flag) {
    if (flag == 1) {
        SetSkinButton(button, kOwned);
    } else if (flag == 0) {
        SetSkinButton(button, kLocked);
    }
}

// Redraws the whole panel from the record, so callers change the record first and call this
// afterwards. The owned counts follow the order speed, shield, sonic, revive.
void GUIManager::UpdateShopDisplay() {
    showNumber(coinAmmount, SaveManager::coinAmmount);
    showNumber(ShopOwnedItems[0], SaveManager::extraSpeed);
    showNumber(ShopOwnedItems[1], SaveManager::shield);
    showNumber(ShopOwnedItems[2], SaveManager::sonicWave);
    showNumber(ShopOwnedItems[3], SaveManager::revive);
    switch (SaveManager::currentSkinID) {
        case 0:
            SetSkinButton(0, kInUse);
            SetSkinButtonByFlag(1, SaveManager::skin2Unlocked);
            SetSkinButtonByFlag(2, SaveManager::skin3Unlocked);
            break;
        case 1:
            SetSkinButton(0, kOwned);
            SetSkinButton(1, kInUse);
            // Sets the sprite only for an owned skin; while it is locked, the button keeps the one
            // it has.
            if (SaveManager::skin3Unlocked == 1) {
                SetSkinButton(2, kOwned);
            }
            break;
        case 2:
            SetSkinButton(0, kOwned);
            if (SaveManager::skin2Unlocked == 1) {
                SetSkinButton(1, kOwned);
            }
            SetSkinButton(2, kInUse);
            break;
        default:
            break;  // a skin the game does not have leaves the buttons as they are
    }
}

// The mission panel and the notifications.

void GUIManager::ToggleMissionMenu() {
    // Flips the flag from its present value. The rows are filled on closing as well as on opening,
    // which only refreshes them.
    setFlag(missionMenuAnimator, kShowMissions, !getFlag(missionMenuAnimator, kShowMissions));
    FillMissionRows(kPanelRows);
}

// Takes the first free place, so completions that come close together show side by side, each with
// its own countdown.
void GUIManager::ShowMissionComplete(const std::string& text) {
    for (std::size_t i = 0; i < usedMissionNotifications.size(); ++i) {
        if (usedMissionNotifications[i]) {
            continue;
        }
        usedMissionNotifications[i] = true;
        Animator* place = missionNotifications[i];
        if (place == nullptr) {
            return;
        }
        if (Text* t = childText(&place->node(), "Text")) {
            t->text.assign(text);
        }
        // Flags "Pos1" to "Pos3".
        std::string flag = "Pos";
        // Index 2 gives '1' + 2 = '3', so the third place uses the flag "Pos3".
        flag.push_back(static_cast<char>('1' + i));
        run(MissionNotificationCountdown(this, place, flag, static_cast<int>(i)),
            "MissionNotificationCountdown");
        return;
    }
    // All three places are showing: the completion is not announced.
}

// Flag and index are held by value, since the caller's local string is gone once the wait has
// begun.
Sequence GUIManager::MissionNotificationCountdown(GUIManager* self, Animator* missionNotification,
                                                  std::string flag, int arrayID) {
    missionNotification->setBool(flag, true);
    co_await seconds(kNotificationTime);
    missionNotification->setBool(flag, false);
    // Frees the place, and ShowMissionComplete can then give it to a later completion.
    self->usedMissionNotifications[static_cast<std::size_t>(arrayID)] = false;
}

// Does not look at the menu's flags when the wait is over, so reopening a menu early depends on
// the caller stopping this sequence by its name.
Sequence GUIManager::DisableMenu(Animator* menu, float time) {
    co_await seconds(time);
    menu->object().setActive(false);
}

// Lists the references and values of the scene. The run's own state, such as inPlayMode,
// crashAnswered and the counters, is not among them.
void GUIManager::describe(Describer& d) {
    Component::describe(d);
    d.field("levelManager", levelManager);
    d.field("missionManager", missionManager);
    d.field("playerManager", playerManager);
    d.field("powerupManager", powerupManager);
    d.field("distanceText", distanceText);
    d.field("coinText", coinText);
    d.field("finishDistanceText", finishDistanceText);
    d.field("finishCoinText", finishCoinText);
    d.field("finishRunCoinText", finishRunCoinText);
    d.field("runRecorder", runRecorder);
    d.field("mainUI", mainUI);
    d.field("arrowSprites", arrowSprites);
    d.field("audioSprites", audioSprites);
    d.field("ShopSkinButtonSprites", ShopSkinButtonSprites);
    d.field("overlayAnimator", overlayAnimator);
    d.field("topMenuAnimator", topMenuAnimator);
    d.field("shopAnimator", shopAnimator);
    d.field("missionMenuAnimator", missionMenuAnimator);
    d.field("pauseMenuAnimator", pauseMenuAnimator);
    d.field("finishMenuAnimator", finishMenuAnimator);
    d.field("powerupButtons", powerupButtons);
    d.field("missionNotifications", missionNotifications);
    d.field("missionPanelElements", missionPanelElements);
    d.field("coinAmmount", coinAmmount);
    d.field("ShopOwnedItems", ShopOwnedItems);
    d.field("shopSubmarineButtons", shopSubmarineButtons);
    d.field("audioButtons", audioButtons);
    d.field("_checkPauseGame", _checkPauseGame);
    d.field("waitingBackScene", waitingBackScene);
    d.field("topMenuArrow", topMenuArrow);

    // The operations a scene's controls can name. BuyStock and BuySubmarine are not listed: they
    // take references into the record, so they are reached through the small functions that fix
    // the field and the item.
    d.operation<&GUIManager::ChangeTopMenuState>("ChangeTopMenuState");
    d.operation<&GUIManager::ChangeAudioState>("ChangeAudioState");
    d.operation<&GUIManager::PlayTrigger>("PlayTrigger");
    d.operation<&GUIManager::PauseButton>("PauseButton");
    d.operation<&GUIManager::QuitToMain>("QuitToMain");
    d.operation<&GUIManager::Retry>("Retry");
    d.operation<&GUIManager::HidePowerup>("HidePowerup");
    d.operation<&GUIManager::RevivePlayer>("RevivePlayer");
    d.operation<&GUIManager::ToggleShopMenu>("ToggleShopMenu");
    d.operation<&GUIManager::BuySpeed>("BuySpeed");
    d.operation<&GUIManager::BuyShield>("BuyShield");
    d.operation<&GUIManager::BuySonicBlast>("BuySonicBlast");
    d.operation<&GUIManager::BuyRevive>("BuyRevive");
    d.operation<&GUIManager::BuySubmarine1>("BuySubmarine1");
    d.operation<&GUIManager::BuySubmarine2>("BuySubmarine2");
    d.operation<&GUIManager::BuySubmarine3>("BuySubmarine3");
    d.operation<&GUIManager::ToggleMissionMenu>("ToggleMissionMenu");
    d.operation<&GUIManager::ShowBanner>("ShowBanner");
}

}  // namespace dd
