// Crash missions: before is below minDistance, between is minDistance to maxDistance with both
// ends included, after is above maxDistance.
#include "missions/CrashMission.h"

#include "platform/files/Describe.h"

namespace dd {

// Judges a run by the distance at which it crashed and keeps the verdict in isCompleted.
// MissionManager::CrashEvent calls the integer UpdateMission on slotted missions that are not yet
// completed; the other two forms throw. A single crash decides the matter, so there is no progress
// to save or show.
const EnumInfo& EnumTraits<CrashMissionTypes>::info() {
    static const EnumInfo info{"CrashMissionTypes",
                               {{"CrashBefore", static_cast<int>(CrashMissionTypes::CrashBefore)},
                                {"CrashBetween", static_cast<int>(CrashMissionTypes::CrashBetween)},
                                {"CrashAfter", static_cast<int>(CrashMissionTypes::CrashAfter)}}};
    return info;
}

void CrashMission::UpdateMission(int distance, int collectedCoins, bool powerupUsed) {
    (void)distance;
    (void)collectedCoins;
    (void)powerupUsed;
    throw MissionUpdateNotSupported(kTypeName, "distance");
}

void CrashMission::UpdateMission(int missionValue) {
    bool reached = false;
    // With minDistance 100 and maxDistance 200, a crash at 99 completes only CrashBefore, 100 or
    // 200 only CrashBetween, and 201 only CrashAfter.
    switch (missionType) {
        case CrashMissionTypes::CrashBefore:
            reached = missionValue < minDistance;
            break;
        case CrashMissionTypes::CrashBetween:
            // Never true if minDistance is above maxDistance.
            reached = minDistance <= missionValue && missionValue <= maxDistance;
            break;
        case CrashMissionTypes::CrashAfter:
            // Only the upper end counts for a crash after.
            reached = missionValue > maxDistance;
            break;
    }
    // Any other type value is never completed.
    if (reached) {
        // Set but never cleared here, so a later crash outside the range cannot undo a completion.
        isCompleted = true;
    }
}

void CrashMission::UpdateMission(const std::string& missionValue) {
    (void)missionValue;
    throw MissionUpdateNotSupported(kTypeName, "text");
}

// MissionManager::LoadData restores a saved completion through this, before it refills the slots
// of completed missions.
void CrashMission::SetCompletition(bool toValue) {
    isCompleted = toValue;
}

bool CrashMission::IsCompleted() const {
    return isCompleted;
}

void CrashMission::SetStoredValue(int savedValue) {
    (void)savedValue;  // Nothing is carried between runs.
}

int CrashMission::MissionData() const {
    // MissionManager::SaveData writes this 0 as the slot's progress.
    return 0;
}

const std::string& CrashMission::MissionDescription() const {
    return description;
}

std::string CrashMission::MissionStatus() const {
    return {};
}

void CrashMission::describe(Describer& d) {
    MissionTemplate::describe(d);
    d.field("description", description);
    d.field("missionType", missionType);
    d.field("minDistance", minDistance);
    d.field("maxDistance", maxDistance);
}

}  // namespace dd
