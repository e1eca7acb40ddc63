// A mission completed by crashing before, between or after given distances. It carries nothing
// from run to run.
#pragma once

#include <string>

#include "missions/MissionTemplate.h"

namespace dd {

struct EnumInfo;
template <class E>
struct EnumTraits;

enum class CrashMissionTypes : int { CrashBefore = 0, CrashBetween = 1, CrashAfter = 2 };

template <>
struct EnumTraits<CrashMissionTypes> {
    static const EnumInfo& info();
};

class CrashMission final : public MissionTemplate {
    DD_COMPONENT(CrashMission)
  public:
    // Set in the scene; distances in whole metres.
    std::string description;
    CrashMissionTypes missionType = CrashMissionTypes::CrashBefore;
    int minDistance = 0;
    int maxDistance = 0;

    void UpdateMission(int distance, int collectedCoins, bool powerupUsed) override;
    // The distance at the end of a crash's slow-down.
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
    bool isCompleted = false;
};

}  // namespace dd
