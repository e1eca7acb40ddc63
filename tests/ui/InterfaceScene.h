// The player's run with the whole in-run interface, loaded by name from tests/fixtures/ui, and
// helpers that play it as a player does: taps on the scene's buttons through the world's pointer
// dispatch, the back key through the engine's input, and a fatal hit on the vehicle.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "core/LevelGenerator.h"
#include "core/LevelManager.h"
#include "fixtures/FakeAdKits.h"
#include "fixtures/SceneParts.h"
#include "missions/MissionManager.h"
#include "platform/files/SceneRegistry.h"
#include "platform/media/Animator.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/media/Widgets.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"
#include "player/PlayerManager.h"
#include "powerups/PowerupManager.h"
#include "powerups/SonicBlast.h"
#include "save/SaveManager.h"
#include "ui/GUIManager.h"

namespace dd::uitest {

inline std::filesystem::path fixtureScenes() {
    return std::filesystem::path(DEEPDASH_SOURCE_DIR) / "tests/fixtures/ui";
}

// The video kit of the scene: always ready, counting the interstitials the interface asks for.
using RecordingAdKit = test::FakeVideoKit;

class InterfaceScene : public ::testing::Test, public test::SceneParts {
  public:
    InterfaceScene() { SceneRegistry::installLoader(world, fixtureScenes()); }

    RecordingAdKit ads;  // installed while the fixture lives

    // Loads the run between frames and runs the frame in which its components start. Saved data
    // put in the store before this is what the scene loads.
    void open() {
        world.loadScene("InterfaceRun");
        step(2);
        ASSERT_EQ(world.currentScene(), "InterfaceRun");
        gui = &find<GUIManager>();
        level = &find<LevelManager>();
        generator = &find<LevelGenerator>();
        player = &find<PlayerManager>();
        powerups = &find<PowerupManager>();
        missions = &find<MissionManager>();
    }
    // Opens the run with these saved coins and stocks (extra speed, shield, sonic blast, revive).
    void openWith(int coins, int speed = 0, int shield = 0, int sonic = 0, int revive = 0) {
        store().setInt("Coin ammount", coins);
        store().setInt("Extra Speed", speed);
        store().setInt("Shield", shield);
        store().setInt("Sonic Wave", sonic);
        store().setInt("Revive", revive);
        if (!store().has("AudioEnabled")) {
            store().setInt("AudioEnabled", 1);
        }
        open();
    }

    // A tap on a widget's button where it is drawn (SceneParts::tapAt). Throws when the press did
    // not reach the object's own button.
    void tap(const std::string& name) {
        Button& button = get<Button>(name);
        const std::size_t before = button.presses();
        tapAt(button.placement().centre);
        if (button.presses() != before + 1) {
            throw std::runtime_error("the tap on " + name + " did not press its button");
        }
    }
    // The start control: the generator's play trigger, passing the top menu's arrow.
    void dive() { tap("PlayTrigger"); }
    // The back key released, read in the next frame.
    void back() {
        releaseBack();
        step();
    }

    bool flag(const std::string& name, const std::string& f) const {
        return TestWorld::flag(obj(name), f);
    }
    bool visible(const std::string& name) const { return flag(name, "Visible"); }
    // The text of a child widget of a named object, by the child's path ("Text", "Mission Text").
    std::string childText(const std::string& name, const std::string& path) const {
        Node* n = obj(name).node.find(path);
        if (n == nullptr || n->object().get<Text>() == nullptr) {
            throw std::runtime_error(name + " has no text " + path);
        }
        return n->object().get<Text>()->text;
    }
    // The mission texts of a menu's three rows ("PanelRow", "PauseRow", "FinishRow").
    std::vector<std::string> rows(const std::string& prefix) const {
        std::vector<std::string> out;
        for (int i = 1; i <= 3; ++i) {
            out.push_back(childText(prefix + std::to_string(i), "Mission Text"));
        }
        return out;
    }

    // Keeps the vehicle still at this depth, away from the ground and the rocks' rows.
    void hover(float y = 0.0f) {
        Body* body = player->object().get<Body>();
        body->gravityScale = 0.0f;
        body->setVelocity({0.0f, 0.0f});
        Object& p = player->object();
        p.node.setPosition({p.node.position().x, y, 0.0f});
    }
    // Objects with a trigger shape laid over the vehicle, as if it had flown into them: "Coin",
    // "Obstacle", or "Powerup" with an item's name. Two frames hold at least one physics step,
    // in which they are all met.
    void touch(const std::string& tag, const std::string& name, int count = 1) {
        for (int i = 0; i < count; ++i) {
            Object& o = object(name);
            o.tag = tag;
            o.node.setPosition(player->object().node.position());
            o.add<SpriteRenderer>();
            auto& c = o.add<Collider>();
            c.shape = ColliderShape::Circle;
            c.radius = 0.3f;
            c.isTrigger = true;
        }
        wake();
        step(2);
    }
    // A rock met with one heart left: the vehicle dies, sinks to the crash height and the run
    // stops twice. Returns the game time of the death.
    double crash() {
        player->newheart = 1;
        player->object().get<Body>()->gravityScale = 1.0f;
        touch("Obstacle", "Rock");
        EXPECT_TRUE(player->dead);
        return now();
    }
    // How many times a clip started playing.
    std::size_t played(const std::string& clip) const {
        std::size_t n = 0;
        for (const std::string& c : playedClips()) {
            n += c == clip ? 1 : 0;
        }
        return n;
    }
    double now() const { return world.time.clock(); }
    // Steps frames of 1/60 s until the clock reaches t.
    void stepTo(double t) {
        while (world.time.clock() + 1e-9 < t) {
            step();
        }
    }

    // A change in memory that only a save writes, to tell a save from none (every save writes all
    // general values).
    void markUnsaved() { SaveManager::bestDistance = 4242; }
    bool savedSinceMark() { return store().getInt("Best Distance") == 4242; }

    GUIManager* gui = nullptr;
    LevelManager* level = nullptr;
    LevelGenerator* generator = nullptr;
    PlayerManager* player = nullptr;
    PowerupManager* powerups = nullptr;
    MissionManager* missions = nullptr;
};

}  // namespace dd::uitest
