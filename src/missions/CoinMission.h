// A mission completed by collecting more than a number of coins, in one run or over several.
// Counted over several runs, it carries its count from run to run through the saved slot data.
#pragma once

#include <string>

#include "missions/MissionTemplate.h"

namespace dd {

class CoinMission final : public MissionTemplate {
    DD_COMPONENT(CoinMission)
  public:
    // Set in the scene.
    std::string description;
    int requiredCoins = 0;
    // True: the coins must come in one run. False: they add up over runs.
    bool inOneRune = false;

    void UpdateMission(int distance, int collectedCoins, bool powerupUsed) override;
    // The run's coin count so far.
    void UpdateMission(int missionValue) override;
    void UpdateMission(const std::string& missionValue) override;
    void SetCompletition(bool toValue) override;
    bool IsCompleted() const override;
    void SetStoredValue(int savedValue) override;
    int MissionData() const override;
    const std::string& MissionDescription() const override;
    std::string MissionStatus() const override;

    void describe(Describer& d) override;

  private:
    int storedValue = 0;    // coins of earlier runs (counted over several runs only)
    int receivedValue = 0;  // coins of the current, or last, run as last reported
    bool isCompleted = false;
};

}  // namespace dd
