// The menu scenes for tests: a world whose scene loader reads the stand-in scenes of
// tests/fixtures/menus by name, with helpers to press buttons and find the scene's parts.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestWorld.h"
#include "menus/FakeAdKits.h"
#include "platform/files/SceneRegistry.h"
#include "platform/media/Widgets.h"
#include "platform/scene/World.h"

namespace dd::menutest {

inline std::filesystem::path fixtureScenes() {
    return std::filesystem::path(DEEPDASH_SOURCE_DIR) / "tests/fixtures/menus";
}

// The advert kits come first so that they outlive the world and the controllers in it.
struct AdKits {
    FakeVideoKit videoKit;
    FakeInterstitialKit interstitialKit;
};

class MenuScenes : public ::testing::Test, public AdKits, public TestWorld {
  public:
    MenuScenes() { SceneRegistry::installLoader(world, fixtureScenes()); }

    // Loads a scene by name between frames, as a component would, and runs the next frame, in
    // which the scene's components start.
    void open(const std::string& name) {
        world.loadScene(name);
        step(2);
    }
    // The loaded scene's name, or "" when none loaded.
    std::string scene() const { return world.currentScene(); }

    Object& obj(const std::string& name) const {
        Object* o = world.find(name);
        EXPECT_NE(o, nullptr) << "no object " << name << " in " << world.currentScene();
        if (o == nullptr) {
            throw std::runtime_error("missing object " + name);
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
    // Presses the button of an object through the binding its scene file made.
    void press(const std::string& name) { get<Button>(name).press(); }
    // A tap: pointer down and up over the widget, through the world's pointer dispatch.
    void tap(const std::string& name) {
        // Where the widget is drawn (its animators may have moved it off its node's place).
        const Widget* w = obj(name).get<Widget>();
        Vec2 p = w != nullptr ? w->placement().centre : obj(name).node.position().xy();
        world.input.pushPointer({{p.x, p.y}, true, 0});
        world.input.pushPointer({{p.x, p.y}, false, 0});
        step();
    }
    std::string sprite(const std::string& name) const { return get<Image>(name).sprite; }
    std::string text(const std::string& name) const { return get<Text>(name).text; }
    bool shown(const std::string& name) const { return obj(name).activeInHierarchy(); }
};

}  // namespace dd::menutest
