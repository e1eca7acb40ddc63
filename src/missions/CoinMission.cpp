// Coin missions: every target is passed strictly, so a target of 50 falls to the 51st coin.
#include "missions/CoinMission.h"

#include "platform/files/Describe.h"

namespace dd {

void CoinMission::UpdateMission(int distance, int collectedCoins, bool powerupUsed) {
    (void)distance;
    (void)collectedCoins;
    (void)powerupUsed;
    throw MissionUpdateNotSupported(kTypeName, "distance");
}

void CoinMission::UpdateMission(int missionValue) {
    receivedValue = missionValue;
    int counted = inOneRune ? missionValue : Counted(storedValue, missionValue);
    if (counted > requiredCoins) {
        isCompleted = true;
    }
}

void CoinMission::UpdateMission(const std::string& missionValue) {
    (void)missionValue;
    throw MissionUpdateNotSupported(kTypeName, "text");
}

void CoinMission::SetCompletition(bool toValue) {
    isCompleted = toValue;
}

bool CoinMission::IsCompleted() const {
    return isCompleted;
}

// The saved progress already holds the last run's coins (the manager saves before every reload),
// so the last run's count is dropped here instead of being added a second time.
void CoinMission::SetStoredValue(int savedValue) {
    storedValue = savedValue;
    receivedValue = 0;
}

int CoinMission::MissionData() const {
    return inOneRune ? 0 : Counted(storedValue, receivedValue);
}

const std::string& CoinMission::MissionDescription() const {
    return description;
}

std::string CoinMission::MissionStatus() const {
    return ProgressText(Counted(storedValue, receivedValue), requiredCoins, isCompleted);
}

void CoinMission::describe(Describer& d) {
    MissionTemplate::describe(d);
    d.field("description", description);
    d.field("requiredCoins", requiredCoins);
    d.field("inOneRune", inOneRune);
}

}  // namespace dd
