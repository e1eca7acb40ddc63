// Shop missions: buying an item completes one when its name is one of the listed names, letter
// for letter.
#include "missions/ShopMission.h"

#include <algorithm>

#include "platform/files/Describe.h"

namespace dd {

void ShopMission::UpdateMission(int distance, int collectedCoins, bool powerupUsed) {
    (void)distance;
    (void)collectedCoins;
    (void)powerupUsed;
    throw MissionUpdateNotSupported(kTypeName, "distance");
}

void ShopMission::UpdateMission(int missionValue) {
    (void)missionValue;
    throw MissionUpdateNotSupported(kTypeName, "integer");
}

void ShopMission::UpdateMission(const std::string& missionValue) {
    if (std::find(requiredPurchase.begin(), requiredPurchase.end(), missionValue) !=
        requiredPurchase.end()) {
        isCompleted = true;
    }
}

void ShopMission::SetCompletition(bool toValue) {
    isCompleted = toValue;
}

bool ShopMission::IsCompleted() const {
    return isCompleted;
}

void ShopMission::SetStoredValue(int savedValue) {
    (void)savedValue;  // Nothing is carried between runs.
}

int ShopMission::MissionData() const {
    return 0;
}

const std::string& ShopMission::MissionDescription() const {
    return description;
}

std::string ShopMission::MissionStatus() const {
    return {};
}

void ShopMission::describe(Describer& d) {
    MissionTemplate::describe(d);
    d.field("description", description);
    d.field("requiredPurchase", requiredPurchase);
}

}  // namespace dd
