// The saved-data record: the class-wide fields that mirror the preference store's keys, and the
// operations that load them from the shared store and save them back to it.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace dd {

static_assert(sizeof(int) == 4, "saved values are 32-bit integers");

// One value per active mission slot (slot 0 to 2).
using MissionSlots = std::array<int, 3>;

// The record lives for the whole process and belongs to no scene; every scene reads and changes
// these fields in memory, and nothing reaches the store until a caller saves. A load replaces the
// fields with what is stored, dropping any change not yet saved.
//
// Mission fields and sharing:
//  - `missionID` and `missionData` are shared handles, null until the first LoadMissionData. The
//    mission manager copies the handles, not the values, so that after it has loaded, a slot it
//    changes is at once changed in the record. LoadMissionData points the record at NEW arrays;
//    a manager still holding the old handles keeps the old arrays until it loads again. When the
//    manager builds a new array it stores its handle back here before calling SaveMissionData.
//  - `missionDataString` is a plain text. The manager keeps its own copy and hands it back to the
//    record at every point where it changes it (rebuilding or lengthening it, and each of its
//    saves), and nothing reads the record's string between the manager's change and that hand-back,
//    so sharing the text itself would buy nothing and would only add a null state to check.
class SaveManager {
  public:
    SaveManager() = delete;

    // General values (save order is generalFields()). Each initialiser is the start-of-process
    // value and what a first launch writes; resetSavedData() must restore exactly these.
    static inline int coinAmmount = 0;
    static inline int bestDistance = 0;
    static inline int extraSpeed = 0;
    static inline int shield = 0;
    static inline int sonicWave = 0;
    static inline int revive = 0;
    static inline int magnet = 0;
    static inline int currentSkinID = 0;
    static inline int skin2Unlocked = 0;
    static inline int skin3Unlocked = 0;
    static inline int currentSkinHoverboardID = 0;
    static inline int skinHoverboard2Unlocked = 0;
    static inline int skinHoverboard3Unlocked = 0;
    static inline int skinHoverboard4Unlocked = 0;
    // Exactly 1 means sound on; any other value is off.
    static inline int audioEnabled = 1;

    // Per slot, the pool index of its mission or -1 for an empty slot ("Mission1".."Mission3").
    static inline std::shared_ptr<MissionSlots> missionID;
    // Per slot, the progress stored for its mission ("Mission1Data".."Mission3Data").
    static inline std::shared_ptr<MissionSlots> missionData;
    // One '0'/'1' per mission of the pool, '1' for completed for good ("Missions").
    static inline std::string missionDataString;

    // Reads the general values. The stock group is read only when "Coin ammount" exists (otherwise
    // everything is saved from the record), and the skin group only when "Skin ID" exists
    // (otherwise the skin keys are written from the record and flushed).
    static void LoadData();
    // Writes all fifteen general keys and flushes.
    static void SaveData();
    // Points the record at new mission arrays and fills them from the store; a store without
    // "Missions" gets the empty mission state written instead (not flushed).
    static void LoadMissionData();
    // Writes the six slot keys and "Missions"; does not flush, so they become durable with the
    // next flush. Needs the mission arrays (asserts after a LoadMissionData or a hand-back).
    static void SaveMissionData();

    // A run is going: until RunStopped, each save reaches the system at once (a crash or a kill
    // of the game loses none of it) without waiting for the disk inside a frame.
    static void RunGoing();
    // The run paused, crashed, finished or was left: everything saved goes onto the disk now.
    // A scene that loads the saved data (LoadData) counts as no run going.
    static void RunStopped();

    // A general value's key and the field that mirrors it.
    struct SavedField {
        std::string_view key;
        int* field;
    };
    // All fifteen, in save order: the stock group, then the skin group.
    static std::span<const SavedField> generalFields();
    // The eight values read when "Coin ammount" exists: stock, totals and the sound switch.
    static std::span<const SavedField> stockFields();
    // The seven skin values, read when "Skin ID" exists.
    static std::span<const SavedField> skinFields();
};

// Puts every field of the record back to its start-of-process value (tests call it between cases).
void resetSavedData();
// Forgets what the record knew about the stores it read (part of resetSavedData).
void resetSaveTracking();

}  // namespace dd
