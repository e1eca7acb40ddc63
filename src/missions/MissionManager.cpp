// The mission manager: loading the slots from the saved-data record (repairing what a damaged
// save left), sending each event to the missions of its kind, and announcing and saving
// completions. A completion during a run leaves its mission in the slot until the next load.
#include "missions/MissionManager.h"

#include <cassert>

#include "core/LevelManager.h"
#include "missions/CoinMission.h"
#include "missions/CollisionMission.h"
#include "missions/CrashMission.h"
#include "missions/DistanceMission.h"
#include "missions/MissionTemplate.h"
#include "missions/ShopMission.h"
#include "platform/Log.h"
#include "platform/files/Describe.h"
#include "platform/scene/Object.h"
#include "powerups/PowerupManager.h"
#include "save/PlayRecord.h"
#include "ui/GUIManager.h"

namespace dd {

namespace {
constexpr int kSlots = static_cast<int>(std::tuple_size_v<MissionSlots>);
}  // namespace

void MissionManager::onAwake() {
    spareData = std::make_shared<MissionSlots>();
}

void MissionManager::onStart() {
    const LogName name(object().name);
    auto check = [&name](const void* ref, const char* field) {
        if (ref == nullptr) {
            Log::error("MissionManager '%s': '%s' is not set in the scene", name.c_str(), field);
        }
    };
    check(guiManager, "guiManager");
    check(levelManager, "levelManager");
    check(powerupManager, "powerupManager");
    for (std::size_t i = 0; i < missions.size(); ++i) {
        if (missions[i] == nullptr) {
            Log::error("MissionManager '%s': pool entry %zu is not set; it is never given out",
                       name.c_str(), i);
        }
    }
}

MissionTemplate* MissionManager::SlotMission(int slot) const {
    if (missionID == nullptr) {
        return nullptr;
    }
    int index = (*missionID)[static_cast<std::size_t>(slot)];
    if (index < 0 || static_cast<std::size_t>(index) >= missions.size()) {
        return nullptr;
    }
    return missions[static_cast<std::size_t>(index)];
}

void MissionManager::LoadData() {
    assert(SaveManager::missionID != nullptr && SaveManager::missionData != nullptr &&
           "the mission data is loaded into the record before the manager loads");
    if (SaveManager::missionID == nullptr || SaveManager::missionData == nullptr) {
        SaveManager::LoadMissionData();
    }
    // 1. The record's own arrays, so that a slot changed here is changed in the record.
    missionID = SaveManager::missionID;
    missionData = SaveManager::missionData;
    data = SaveManager::missionDataString;

    // 2. The completion string against the pool.
    if (missions.size() < data.size()) {
        ResetMissions();
    } else if (data.size() < missions.size()) {
        AddNewMissions();
    }
    RepairDamagedStore();

    // 3. Completions; a '0' never clears one already set on the mission.
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '1' && missions[i] != nullptr) {
            missions[i]->SetCompletition(true);
        }
    }
    // 4. Refill empty slots and slots whose mission is done, slot 0 first.
    for (int s = 0; s < kSlots; ++s) {
        MissionTemplate* mission = SlotMission(s);
        if (mission == nullptr || mission->IsCompleted()) {
            GetNewMission(s);
        }
    }
    // 5. Saved progress for the missions that count over several runs.
    for (int s = 0; s < kSlots; ++s) {
        MissionTemplate* mission = SlotMission(s);
        if (mission != nullptr && !mission->IsCompleted()) {
            mission->SetStoredValue((*missionData)[static_cast<std::size_t>(s)]);
        }
    }
    // 6. The refilled slots and any new completion string (not flushed).
    SaveManager::SaveMissionData();
}

void MissionManager::ResetMissions() {
    Log::info("The mission pool has shrunk: every mission starts again");
    data.assign(missions.size(), '0');
    missionID->fill(-1);
    missionData->fill(0);
    SaveManager::missionDataString = data;
    SaveManager::missionID = missionID;
    SaveManager::missionData = missionData;
}

void MissionManager::AddNewMissions() {
    data.resize(missions.size(), '0');
    SaveManager::missionDataString = data;
}

void MissionManager::RepairDamagedStore() {
    int badCharacters = 0;
    for (char& c : data) {
        if (c != '0' && c != '1') {
            c = '0';
            ++badCharacters;
        }
    }
    int badSlots = 0;
    const int poolSize = static_cast<int>(missions.size());
    for (int s = 0; s < kSlots; ++s) {
        int& index = (*missionID)[static_cast<std::size_t>(s)];
        bool outside = index < -1 || index >= poolSize;
        bool repeated = false;
        for (int earlier = 0; earlier < s && index != -1; ++earlier) {
            repeated = repeated || (*missionID)[static_cast<std::size_t>(earlier)] == index;
        }
        if (outside || repeated) {
            // Its progress belongs to no mission that can be told; the slot is refilled below.
            index = -1;
            (*missionData)[static_cast<std::size_t>(s)] = 0;
            ++badSlots;
        }
    }
    if (badCharacters > 0 || badSlots > 0) {
        Log::warning(
            "Saved missions were damaged: %d completion mark(s) read as not completed, %d slot(s) "
            "emptied and refilled",
            badCharacters, badSlots);
        SaveManager::missionDataString = data;
    }
}

// The lowest uncompleted pool entry that no slot holds, the slot's own current entry included.
void MissionManager::GetNewMission(int id) {
    int taken = -1;
    for (std::size_t i = 0; i < data.size() && taken == -1; ++i) {
        int index = static_cast<int>(i);
        bool active = false;
        for (int s = 0; s < kSlots; ++s) {
            active = active || (*missionID)[static_cast<std::size_t>(s)] == index;
        }
        if (data[i] == '0' && !active && missions[i] != nullptr) {
            taken = index;
        }
    }
    (*missionID)[static_cast<std::size_t>(id)] = taken;
    (*missionData)[static_cast<std::size_t>(id)] = 0;
}

void MissionManager::SaveData() {
    if (missionID == nullptr) {
        Log::warning("MissionManager '%s': nothing to save before the missions are loaded",
                     LogName(object().name).c_str());
        return;
    }
    // A new array, as the record expects; the spare is reused while no one else holds it, so
    // that a completion during a run allocates nothing.
    std::shared_ptr<MissionSlots> next = spareData != nullptr && spareData.use_count() == 1
                                             ? spareData
                                             : std::make_shared<MissionSlots>();
    for (int s = 0; s < kSlots; ++s) {
        MissionTemplate* mission = SlotMission(s);
        (*next)[static_cast<std::size_t>(s)] = mission == nullptr ? 0 : mission->MissionData();
    }
    spareData = std::move(missionData);
    missionData = std::move(next);
    SaveManager::missionData = missionData;
    SaveManager::missionID = missionID;
    SaveManager::missionDataString = data;
    SaveManager::SaveMissionData();
}

template <class K, class Update>
void MissionManager::SendEvent(Update update) {
    for (int s = 0; s < kSlots; ++s) {
        // A completion outside a run refills at once, so a later slot is read with what it holds
        // now. Only a mission of kind K is called, and only in the form that kind takes.
        auto* mission = dynamic_cast<K*>(SlotMission(s));
        if (mission == nullptr || mission->IsCompleted()) {
            continue;
        }
        update(*mission);
        if (mission->IsCompleted()) {
            MissionCompleted(s);
        }
    }
}

void MissionManager::DistanceEvent(int distance) {
    SendEvent<DistanceMission>([this, distance](DistanceMission& m) {
        assert(levelManager != nullptr && powerupManager != nullptr);
        int coins = levelManager != nullptr ? levelManager->CollectedCoins() : 0;
        bool used = powerupManager != nullptr && powerupManager->PowerupUsed();
        m.UpdateMission(distance, coins, used);
    });
}

void MissionManager::CoinEvent(int collectedCoins) {
    SendEvent<CoinMission>([collectedCoins](CoinMission& m) { m.UpdateMission(collectedCoins); });
}

void MissionManager::CrashEvent(int distance) {
    SendEvent<CrashMission>([distance](CrashMission& m) { m.UpdateMission(distance); });
}

void MissionManager::ShopEvent(const std::string& bought) {
    SendEvent<ShopMission>([&bought](ShopMission& m) { m.UpdateMission(bought); });
}

void MissionManager::CollisionEvent(const std::string& collidedWith) {
    SendEvent<CollisionMission>(
        [&collidedWith](CollisionMission& m) { m.UpdateMission(collidedWith); });
}

void MissionManager::MissionCompleted(int id) {
    MissionTemplate* mission = SlotMission(id);
    assert(mission != nullptr);
    if (guiManager != nullptr) {
        guiManager->ShowMissionComplete(mission->MissionDescription());
    }
    data[static_cast<std::size_t>((*missionID)[static_cast<std::size_t>(id)])] = '1';
    PlayRecord::CountMissionCompleted();
    SaveData();
    if (guiManager != nullptr && guiManager->InPlayMode()) {
        // During a run the mission keeps its slot, showing its final status, until the next load.
        return;
    }
    for (int s = 0; s < kSlots; ++s) {
        MissionTemplate* inSlot = SlotMission(s);
        if (inSlot == nullptr || inSlot->IsCompleted()) {
            GetNewMission(s);
        }
    }
}

std::array<std::string, 3> MissionManager::GetMissionTexts() const {
    std::array<std::string, 3> texts;
    for (int s = 0; s < kSlots; ++s) {
        MissionTemplate* mission = SlotMission(s);
        texts[static_cast<std::size_t>(s)] =
            mission != nullptr ? mission->MissionDescription() : std::string("Completed");
    }
    return texts;
}

std::array<std::string, 3> MissionManager::GetMissionStats() const {
    std::array<std::string, 3> stats;
    for (int s = 0; s < kSlots; ++s) {
        if (MissionTemplate* mission = SlotMission(s)) {
            stats[static_cast<std::size_t>(s)] = mission->MissionStatus();
        }
    }
    return stats;
}

void MissionManager::describe(Describer& d) {
    Component::describe(d);
    d.field("guiManager", guiManager);
    d.field("levelManager", levelManager);
    d.field("powerupManager", powerupManager);
    d.field("missions", missions);
}

}  // namespace dd
