// The mission manager. Filling the slots from the saved data and updating the missions on each
// event belong to the missions' own work; until then each operation does nothing.
#include "missions/MissionManager.h"

#include "platform/files/Describe.h"

namespace dd {

void MissionManager::LoadData() {
    // Filling the three slots from the saved mission data comes with the mission manager.
}

void MissionManager::SaveData() {
    // Storing the slots' progress comes with the mission manager.
}

void MissionManager::CoinEvent(int collectedCoins) {
    (void)collectedCoins;  // Coin missions come with the mission kinds.
}

void MissionManager::CollisionEvent(const std::string& collidedWith) {
    (void)collidedWith;  // Collision missions come with the mission kinds.
}

void MissionManager::DistanceEvent(int distance) {
    (void)distance;  // Distance missions come with the mission kinds.
}

void MissionManager::CrashEvent(int distance) {
    (void)distance;  // Crash missions come with the mission kinds.
}

void MissionManager::describe(Describer& d) {
    Component::describe(d);
}

}  // namespace dd
