// The in-run interface. Showing the HUD values, the power-up stock and the crash and finish
// screens belong to the interface's own work; until then each operation does nothing.
#include "ui/GUIManager.h"

#include "platform/files/Describe.h"

namespace dd {

void GUIManager::UpdateCoins(int newCoins) {
    (void)newCoins;  // The HUD's coin count comes with the interface.
}

void GUIManager::UpdateDistance(int newDist) {
    (void)newDist;  // The HUD's distance comes with the interface.
}

void GUIManager::ShowPowerup(const std::string& name) {
    (void)name;  // Adding the item to the stock comes with the interface.
}

void GUIManager::ShowCrashScreen(int distance) {
    (void)distance;  // The revive offer and the finish menu come with the interface.
}

void GUIManager::ShowMissionComplete(const std::string& text) {
    (void)text;  // The notification row comes with the interface.
}

bool GUIManager::InPlayMode() const {
    return inPlayMode;  // Set by the start and retry of a run, which come with the interface.
}

void GUIManager::describe(Describer& d) {
    Component::describe(d);
}

}  // namespace dd
