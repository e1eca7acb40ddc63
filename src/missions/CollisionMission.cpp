// Collision missions: touching an object completes one when its name is one of the listed names,
// letter for letter.
#include "missions/CollisionMission.h"

#include <algorithm>

#include "platform/files/Describe.h"

namespace dd {

// Completes when the name of a touched object is found in requiredCollision. Of the three
// UpdateMission overloads only the text one is supported; the other two throw, so a caller must
// pick the one that fits the mission. There is no partial progress: the stored value is ignored,
// the data to save is 0 and the status is empty.
void CollisionMission::UpdateMission(int distance, int collectedCoins, bool powerupUsed) {
    (void)distance;
    (void)collectedCoins;
    (void)powerupUsed;
    throw MissionUpdateNotSupported(kTypeName, "distance");
}

void CollisionMission::UpdateMission(int missionValue) {
    (void)missionValue;
    throw MissionUpdateNotSupported(kTypeName, "integer");
}

// A name that does not match leaves a completed mission completed; only SetCompletition can reset
// it. An empty list matches nothing.
void CollisionMission::UpdateMission(const std::string& missionValue) {
    if (std::find(requiredCollision.begin(), requiredCollision.end(), missionValue) !=
        requiredCollision.end()) {
        isCompleted = true;
    }
}

void CollisionMission::SetCompletition(bool toValue) {
    isCompleted = toValue;
}

bool CollisionMission::IsCompleted() const {
    return isCompleted;
}

void CollisionMission::SetStoredValue(int savedValue) {
    (void)savedValue;  // Nothing is carried between runs.
}

int CollisionMission::MissionData() const {
    return 0;
}

const std::string& CollisionMission::MissionDescription() const {
    return description;
}

std::string CollisionMission::MissionStatus() const {
    return {};
}

// isCompleted is not described here, just the values set in the scene.
void CollisionMission::describe(Describer& d) {
    MissionTemplate::describe(d);
    d.field("description", description);
    d.field("requiredCollision", requiredCollision);
}

}  // namespace dd
