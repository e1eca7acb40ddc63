// The planner's own declarations, shared by the files that read a scene into a plan: base
// files and parsing, object entries, template instances, and the merging of keys into objects.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/ScenePlan.h"

namespace dd::scene {

namespace fs = std::filesystem;

// Shorthand keys for the engine's own component types, in the order their components are added.
struct Shorthand {
    const char* key;
    const char* type;
    bool many;  // a list of components rather than one
};
inline constexpr Shorthand kShorthands[] = {
    {"body", "Body", false},
    {"colliders", "Collider", true},
    {"renderer", "SpriteRenderer", false},
    {"text", "Text", false},
    {"image", "Image", false},
    {"button", "Button", false},
    {"anchor", "Anchor", false},
    {"animator", "Animator", false},
    {"emitter", "ParticleEmitter", false},
    {"audio", "AudioSource", false},
};

enum class EntryKind { Object, Override };

// The keys an object entry or an override may have.
std::vector<std::string> allowedKeys(EntryKind kind);

struct TemplateDef {
    const Json* json;
    const Document* doc;
    std::string pointer;
};

class Planner {
  public:
    Planner(Plan& plan, std::vector<SceneProblem>& problems) : plan_(plan), problems_(problems) {}

    // A file, read because it is the scene (from == null) or the base of `from`.
    // `pointer` is where `from` names this file ("/base", or "/base/1" in a list of bases).
    void file(const fs::path& path, const Document* from, const std::string& pointer = "/base");
    void text(std::string_view text, const fs::path& path);

  private:
    // Base files and parsing (PlanFiles.cpp).
    static bool readFile(const fs::path& path, std::string& out);
    static std::string plainString(const Json& j);
    static std::string lineColumn(std::string_view text, std::size_t byte);
    void parsed(std::string_view text, const fs::path& path, const std::string& display);

    // Object entries (PlanObjects.cpp).
    bool checkKeys(const Json& e, const Document* doc, const std::string& pointer, EntryKind kind);
    // The entry's own "id", or empty; a malformed one is reported and ignored.
    std::string readId(const Json& e, const Document* doc, const std::string& pointer);
    static std::string qualify(Scope* scope, const std::string& id);
    void duplicate(const std::string& id, const Document* doc, const std::string& pointer);
    // The new object's index, or -1 once the scene has too many.
    int newObject(const std::string& fullId, std::string defaultName, const Document* doc,
                  const std::string& pointer, int parent, Scope* scope);
    // Counts how deep objects and template instances are nested while one is being read.
    struct Nesting {
        explicit Nesting(int& depth) : depth_(depth) { ++depth_; }
        ~Nesting() { --depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
        int& depth_;
    };

    bool tooDeep(const Document* doc, const std::string& pointer);
    // An object entry in a list of objects or children.
    void entry(const Json& e, const Document* doc, const std::string& pointer, int parent,
               Scope* scope);

    // Template instances (PlanTemplates.cpp).
    // A template instance: the template's root and its descendants with ids under the instance's
    // id, then the instance's own keys on the root and its overrides on named descendants.
    // `forcedId` and `forcedName` are set when a template is itself an instance of another.
    int instance(const Json& e, const Document* doc, const std::string& pointer, int parent,
                 Scope* scope, const std::string& forcedId, const std::string& forcedName);

    // Keys merged into planned objects (PlanMerge.cpp).
    // Writes an entry's keys over a planned object: properties replace, components merge by type
    // (the k-th of a type in the entry meets the k-th of that type on the object), children add.
    void patch(int index, const Json& e, const Document* doc, const std::string& pointer,
               Scope* scope);
    void component(PlannedObject& o, const Json& c, const Document* doc, const std::string& pointer,
                   Scope* scope, const Shorthand& implied, std::map<std::string, int>& seen);

    Plan& plan_;
    std::vector<SceneProblem>& problems_;
    std::vector<fs::path> chain_;  // files being read, scene first, for base cycles
    std::vector<std::string> chainNames_;
    int levels_ = 0;
    int level_ = 0;
    std::map<std::string, TemplateDef> templates_;
    std::vector<Scope*> expanding_;  // template instances being expanded, outermost first
    std::vector<std::string> templateNames_;
    std::map<std::string, int> unnamedInstances_;
    int depth_ = 0;
    bool tooMany_ = false;
    std::size_t bodies_ = 0;     // Body components planned so far
    std::size_t colliders_ = 0;  // and Collider components
};

}  // namespace dd::scene
