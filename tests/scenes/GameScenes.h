// The game's own scenes for tests: a world whose scene loader reads scenes/ by name, with the
// menu tests' advert kits and helpers to tap buttons and find a scene's parts.
#pragma once

#include <filesystem>

#include "menus/MenuScenes.h"
#include "platform/files/SceneRegistry.h"

namespace dd::scenetest {

inline std::filesystem::path gameScenes() {
    return std::filesystem::path(DEEPDASH_SOURCE_DIR) / "scenes";
}

class GameScenes : public menutest::MenuScenes {
  public:
    GameScenes() { installRealScenes(world); }
    // Frames a menu of the game's scenes takes to slide or fade in (its 0.25 s pose tween).
    static constexpr int kArrival = 15;
    static void installRealScenes(World& w) { SceneRegistry::installLoader(w, gameScenes()); }
};

}  // namespace dd::scenetest
