// Scene names to scene files, with path-like names refused, and the world's scene loader.
// A failed load is logged and leaves only the kept objects; the game carries on from there.
#include "platform/files/SceneRegistry.h"

#include <system_error>
#include <utility>

#include "platform/Log.h"
#include "platform/files/SceneLoader.h"
#include "platform/scene/World.h"

namespace dd {

// Turns a requested scene into a file path and loads it into the world. The callback from
// installLoader passes each request through resolve, which takes an existing .json file or a name
// that isSceneName accepts, then gives the path to SceneLoader::load. Failure at either step is
// logged and returned as false.
SceneRegistry::SceneRegistry(std::filesystem::path scenesDir) : dir_(std::move(scenesDir)) {}

const std::vector<std::string>& SceneRegistry::sceneNames() {
    // Built on the first call and kept, so the returned reference stays valid. resolve does not
    // consult this list.
    static const std::vector<std::string> names = {"Menu", "Shop", "GamePlay", "GamePlay02",
                                                   "GamePlay03"};
    return names;
}

bool SceneRegistry::isSceneName(std::string_view name) {
    constexpr std::size_t kLongest = 64;
    // The empty test must precede name[0]. A name of 64 characters passes, one of 65 fails.
    if (name.empty() || name.size() > kLongest || name[0] == '-') {
        return false;
    }
    for (char c : name) {
        // resolve relies on this check before joining a name to dir_: "../Menu" fails at its first
        // '.'.
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '_' || c == '-';
        if (!plain) {
            return false;
        }
    }
    return true;
}

std::optional<std::filesystem::path> SceneRegistry::resolve(std::string_view nameOrPath,
                                                            std::string* error) const {
    std::filesystem::path asPath(nameOrPath);
    std::error_code ec;
    // With `ec`, a filesystem error counts as no file instead of throwing. Relative paths start
    // from the working directory, not dir_.
    if (asPath.extension() == ".json" && std::filesystem::is_regular_file(asPath, ec)) {
        return asPath;
    }
    if (!isSceneName(nameOrPath)) {
        if (error != nullptr) {
            // Appended piece by piece: `"\"" + std::string(...)` trips a false -Wrestrict in
            // GCC 12.
            error->assign(1, '"');
            error->append(nameOrPath);
            error->append(
                "\" is neither a scene name (letters, digits, '_' and '-') nor an existing "
                ".json file");
        }
        return std::nullopt;
    }
    // Existence is not checked here, so a well-formed name without a file still yields a path.
    return dir_ / (std::string(nameOrPath) + ".json");
}

void SceneRegistry::installLoader(World& world, std::filesystem::path scenesDir) {
    // The lambda owns its registry, so it can outlive this call.
    world.setSceneLoader([registry = SceneRegistry(std::move(scenesDir))](
                             World& w, const std::string& name) -> bool {
        std::string error;
        std::optional<std::filesystem::path> file = registry.resolve(name, &error);
        if (!file) {
            Log::error("cannot load scene: %s", error.c_str());
            return false;
        }
        SceneLoadResult result = SceneLoader::load(w, *file);
        if (!result.ok) {
            Log::error("scene '%s' did not load (%zu problems); only kept objects remain",
                       LogName(name).c_str(), result.problems.size());
            for (const SceneProblem& p : result.problems) {
                Log::error("%s", p.text().c_str());
            }
            return false;
        }
        return true;
    });
}

}  // namespace dd
