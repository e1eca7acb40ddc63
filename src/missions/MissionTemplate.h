// The base every mission kind derives from: the nine operations through which the mission manager
// updates, completes, restores, saves and shows a mission, whatever its kind.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/scene/Component.h"

namespace dd {

// Raised by an update form that a mission kind does not take. The manager sends each event only
// to the kind that uses it, so this means a programming error and is never caught by the game.
class MissionUpdateNotSupported : public std::logic_error {
  public:
    MissionUpdateNotSupported(const char* kind, const char* form);
};

class MissionTemplate : public Component {
    DD_COMPONENT(MissionTemplate)
  public:
    // Distance update: the run distance in whole metres, the run's coins so far and whether a
    // power-up was used in this run.
    virtual void UpdateMission(int distance, int collectedCoins, bool powerupUsed) = 0;
    // Integer update: the run's coin count, or the crash distance.
    virtual void UpdateMission(int missionValue) = 0;
    // Text update: a touched object's name, or a bought item.
    virtual void UpdateMission(const std::string& missionValue) = 0;
    virtual void SetCompletition(bool toValue) = 0;
    virtual bool IsCompleted() const = 0;
    // The progress earlier runs saved for this mission.
    virtual void SetStoredValue(int savedValue) = 0;
    // The progress to save now.
    virtual int MissionData() const = 0;
    virtual const std::string& MissionDescription() const = 0;
    // The progress text shown beside the description.
    virtual std::string MissionStatus() const = 0;

  protected:
    // "count/target", the target itself once completed.
    static std::string ProgressText(int counted, int target, bool completed);
    // Saved progress plus this run's: a damaged save may hold any number, so the sum stops at the
    // ends of the integer range instead of overflowing.
    static int Counted(int storedValue, int receivedValue);
};

}  // namespace dd
