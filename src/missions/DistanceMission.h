// A mission completed by travelling more than a distance: in one run, over several runs, in one
// run without a coin, or in one run without a power-up. Over several runs, it carries its
// distance from run to run through the saved slot data.
#pragma once

#include <string>

#include "missions/MissionTemplate.h"

namespace dd {

struct EnumInfo;
template <class E>
struct EnumTraits;

enum class DistanceMissionType : int { InOneRun = 0, InMultipleRun = 1, NoCoin = 2, NoPowerup = 3 };

template <>
struct EnumTraits<DistanceMissionType> {
    static const EnumInfo& info();
};

class DistanceMission final : public MissionTemplate {
    DD_COMPONENT(DistanceMission)
  public:
    // Set in the scene; distances in whole metres.
    std::string description;
    int requiredDistance = 0;
    DistanceMissionType missionType = DistanceMissionType::InOneRun;

    // Every unpaused frame of a run: its distance, its coins and whether a power-up was used.
    void UpdateMission(int distance, int collectedCoins, bool powerupUsed) override;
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
    int storedValue = 0;    // distance of earlier runs (over several runs only)
    int receivedValue = 0;  // the current run's distance as last reported
    bool isCompleted = false;
};

}  // namespace dd
