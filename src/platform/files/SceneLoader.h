// Loading JSON scene files into a world, all or nothing, and checking them without loading.
// The format is described for scene authors in scenes/README.md.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace dd {

class World;

// One thing wrong with a scene file: which file, where in it (a JSON pointer such as
// "/objects/3/components/0/speed", empty for the file as a whole) and what was expected.
struct SceneProblem {
    std::string file;
    std::string pointer;
    std::string message;
    // Set on the last entry of a list cut short: how many problems were found but not listed.
    std::size_t more = 0;
    // Set on what only a check lists: a scene the game loads, but the window draws cut short.
    bool drawnCutShort = false;
    // "scenes/Menu.json: /objects/2/components/0/speed: expected a number, got \"fast\""
    std::string text() const;
};

struct SceneLoadResult {
    bool ok = false;
    std::string error;  // the first problem's text; empty when ok
    std::vector<SceneProblem> problems;
    std::size_t objectsCreated = 0;
    explicit operator bool() const { return ok; }
};

class SceneLoader {
  public:
    // Reads the file (and its bases), builds every object aside, wires every reference and
    // button, and only when all of that succeeded creates the objects in the world (base objects
    // first, parents before children) and wakes it. On failure the world is as it was: nothing
    // of the file exists in it and none of its components ran. Never throws.
    static SceneLoadResult load(World& world, const std::filesystem::path& file);
    // The same from text standing for a file (base paths are taken relative to `file`).
    static SceneLoadResult loadText(World& world, std::string_view json,
                                    const std::filesystem::path& file);

    // Every problem of a scene file, found by building it aside; no world is touched. Besides
    // what a load refuses, a check lists a scene that draws more a frame than the window does
    // (the window loads it and leaves out what passes its budget, DrawBudget.h).
    static std::vector<SceneProblem> check(const std::filesystem::path& file);
    static std::vector<SceneProblem> checkText(std::string_view json,
                                               const std::filesystem::path& file);

    // The sprites the game can draw: once set, a "sprite" field (of a renderer, an image or an
    // animator pose) naming none of them is a problem of the file. Unset, any name passes.
    using SpriteCheck = bool (*)(std::string_view name);
    static void setSpriteCheck(SpriteCheck check);
    static SpriteCheck spriteCheck();
    // The same for the sounds the game can play: a "clip" field (or a field whose name ends in
    // "Clip") naming none of them is a problem of the file.
    using ClipCheck = bool (*)(std::string_view name);
    static void setClipCheck(ClipCheck check);
    static ClipCheck clipCheck();
};

}  // namespace dd
