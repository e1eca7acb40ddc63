// A mission completed by buying one of the listed items in the in-run shop panel ("ExtraSpeed",
// "Shield", "SonicBlast", "Revive"). It carries nothing from run to run.
#pragma once

#include <string>
#include <vector>

#include "missions/MissionTemplate.h"

namespace dd {

class ShopMission final : public MissionTemplate {
    DD_COMPONENT(ShopMission)
  public:
    // Set in the scene.
    std::string description;
    // The item names that complete it, matched whole and case-sensitively.
    std::vector<std::string> requiredPurchase;

    void UpdateMission(int distance, int collectedCoins, bool powerupUsed) override;
    void UpdateMission(int missionValue) override;
    // The item just bought.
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
