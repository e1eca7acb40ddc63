// The menu scenes for tests: a world whose scene loader reads the stand-in scenes of
// tests/fixtures/menus by name, with the scene's parts (fixtures/SceneParts.h) and a press of a
// button through its binding.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures/FakeAdKits.h"
#include "fixtures/SceneParts.h"
#include "platform/files/SceneRegistry.h"
#include "platform/media/Widgets.h"
#include "platform/scene/World.h"

namespace dd::menutest {

inline std::filesystem::path fixtureScenes() {
    return std::filesystem::path(DEEPDASH_SOURCE_DIR) / "tests/fixtures/menus";
}

// The advert kits come first so that they outlive the world and the controllers in it.
struct AdKits {
    test::FakeVideoKit videoKit;
    test::FakeInterstitialKit interstitialKit;
};

class MenuScenes : public ::testing::Test, public AdKits, public test::SceneParts {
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

    // Presses the button of an object through the binding its scene file made.
    void press(const std::string& name) { get<Button>(name).press(); }
};

}  // namespace dd::menutest
