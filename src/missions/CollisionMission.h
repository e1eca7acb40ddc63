// A mission completed by touching an object with one of the listed names: an obstacle, a torpedo
// or a picked-up power-up item. It carries nothing from run to run.
#pragma once

#include <string>
#include <vector>

#include "missions/MissionTemplate.h"

namespace dd {

class CollisionMission final : public MissionTemplate {
    DD_COMPONENT(CollisionMission)
  public:
    // Set in the scene.
    std::string description;
    // The object names that complete it, matched whole and case-sensitively.
    std::vector<std::string> requiredCollision;

    void UpdateMission(int distance, int collectedCoins, bool powerupUsed) override;
    void UpdateMission(int missionValue) override;
    // A touched object's name.
    void UpdateMission(const std::string& missionValue) override;
    void SetCompletition(bool toValue) override;
    bool IsCompleted() const override;
    void SetStoredValue(int savedValue) override;
    int MissionData() const override;
    const std::string& MissionDescription() const override;
    std::string MissionStatus() const override;

    void describe(Describer& d) override;

  private:
    bool isCompleted = false;
};

}  // namespace dd
