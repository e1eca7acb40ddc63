// The first phase of a scene load: a file and its bases read, templates expanded, overrides
// merged into one flat plan of objects, each value tagged with its file, pointer and scope.
#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/SceneLoader.h"

namespace dd::scene {

// Key order is kept so that problems are reported in the order an author reads the file.
using Json = nlohmann::ordered_json;

struct Document {
    std::string display;  // the path as shown in messages
    Json json;
};

// The ids of one template instance by the names its template text uses for them.
struct Scope {
    std::string prefix;  // the instance's full id
    std::map<std::string, std::string, std::less<>> local;
};

// A value as written: its JSON, where it stands, and the scope its "@id" texts refer into
// (null for the file level, where ids are the full ids).
struct Value {
    const Json* json = nullptr;
    const Document* doc = nullptr;
    std::string pointer;
    const Scope* scope = nullptr;
};

using Keyed = std::vector<std::pair<std::string, Value>>;

struct PlannedComponent {
    std::string type;
    Value entry;
    Keyed fields;  // every key but "type", the last write of each key winning
};

struct PlannedObject {
    std::string id;  // full id, empty when the object has none
    std::string defaultName;
    Value entry;
    int parent = -1;
    int level = 0;  // which file of the base chain made it (bases have lower levels)
    Keyed props;    // name, tag, layer, active, position, rotation, scale, keepAcrossScenes
    std::vector<PlannedComponent> components;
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

// Helpers shared with the builder.
std::string childPointer(const std::string& pointer, std::string_view key);
std::string childPointer(const std::string& pointer, std::size_t index);
// A short rendering of a JSON value for "got ..." in messages.
std::string describeJson(const Json& value);
void report(std::vector<SceneProblem>& problems, const Document* doc, std::string pointer,
            std::string message);
inline void report(std::vector<SceneProblem>& problems, const Value& at, std::string message) {
    report(problems, at.doc, at.pointer, std::move(message));
}
// "a, b, c" from a list of names, cut short when long (log lines are limited).
std::string joinNames(const std::vector<std::string>& names);
// " (did you mean \"position\"?)" when one of the names is a likely misspelling's target, else "".
std::string suggest(std::string_view written, const std::vector<std::string>& names);
// A list of names, or the one it probably meant: for messages about an unknown name.
std::string namesOrSuggestion(std::string_view written, const std::vector<std::string>& names,
                              const std::string& listLabel);

// Limits that keep a runaway file (deep nesting, templates of templates) from exhausting the
// stack or memory; the game's scenes are far below them.
constexpr int kMaxDepth = 64;
constexpr std::size_t kMaxObjects = 10000;

}  // namespace dd::scene
