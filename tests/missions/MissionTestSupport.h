// A mission pool built in code for the mission manager's tests: a manager wired to an interface
// and a power-up user that the test steers, and a pool whose entry i is, unless a test says
// otherwise, a collision mission completed by touching "hit<i>".
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "core/LevelManager.h"
#include "missions/CollisionMission.h"
#include "missions/MissionManager.h"
#include "missions/MissionTemplate.h"
#include "powerups/PowerupManager.h"
#include "save/SaveManager.h"
#include "ui/GUIManager.h"

namespace dd::missiontest {

class WatchingGUI : public GUIManager {
  public:
    bool playing = false;
    std::vector<std::string> announced;
    void ShowMissionComplete(const std::string& text) override { announced.push_back(text); }
    bool InPlayMode() const override { return playing; }
};

class WatchingPowerups : public PowerupManager {
  public:
    bool used = false;
    bool PowerupUsed() const override { return used; }
};

// Makes pool entry i on the given object; returns null to leave the default.
using EntryMaker = std::function<MissionTemplate*(int i, Object& o)>;

struct MissionPool {
    TestWorld tw;
    WatchingGUI* gui = nullptr;
    WatchingPowerups* powerups = nullptr;
    LevelManager* level = nullptr;
    MissionManager* manager = nullptr;
    std::vector<MissionTemplate*> pool;

    explicit MissionPool(int size, EntryMaker maker = {}) { build(size, std::move(maker)); }

    // A fresh scene on the same store and saved-data record: what loading a gameplay scene again
    // gives (new mission objects, completion flags and progress cleared).
    void build(int size, EntryMaker maker = {}) {
        tw.world.unloadScene();
        pool.clear();
        gui = &tw.object("GUIManager").add<WatchingGUI>();
        powerups = &tw.object("PowerupManager").add<WatchingPowerups>();
        level = &tw.object("LevelManager").add<LevelManager>();
        Object& managerObject = tw.object("MissionManager");
        manager = &managerObject.add<MissionManager>();
        manager->guiManager = gui;
        manager->levelManager = level;
        manager->powerupManager = powerups;
        level->missionManager = manager;  // its own start loads the missions, as in a scene
        for (int i = 0; i < size; ++i) {
            Object& o = tw.object("Mission" + std::to_string(i), &managerObject);
            MissionTemplate* m = maker ? maker(i, o) : nullptr;
            if (m == nullptr) {
                auto& collision = o.add<CollisionMission>();
                collision.description = "Touch hit" + std::to_string(i);
                collision.requiredCollision = {"hit" + std::to_string(i)};
                m = &collision;
            }
            pool.push_back(m);
        }
        manager->missions = pool;
        tw.wake();
    }

    // What the run coordinator does when the scene starts.
    void sceneStart() {
        SaveManager::LoadData();
        SaveManager::LoadMissionData();
        manager->LoadData();
    }

    // A saved mission state, written to the store as an earlier session left it.
    void saveState(const std::string& completion, std::array<int, 3> slots,
                   std::array<int, 3> progress = {0, 0, 0}) {
        PreferenceStore& s = tw.store();
        s.setString("Missions", completion);
        const char* ids[] = {"Mission1", "Mission2", "Mission3"};
        const char* datas[] = {"Mission1Data", "Mission2Data", "Mission3Data"};
        for (std::size_t k = 0; k < 3; ++k) {
            s.setInt(ids[k], slots[k]);
            s.setInt(datas[k], progress[k]);
        }
    }

    std::array<int, 3> slots() const { return manager->MissionIDs(); }
    std::array<int, 3> storedSlots() {
        return {tw.store().getInt("Mission1", -99), tw.store().getInt("Mission2", -99),
                tw.store().getInt("Mission3", -99)};
    }
    std::array<int, 3> storedProgress() {
        return {tw.store().getInt("Mission1Data", -99), tw.store().getInt("Mission2Data", -99),
                tw.store().getInt("Mission3Data", -99)};
    }
    void hit(int i) { manager->CollisionEvent("hit" + std::to_string(i)); }
};

}  // namespace dd::missiontest
