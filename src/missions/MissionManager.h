// The three active missions: their slots and the completion string shared with the saved-data
// record, the routing of the run's events to the missions that count them, and the refills.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "save/SaveManager.h"

namespace dd {

class GUIManager;
class LevelManager;
class MissionTemplate;
class PowerupManager;

class MissionManager : public Component {
    DD_COMPONENT(MissionManager)
  public:
    // Set in the scene.
    GUIManager* guiManager = nullptr;
    LevelManager* levelManager = nullptr;
    PowerupManager* powerupManager = nullptr;
    // The mission pool, in pool order. Every gameplay scene uses the same pool in the same order
    // (the saved completion string is indexed by pool position), so it lives in one scene file.
    std::vector<MissionTemplate*> missions;

    void onAwake() override;
    void onStart() override;

    // Virtual so that the run's tests can override them to watch the calls.
    // Takes the slots and the completion string from the saved-data record, brings the string to
    // the pool's length, restores completions and progress and fills empty slots.
    virtual void LoadData();
    // Stores each slot's progress and hands everything back to the record.
    virtual void SaveData();
    virtual void CoinEvent(int collectedCoins);
    virtual void CollisionEvent(const std::string& collidedWith);
    virtual void DistanceEvent(int distance);
    virtual void CrashEvent(int distance);
    virtual void ShopEvent(const std::string& bought);

    // One text per slot: the mission's description, or "Completed" for an empty slot.
    std::array<std::string, 3> GetMissionTexts() const;
    // One text per slot: the mission's progress, or empty for an empty slot.
    std::array<std::string, 3> GetMissionStats() const;

    // Read access for the interface and the tests: the slots' pool indices and progress (the
    // record's own arrays once loaded) and the completion string.
    const MissionSlots& MissionIDs() const { return *missionID; }
    const MissionSlots& MissionProgress() const { return *missionData; }
    const std::string& CompletionString() const { return data; }
    bool Loaded() const { return missionID != nullptr; }

    void describe(Describer& d) override;

  private:
    void ResetMissions();
    void AddNewMissions();
    // Empties slots that a damaged save left pointing outside the pool or at a mission already in
    // an earlier slot, and reads any character of the completion string other than '1' as '0'.
    void RepairDamagedStore();
    void MissionCompleted(int id);
    void GetNewMission(int id);
    // The mission in a slot, or null for an empty slot (or a hole the scene left in the pool).
    MissionTemplate* SlotMission(int slot) const;
    // Runs one event over the slots: each live mission of kind K gets update(K&).
    template <class K, class Update>
    void SendEvent(Update update);

    // Per slot, the pool index of the active mission or -1; per slot, its stored progress. After
    // LoadData these are the saved-data record's own arrays.
    std::shared_ptr<MissionSlots> missionID;
    std::shared_ptr<MissionSlots> missionData;
    // Character i is '1' when pool entry i is completed.
    std::string data;
    // The array SaveData moves missionData to next, made ahead so that a save during a run (a
    // completion) allocates nothing. Used only while nothing but this manager holds it.
    std::shared_ptr<MissionSlots> spareData;
};

}  // namespace dd
