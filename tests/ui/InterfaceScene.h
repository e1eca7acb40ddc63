// The player's run with the whole in-run interface, loaded by name from tests/fixtures/ui, and
// helpers that play it as a player does: taps on the scene's buttons through the world's pointer
// dispatch, the back key through the engine's input, and a fatal hit on the vehicle.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "TestWorld.h"
#include "core/LevelGenerator.h"
#include "core/LevelManager.h"
#include "missions/MissionManager.h"
#include "platform/ads/AdKits.h"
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

// A video kit that is always ready and records the placements shown: the interstitials the
// interface asks for are the default placement.
class RecordingAdKit : public VideoAdKit {
  public:
    int interstitials = 0;
    void initialize(std::string_view, bool) override { initialized = true; }
    bool isInitialized() const override { return initialized; }
    bool isReady(std::string_view) override { return true; }
    void show(std::string_view placement) override { interstitials += placement.empty() ? 1 : 0; }
    void showBanner(std::string_view) override {}
    void setBannerPosition(BannerPosition) override {}
    void addListener(VideoAdListener&) override {}
    void removeListener(VideoAdListener&) override {}

  private:
    bool initialized = false;
};

class InterfaceScene : public ::testing::Test, public TestWorld {
  public:
    InterfaceScene() {
        SceneRegistry::installLoader(world, fixtureScenes());
        VideoAdKit::setShared(&ads);
    }
    ~InterfaceScene() override { VideoAdKit::setShared(nullptr); }

    RecordingAdKit ads;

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

    Object& obj(const std::string& name) const {
        Object* o = world.find(name);
        if (o == nullptr) {
            throw std::runtime_error("no object " + name + " in " + world.currentScene());
        }
        return *o;
    }
    template <class T>
    T& get(const std::string& name) const {
        T* t = obj(name).get<T>();
        if (t == nullptr) {
            throw std::runtime_error("no " + std::string(T::kTypeName) + " on " + name);
        }
        return *t;
    }
    template <class T>
    T& find() const {
        T* t = world.findObjectOfType<T>();
        if (t == nullptr) {
            throw std::runtime_error("no " + std::string(T::kTypeName) + " in the scene");
        }
        return *t;
    }

    // A tap on a widget: pointer down and up over its centre where it is drawn, dispatched by the
    // world in the next frame. Throws when the press did not reach the object's own button.
    void tap(const std::string& name) {
        Button& button = get<Button>(name);
        const std::size_t before = button.presses();
        Vec2 p = button.placement().centre;
        world.input.pushPointer({{p.x, p.y}, true, 0});
        world.input.pushPointer({{p.x, p.y}, false, 0});
        step();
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
    bool shown(const std::string& name) const { return obj(name).activeInHierarchy(); }
    bool visible(const std::string& name) const { return flag(name, "Visible"); }
    std::string text(const std::string& name) const { return get<Text>(name).text; }
    std::string sprite(const std::string& name) const { return get<Image>(name).sprite; }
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
