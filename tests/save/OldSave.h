// A save written before the record of play and the settings existed, and the values it must
// still load as.
#pragma once

#include <gtest/gtest.h>

#include "platform/store/PreferenceStore.h"
#include "save/SaveManager.h"

namespace dd::test {

inline void writeSaveFromBeforeTheRecord(PreferenceStore& s) {
    s.setInt("Coin ammount", 321);
    s.setInt("Best Distance", 1234);
    s.setInt("Shield", 2);
    s.setInt("AudioEnabled", 0);
    s.setInt("Skin ID", 1);
    s.setInt("Skin 2 Unlocked", 1);
}

// Loads the save and checks what it held.
inline void expectTheValuesFromBeforeTheRecord() {
    SaveManager::LoadData();
    EXPECT_EQ(SaveManager::coinAmmount, 321);
    EXPECT_EQ(SaveManager::bestDistance, 1234);
    EXPECT_EQ(SaveManager::shield, 2);
    EXPECT_EQ(SaveManager::audioEnabled, 0);
    EXPECT_EQ(SaveManager::currentSkinID, 1);
    EXPECT_EQ(SaveManager::skin2Unlocked, 1);
}

}  // namespace dd::test
