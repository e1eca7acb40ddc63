// Distance missions: every target is passed strictly; the no-coin and no-power-up kinds also need
// the run to be clean of coins or power-ups at the moment the distance is passed.
#include "missions/DistanceMission.h"

#include "platform/Log.h"
#include "platform/files/Describe.h"

namespace dd {

const EnumInfo& EnumTraits<DistanceMissionType>::info() {
    static const EnumInfo info{
        "DistanceMissionType",
        {{"InOneRun", static_cast<int>(DistanceMissionType::InOneRun)},
         {"InMultipleRun", static_cast<int>(DistanceMissionType::InMultipleRun)},
         {"NoCoin", static_cast<int>(DistanceMissionType::NoCoin)},
         {"NoPowerup", static_cast<int>(DistanceMissionType::NoPowerup)}}};
    return info;
}

void DistanceMission::UpdateMission(int distance, int collectedCoins, bool powerupUsed) {
    receivedValue = distance;
    bool reached = false;
    switch (missionType) {
        case DistanceMissionType::InOneRun:
            reached = distance > requiredDistance;
            break;
        case DistanceMissionType::InMultipleRun:
            reached = Counted(storedValue, distance) > requiredDistance;
            break;
        case DistanceMissionType::NoCoin:
            reached = distance > requiredDistance && collectedCoins == 0;
            break;
        case DistanceMissionType::NoPowerup:
            reached = distance > requiredDistance && !powerupUsed;
            break;
    }
    if (reached) {
        isCompleted = true;
        Log::debug("Distance mission \"%s\" reached at %d m", LogName(description).c_str(),
                   distance);
    }
}

void DistanceMission::UpdateMission(int missionValue) {
    (void)missionValue;
    throw MissionUpdateNotSupported(kTypeName, "integer");
}

void DistanceMission::UpdateMission(const std::string& missionValue) {
    (void)missionValue;
    throw MissionUpdateNotSupported(kTypeName, "text");
}

void DistanceMission::SetCompletition(bool toValue) {
    isCompleted = toValue;
}

bool DistanceMission::IsCompleted() const {
    return isCompleted;
}

// The saved progress already holds the last run's distance (the manager saves before every
// reload), so the last run's distance is dropped here instead of being added a second time.
void DistanceMission::SetStoredValue(int savedValue) {
    storedValue = savedValue;
    receivedValue = 0;
}

int DistanceMission::MissionData() const {
    return missionType == DistanceMissionType::InMultipleRun ? Counted(storedValue, receivedValue)
                                                             : 0;
}

const std::string& DistanceMission::MissionDescription() const {
    return description;
}

std::string DistanceMission::MissionStatus() const {
    return ProgressText(Counted(storedValue, receivedValue), requiredDistance, isCompleted);
}

void DistanceMission::describe(Describer& d) {
    MissionTemplate::describe(d);
    d.field("description", description);
    d.field("requiredDistance", requiredDistance);
    d.field("missionType", missionType);
}

}  // namespace dd
