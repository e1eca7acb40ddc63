// The saved-data record's load and save operations: which key mirrors which field, the two marker
// keys that decide whether a group is read or written, and when the store is flushed.
#include "save/SaveManager.h"

#include <cassert>
#include <cstdint>

#include "platform/Log.h"
#include "platform/store/PreferenceStore.h"

namespace dd {
namespace {

constexpr std::string_view kStockMarker = "Coin ammount";
constexpr std::string_view kSkinMarker = "Skin ID";
constexpr std::string_view kMissionsKey = "Missions";
constexpr std::array<std::string_view, 3> kMissionIdKeys = {"Mission1", "Mission2", "Mission3"};
constexpr std::array<std::string_view, 3> kMissionDataKeys = {"Mission1Data", "Mission2Data",
                                                              "Mission3Data"};

// Save order. The first kStockCount entries form the group marked by "Coin ammount", the rest the
// group marked by "Skin ID".
constexpr std::size_t kStockCount = 8;
constexpr std::array<SaveManager::SavedField, 15> kGeneralFields = {{
    {"Coin ammount", &SaveManager::coinAmmount},
    {"Best Distance", &SaveManager::bestDistance},
    {"Extra Speed", &SaveManager::extraSpeed},
    {"Shield", &SaveManager::shield},
    {"Sonic Wave", &SaveManager::sonicWave},
    {"Revive", &SaveManager::revive},
    {"Magnet", &SaveManager::magnet},
    {"AudioEnabled", &SaveManager::audioEnabled},
    {"Skin ID", &SaveManager::currentSkinID},
    {"Skin 2 Unlocked", &SaveManager::skin2Unlocked},
    {"Skin 3 Unlocked", &SaveManager::skin3Unlocked},
    {"Skin Hoverboard ID", &SaveManager::currentSkinHoverboardID},
    {"Skin Hoverboard 2 Unlocked", &SaveManager::skinHoverboard2Unlocked},
    {"Skin Hoverboard 3 Unlocked", &SaveManager::skinHoverboard3Unlocked},
    {"Skin Hoverboard 4 Unlocked", &SaveManager::skinHoverboard4Unlocked},
}};
static_assert(kGeneralFields[0].key == kStockMarker, "the stock group starts at its marker");
static_assert(kGeneralFields[kStockCount].key == kSkinMarker,
              "the skin group starts at its marker");

// The store's stamp when the record last took its general values, and its mission values, from
// it. A store read anew after that (its save could be reached only after start) holds the saved
// values; the record's were based on defaults and must not be written over them.
std::uint64_t gGeneralSeen = 0;
std::uint64_t gMissionSeen = 0;
std::uint64_t gMissionWarned = 0;

bool readAnewSince(const PreferenceStore& prefs, std::uint64_t seen) {
    return prefs.lateReadStamp() > seen;
}

PreferenceStore& store() {
    PreferenceStore* shared = PreferenceStore::shared();
    assert(shared != nullptr && "the saved-data record needs PreferenceStore::shared()");
    return *shared;
}

void readInto(const PreferenceStore& prefs, std::span<const SaveManager::SavedField> fields) {
    for (const SaveManager::SavedField& f : fields) {
        *f.field = prefs.getInt(f.key);
    }
}

void writeFrom(PreferenceStore& prefs, std::span<const SaveManager::SavedField> fields) {
    for (const SaveManager::SavedField& f : fields) {
        prefs.setInt(f.key, *f.field);
    }
}

// Takes the general values from a store that has just read the save it could not read at start.
void catchUp(PreferenceStore& prefs) {
    if (readAnewSince(prefs, gGeneralSeen)) {
        Log::warning(
            "The saved game could be read only now; its values replace the ones "
            "played with since the start");
        readInto(prefs, SaveManager::generalFields());
        gGeneralSeen = PreferenceStore::latestStamp();
    }
}

void flushAndCatchUp(PreferenceStore& prefs) {
    prefs.flush();
    catchUp(prefs);
}

}  // namespace

void resetSaveTracking() {
    gGeneralSeen = PreferenceStore::latestStamp();
    gMissionSeen = PreferenceStore::latestStamp();
}

std::span<const SaveManager::SavedField> SaveManager::generalFields() {
    return kGeneralFields;
}

std::span<const SaveManager::SavedField> SaveManager::stockFields() {
    return generalFields().first(kStockCount);
}

std::span<const SaveManager::SavedField> SaveManager::skinFields() {
    return generalFields().subspan(kStockCount);
}

void SaveManager::LoadData() {
    PreferenceStore& prefs = store();
    // A scene that starts from the saved data has no run going yet.
    prefs.deferSyncs(false);
    if (prefs.has(kStockMarker)) {
        // A key missing from an existing save reads as 0, the sound switch included: only a
        // first launch gets the record's defaults.
        readInto(prefs, stockFields());
    } else {
        Log::info("No saved game yet: writing the starting values");
        SaveData();
    }
    if (!prefs.has(kSkinMarker)) {
        // Saves from before the skins existed get them from the record.
        writeFrom(prefs, skinFields());
        flushAndCatchUp(prefs);
    } else {
        readInto(prefs, skinFields());
    }
    gGeneralSeen = PreferenceStore::latestStamp();
}

void SaveManager::SaveData() {
    PreferenceStore& prefs = store();
    // Read anew by someone else's flush: what the record holds must not go over the save.
    catchUp(prefs);
    writeFrom(prefs, generalFields());
    flushAndCatchUp(prefs);
}

void SaveManager::LoadMissionData() {
    PreferenceStore& prefs = store();
    // New arrays, not a refill of the old ones: a mission manager still holding the old handles
    // must not see its slots change under it.
    missionID = std::make_shared<MissionSlots>(MissionSlots{-1, -1, -1});
    missionData = std::make_shared<MissionSlots>(MissionSlots{0, 0, 0});
    gMissionSeen = PreferenceStore::latestStamp();
    if (!prefs.has(kMissionsKey)) {
        SaveMissionData();
        return;
    }
    missionDataString = prefs.getString(kMissionsKey);
    for (std::size_t s = 0; s < kMissionIdKeys.size(); ++s) {
        (*missionID)[s] = prefs.getInt(kMissionIdKeys[s]);
        (*missionData)[s] = prefs.getInt(kMissionDataKeys[s]);
    }
}

void SaveManager::SaveMissionData() {
    assert(missionID != nullptr && missionData != nullptr &&
           "SaveMissionData before the mission data was loaded");
    PreferenceStore& prefs = store();
    if (readAnewSince(prefs, gMissionSeen)) {
        // The slots and the completion string were set up before the save could be read; the
        // saved ones stay until the next LoadMissionData hands them to the missions.
        if (gMissionWarned != prefs.lateReadStamp()) {
            gMissionWarned = prefs.lateReadStamp();
            Log::warning(
                "The saved game could be read only now; its missions are kept and this "
                "scene's mission progress is not saved");
        }
        return;
    }
    for (std::size_t s = 0; s < kMissionIdKeys.size(); ++s) {
        prefs.setInt(kMissionIdKeys[s], (*missionID)[s]);
        prefs.setInt(kMissionDataKeys[s], (*missionData)[s]);
    }
    prefs.setString(kMissionsKey, missionDataString);
    // No flush: mission progress is saved often during a run and rides along with the next flush.
}

void SaveManager::RunGoing() {
    store().deferSyncs(true);
}

void SaveManager::RunStopped() {
    store().deferSyncs(false);
}

}  // namespace dd
