// The player's fixture scene loaded for a test, with recorders in place of the interface and the
// missions, and helpers that put a tagged object against the vehicle or step to a time.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "core/LevelGenerator.h"
#include "core/LevelManager.h"
#include "missions/MissionManager.h"
#include "platform/files/SceneLoader.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/physics/Physics.h"
#include "player/PlayerManager.h"
#include "powerups/PowerupManager.h"
#include "powerups/SonicBlast.h"
#include "ui/GUIManager.h"

namespace dd::playertest {

// What reached the interface and the missions, in order ("GUI.ShowCrashScreen 12", ...).
struct Journal {
    std::vector<std::string> calls;
    std::size_t count(const std::string& prefix) const {
        std::size_t n = 0;
        for (const auto& c : calls) {
            n += c.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return n;
    }
};

class RecordingGUI : public GUIManager {
  public:
    Journal* journal = nullptr;
    void UpdateCoins(int n) override {
        journal->calls.push_back("GUI.UpdateCoins " + std::to_string(n));
    }
    void UpdateDistance(int) override {}
    void ShowPowerup(const std::string& name) override {
        journal->calls.push_back("GUI.ShowPowerup " + name);
    }
    void ShowCrashScreen(int d) override {
        journal->calls.push_back("GUI.ShowCrashScreen " + std::to_string(d));
    }
};

class RecordingMissions : public MissionManager {
  public:
    Journal* journal = nullptr;
    void LoadData() override {}
    void SaveData() override {}
    void CoinEvent(int n) override {
        journal->calls.push_back("Missions.CoinEvent " + std::to_string(n));
    }
    void CollisionEvent(const std::string& name) override {
        journal->calls.push_back("Missions.CollisionEvent " + name);
    }
    void DistanceEvent(int) override {}
    void CrashEvent(int d) override {
        journal->calls.push_back("Missions.CrashEvent " + std::to_string(d));
    }
};

struct PlayerScene {
    TestWorld tw;
    Journal journal;
    LevelManager* level = nullptr;
    LevelGenerator* gen = nullptr;
    PlayerManager* player = nullptr;
    Body* body = nullptr;
    PowerupManager* powerups = nullptr;
    SonicBlast* blast = nullptr;
    Object* playerObject = nullptr;

    static std::filesystem::path file() {
        return std::filesystem::path(DEEPDASH_SOURCE_DIR) / "tests/fixtures/PlayerRun.json";
    }

    // Loads the fixture and runs its first frame, of dt seconds, in which every component starts.
    // `beforeStart` may put saved data in the store before anything has started.
    explicit PlayerScene(float firstFrame = TestWorld::kFrame,
                         const std::function<void(TestWorld&)>& beforeStart = {}) {
        if (beforeStart) {
            beforeStart(tw);
        }
        auto loaded = SceneLoader::load(tw.world, file());
        EXPECT_TRUE(loaded) << loaded.error;
        level = tw.world.findObjectOfType<LevelManager>();
        gen = tw.world.findObjectOfType<LevelGenerator>();
        player = tw.world.findObjectOfType<PlayerManager>();
        powerups = tw.world.findObjectOfType<PowerupManager>();
        blast = tw.world.findObjectOfType<SonicBlast>();
        EXPECT_TRUE(level && gen && player && powerups && blast);
        playerObject = &player->object();
        body = playerObject->get<Body>();
        auto& gui = tw.object("RecordingGUI").add<RecordingGUI>();
        auto& missions = tw.object("RecordingMissions").add<RecordingMissions>();
        gui.journal = missions.journal = &journal;
        level->guiManager = gen->guiManager = &gui;
        level->missionManager = gen->missionManager = &missions;
        tw.wake();
        tw.step(1, firstFrame);
    }

    // Keeps the vehicle where it is: no gravity, no speed.
    void hover(float y = 0.0f) {
        body->gravityScale = 0.0f;
        body->setVelocity({0.0f, 0.0f});
        playerObject->node.setPosition({playerObject->node.position().x, y, 0.0f});
    }

    // A still object with a trigger shape laid over the vehicle, met in the next physics step.
    Object& touch(const std::string& tag, const std::string& name = "Thing",
                  Object* parent = nullptr) {
        Object& o = tw.object(name, parent);
        o.tag = tag;
        o.node.setPosition(playerObject->node.position());
        o.add<SpriteRenderer>();
        auto& c = o.add<Collider>();
        c.shape = ColliderShape::Circle;
        c.radius = 0.3f;
        c.isTrigger = true;
        tw.wake();
        return o;
    }
    // Touches and steps one frame; the contact is handled in that frame's physics step.
    Object& hit(const std::string& tag, const std::string& name = "Thing") {
        Object& o = touch(tag, name);
        tw.step();
        return o;
    }
    static bool switchedOff(const Object& o) {
        return !o.get<SpriteRenderer>()->enabled && !o.get<Collider>()->enabled;
    }

    // Steps frames of 1/60 s until the clock reaches t.
    void stepTo(double t) {
        while (tw.world.time.clock() + 1e-9 < t) {
            tw.step();
        }
    }
    double now() const { return tw.world.time.clock(); }
    bool flag(const char* name) const { return TestWorld::flag(*playerObject, name); }
};

}  // namespace dd::playertest
