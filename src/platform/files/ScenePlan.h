// The first phase of a scene load: a file and its bases read, templates expanded, overrides
// merged into one flat plan of objects, each value tagged with its file, pointer and scope.
#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/files/SceneJson.h"
#include "platform/files/SceneLoader.h"
#include "platform/files/SceneMessages.h"

namespace dd::scene {

struct PlannedComponent {
    std::string type;
    Value entry;
    Keyed fields;  // every key but "type", the last write of each key winning
    // Where each key stands in `fields`, so merging many overrides costs no repeated search.
    std::unordered_map<std::string, std::size_t> index;
};

struct PlannedObject {
    std::string id;  // full id, empty when the object has none
    std::string defaultName;
    Value entry;
    int parent = -1;
    int level = 0;  // which file of the base chain made it (bases have lower levels)
    Keyed props;    // name, tag, layer, active, position, rotation, scale, keepAcrossScenes
    std::vector<PlannedComponent> components;
    bool tooManyComponents = false;  // reported once
};

struct Plan {
    std::deque<Document> documents;
    std::deque<Scope> scopes;
    std::deque<PlannedObject> objects;  // parents before children, base objects first
    std::map<std::string, int, std::less<>> ids;

    // The object an "@id" written in this scope names, or -1.
    int lookup(const Scope* scope, std::string_view id) const;
};

// Reads a scene from a file, or from text standing for that file. Problems are appended; the
// plan is usable only when none were added.
void planFile(const std::filesystem::path& file, Plan& plan, std::vector<SceneProblem>& problems);
void planText(std::string_view text, const std::filesystem::path& file, Plan& plan,
              std::vector<SceneProblem>& problems);

// Limits that keep a runaway file (deep nesting, templates of templates) from exhausting the
// stack or memory; the game's scenes are far below them.
constexpr int kMaxDepth = 64;
constexpr std::size_t kMaxObjects = 10000;
constexpr std::size_t kMaxBaseChain = 16;
constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;
constexpr std::size_t kMaxComponents = 256;  // on one object
// Box2D's continuous collision slows to seconds a frame with hundreds of overlapping bodies; the
// game's scenes have one or two.
constexpr std::size_t kMaxBodies = 128;
// What a scene's colliders may give the simulation, counted over every collider (static ones,
// those on children of a body and those switched off, which the game may switch on): the pieces
// Box2D holds (a box or circle is one, a polygon one per convex part), and the pairs of pieces
// that overlap where the file places them. The game's scenes hold 112 pieces that overlap in 240
// pairs; a pile of solid pieces on bodies at the pair budget steps in about 10 ms.
constexpr std::size_t kMaxColliderPieces = 2048;
constexpr std::size_t kMaxOverlappingPairs = 8192;
// The problem of a scene past the pieces budget.
std::string tooManyPieces();
// Any text value of a file (a name, a tag, a widget's text), in bytes.
constexpr std::size_t kMaxTextBytes = 256;
// The characters of all the Text widgets of a scene: what the window draws each frame at most.
// The game's scenes hold some hundred (texts the game writes at run time are short).
constexpr std::size_t kMaxSceneTextBytes = 4096;

}  // namespace dd::scene
