// Puts the saved-data record back to its start-of-process values (tests call it between cases).
// The values here are the initialisers in SaveManager.h and must stay in step with them.
#include "save/PlayRecord.h"
#include "save/SaveManager.h"
#include "save/Settings.h"

namespace dd {

void resetSavedData() {
    SaveManager::coinAmmount = 0;
    SaveManager::bestDistance = 0;
    SaveManager::extraSpeed = 0;
    SaveManager::shield = 0;
    SaveManager::sonicWave = 0;
    SaveManager::revive = 0;
    SaveManager::magnet = 0;
    SaveManager::currentSkinID = 0;
    SaveManager::skin2Unlocked = 0;
    SaveManager::skin3Unlocked = 0;
    SaveManager::currentSkinHoverboardID = 0;
    SaveManager::skinHoverboard2Unlocked = 0;
    SaveManager::skinHoverboard3Unlocked = 0;
    SaveManager::skinHoverboard4Unlocked = 0;
    SaveManager::audioEnabled = 1;
    SaveManager::missionID.reset();
    SaveManager::missionData.reset();
    SaveManager::missionDataString.clear();
    resetSaveTracking();
    PlayRecord::Reset();
    Settings::Reset();
}

}  // namespace dd
