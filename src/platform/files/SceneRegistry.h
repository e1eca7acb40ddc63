// The game's scenes by name: "Menu" is scenes/Menu.json, and the loader the world calls when a
// component asks for a scene by name between frames.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dd {

class World;

class SceneRegistry {
  public:
    explicit SceneRegistry(std::filesystem::path scenesDir);
    const std::filesystem::path& scenesDir() const { return dir_; }

    // The scenes the game has: "Menu", "Shop", "GamePlay", "GamePlay02", "GamePlay03".
    static const std::vector<std::string>& sceneNames();
    // A plain scene name: letters, digits, '_' and '-', not starting with '-'.
    static bool isSceneName(std::string_view name);

    // The file of a scene: an existing ".json" file path is taken as it is (the command line may
    // name a file); otherwise a plain name maps to scenesDir/Name.json. Anything else - a name
    // with '/', "..", spaces or other path characters - is rejected with a message in `error`,
    // since names come from scene data and the command line.
    std::optional<std::filesystem::path> resolve(std::string_view nameOrPath,
                                                 std::string* error = nullptr) const;

    // Makes world.loadScene(name) load through this registry. The world unloads everything not
    // kept across scenes before calling it; a scene that fails to load logs its problems
    // (Log::error) and leaves the world holding only the kept objects.
    static void installLoader(World& world, std::filesystem::path scenesDir);

  private:
    std::filesystem::path dir_;
};

}  // namespace dd
