// Reading scene files into a plan: base chains, templates with per-instance overrides, and a
// scene's objects overriding its base's. Field values are checked later, by the builder.
#include "platform/files/ScenePlan.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/files/Describe.h"

namespace dd::scene {

namespace fs = std::filesystem;

// Escapes the key as a JSON pointer requires, one character at a time, so that the '~' of an
// escape just written is not escaped again. A key "a/b~c" under "/objects/0" gives
// "/objects/0/a~1b~0c".
std::string childPointer(const std::string& pointer, std::string_view key) {
    std::string out = pointer;
    out += '/';
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

std::string childPointer(const std::string& pointer, std::size_t index) {
    return pointer + "/" + std::to_string(index);
}

// Objects are named by kind alone and lists of more than 8 elements by their length, which keeps
// large values out of messages. Other values appear as their JSON text, so a string shows its
// quotes.
std::string describeJson(const Json& value) {
    switch (value.type()) {
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            if (value.empty()) {
                return "an empty list";
            }
            if (value.size() > 8) {
                return "a list of " + std::to_string(value.size());
            }
            break;
        case Json::value_t::null:
            return "null";
        default:
            break;
    }
    std::string text = value.dump();
    // Texts of up to 40 bytes stay whole; a longer one keeps 37 and gets three dots, 40 again.
    if (text.size() > 40) {
        text = text.substr(0, 37) + "...";
    }
    return text;
}

// A null document leaves the file name empty. The display name is copied into the problem, so the
// list does not depend on the document afterwards.
void report(std::vector<SceneProblem>& problems, const Document* doc, std::string pointer,
            std::string message) {
    problems.push_back(
        {doc != nullptr ? doc->display : std::string(), std::move(pointer), std::move(message)});
}

std::string joinNames(const std::vector<std::string>& names) {
    constexpr std::size_t kShown = 12;
    std::string out;
    for (std::size_t i = 0; i < names.size() && i < kShown; ++i) {
        if (i > 0) {
            out += ", ";
        }
        out += names[i];
    }
    if (names.size() > kShown) {
        out += ", ...";
    }
    return out;
}

std::string suggest(std::string_view written, const std::vector<std::string>& names) {
    // Edit distance, small enough to run over every name in a message.
    auto distance = [](std::string_view a, std::string_view b) {
        // A single row is reused for the whole table. Before step i it holds the distances from
        // the first i - 1 bytes of `a` to every prefix of `b`; `above` saves the old value so that
        // it can serve as the next diagonal.
        std::vector<std::size_t> row(b.size() + 1);
        for (std::size_t j = 0; j <= b.size(); ++j) {
            row[j] = j;
        }
        for (std::size_t i = 1; i <= a.size(); ++i) {
            std::size_t diagonal = row[0];
            row[0] = i;
            for (std::size_t j = 1; j <= b.size(); ++j) {
                std::size_t above = row[j];
                std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
                row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + cost});
                diagonal = above;
            }
        }
        return row[b.size()];
    };
    // The work grows with the product of both lengths, so long texts are left out: a long written
    // name gets no suggestion, and long candidates are skipped.
    constexpr std::size_t kLongestCompared = 64;
    if (written.size() > kLongestCompared) {
        return {};
    }
    // One more than the distance still accepted. "scal" has 4 bytes, so the allowance is max(1, 1)
    // = 1 and "scale" is suggested; a name of 9 bytes may differ by 3. On equal distances the
    // earlier name stays.
    std::size_t best = std::max<std::size_t>(1, written.size() / 3) + 1;
    const std::string* pick = nullptr;
    for (const std::string& name : names) {
        if (name.size() > kLongestCompared) {
            continue;
        }
        std::size_t d = distance(written, name);
        if (d < best) {
            best = d;
            pick = &name;
        }
    }
    return pick != nullptr ? " (did you mean \"" + *pick + "\"?)" : std::string();
}

std::string namesOrSuggestion(std::string_view written, const std::vector<std::string>& names,
                              const std::string& listLabel) {
    // A close match replaces the list, so the message names either the likely target or the
    // choices, not both.
    std::string hint = suggest(written, names);
    if (!hint.empty()) {
        return hint;
    }
    return names.empty() ? std::string() : " (" + listLabel + ": " + joinNames(names) + ")";
}

// Names local to the template instance win; an id the scope does not know is taken as a full id,
// so template text can also refer to objects outside its instance. In the scope of "row3", "coin1"
// becomes "row3/coin1" before the search. An unknown id gives -1.
int Plan::lookup(const Scope* scope, std::string_view id) const {
    std::string_view full = id;
    if (scope != nullptr) {
        auto local = scope->local.find(id);
        if (local != scope->local.end()) {
            full = local->second;
        }
    }
    auto it = ids.find(full);
    return it == ids.end() ? -1 : it->second;
}

namespace {

// Object keys that set a property of the object itself.
const std::vector<std::string> kPropKeys = {"name",     "tag",      "layer", "active",
                                            "position", "rotation", "scale", "keepAcrossScenes"};

// Shorthand keys for the engine's own component types, in the order their components are added.
struct Shorthand {
    // Null in a default-made Shorthand, which is how component() recognises an entry of the
    // "components" list that must name its own type.
    const char* key;
    const char* type;
    bool many;  // a list of components rather than one
};
// allowedKeys() and patch() both walk this table, so a new row is accepted as a key and planned
// without further changes. Its type must be registered, or component() reports each use.
const Shorthand kShorthands[] = {
    {"body", "Body", false},
    {"colliders", "Collider", true},
    {"renderer", "SpriteRenderer", false},
    {"text", "Text", false},
    {"image", "Image", false},
    {"button", "Button", false},
    {"animator", "Animator", false},
    {"emitter", "ParticleEmitter", false},
    {"audio", "AudioSource", false},
};

// Object is an entry that can create something, in a list or as a template; Override is a value
// under "overrides", which changes an object that exists already.
enum class EntryKind { Object, Override };

// The result serves both as the test for unknown keys and as the names offered in the message
// about one.
std::vector<std::string> allowedKeys(EntryKind kind) {
    std::vector<std::string> keys;
    if (kind == EntryKind::Object) {
        keys.push_back("id");
    }
    keys.insert(keys.end(), kPropKeys.begin(), kPropKeys.end());
    keys.push_back("components");
    keys.push_back("children");
    for (const Shorthand& s : kShorthands) {
        keys.push_back(s.key);
    }
    if (kind == EntryKind::Object) {
        keys.push_back("template");
        keys.push_back("overrides");
    }
    return keys;
}

// The last writer wins, but a replaced key keeps its first position in the list. The whole Value
// is replaced, so file, pointer and scope follow the text that supplied the new value.
void setKeyed(Keyed& list, const std::string& key, Value value) {
    for (auto& [k, v] : list) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    list.emplace_back(key, std::move(value));
}

struct TemplateDef {
    const Json* json;
    const Document* doc;
    std::string pointer;
};

// Walks the files depth first: parsed() reads a file's base before its own templates and objects,
// entry() plans one object, instance() expands a template, and patch() writes keys over an object
// made by either. Because bases come first, later text finds earlier objects by id and overrides
// them. Problems are recorded and reading goes on where it can, so one pass lists as many as
// possible.
class Planner {
  public:
    Planner(Plan& plan, std::vector<SceneProblem>& problems) : plan_(plan), problems_(problems) {}

    // A file, read because it is the scene (from == null) or the base of `from`.
    void file(const fs::path& path, const Document* from) {
        // Two forms of the path are kept: `display` is what messages show, while `canonical`
        // identifies the file, so that a cycle is found even when its files name each other by
        // different routes.
        std::string display = path.lexically_normal().generic_string();
        std::error_code ec;
        fs::path canonical = fs::weakly_canonical(path, ec);
        if (ec) {
            canonical = path.lexically_normal();
        }
        if (from != nullptr) {
            // The chain holds the files still being read. If A has base B and B has base A, the
            // chain is [A, B] when A comes up again, and the message reads "A -> B -> A". Without
            // this test the recursion would not end.
            auto again = std::find(chain_.begin(), chain_.end(), canonical);
            if (again != chain_.end()) {
                std::string cycle;
                for (auto it = again; it != chain_.end(); ++it) {
                    cycle += chainNames_[static_cast<std::size_t>(it - chain_.begin())] + " -> ";
                }
                report(problems_, from, "/base", "base files form a cycle: " + cycle + display);
                return;
            }
        }
        std::string text;
        if (!readFile(path, text)) {
            // A missing base is reported in the file that names it, where the author can correct
            // it. The scene itself has no such file, so its problem carries its own path and an
            // empty pointer.
            if (from != nullptr) {
                report(problems_, from, "/base",
                       "base file \"" + plainString(from->json["base"]) +
                           "\" not found (looked for " + display + ")");
            } else {
                problems_.push_back({display, "", "cannot read the scene file"});
            }
            return;
        }
        // The file is on the chain while parsed() runs, since parsed() is what reads its base.
        // Both vectors are pushed and popped together because the cycle message uses an index of
        // one in the other.
        chain_.push_back(canonical);
        chainNames_.push_back(display);
        parsed(text, path, display);
        chain_.pop_back();
        chainNames_.pop_back();
    }

    // The path is not opened; it gives the text a name in messages, a directory for its base, and
    // a place in the chain, so a base that leads back to this path is reported as a cycle.
    void text(std::string_view text, const fs::path& path) {
        std::error_code ec;
        fs::path canonical = fs::weakly_canonical(path, ec);
        std::string display = path.lexically_normal().generic_string();
        chain_.push_back(ec ? path.lexically_normal() : canonical);
        chainNames_.push_back(display);
        parsed(text, path, display);
        chain_.pop_back();
        chainNames_.pop_back();
    }

  private:
    static bool readFile(const fs::path& path, std::string& out) {
        std::error_code ec;
        // Turns away directories as well as missing files; the error_code form returns false
        // instead of throwing.
        if (!fs::is_regular_file(path, ec)) {
            return false;
        }
        // Binary mode keeps the bytes as they stand in the file, so the positions given by the
        // parser match them.
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            return false;
        }
        std::ostringstream s;
        s << in.rdbuf();
        out = s.str();
        return true;
    }

    // Gives a string without the quotes that describeJson() would add, as the message around it
    // writes its own.
    static std::string plainString(const Json& j) {
        return j.is_string() ? j.get<std::string>() : describeJson(j);
    }

    static std::string lineColumn(std::string_view text, std::size_t byte) {
        // nlohmann counts the byte it stopped at from 1.
        std::size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
        std::size_t line = 1;
        std::size_t column = 1;
        for (std::size_t i = 0; i < end; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        return "line " + std::to_string(line) + ", column " + std::to_string(column);
    }

    void parsed(std::string_view text, const fs::path& path, const std::string& display) {
        // Added before parsing so that a malformed file also has a document to be reported under.
        // The reference is used again after the base has been read, which adds documents of its
        // own, so the container must not move its elements.
        Document& doc = plan_.documents.emplace_back();
        doc.display = display;
        try {
            doc.json = Json::parse(text.begin(), text.end(), nullptr, true, true);
        } catch (const Json::parse_error& e) {
            // The library's own text starts with its error id and a position; ours replaces both.
            std::string what = e.what();
            if (what.rfind("[json.exception", 0) == 0) {
                std::size_t colon = what.find(": ");
                if (colon != std::string::npos) {
                    what = what.substr(colon + 2);
                }
            }
            report(problems_, &doc, "",
                   "malformed JSON at " + lineColumn(text, e.byte) + ": " + what);
            return;
        }
        const Json& root = doc.json;
        if (!root.is_object()) {
            report(problems_, &doc, "",
                   "expected an object with \"objects\" (and optionally \"base\", \"templates\"), "
                   "got " +
                       describeJson(root));
            return;
        }
        for (const auto& [key, value] : root.items()) {
            if (key != "base" && key != "templates" && key != "objects") {
                report(problems_, &doc, childPointer("", key),
                       "unknown key \"" + key + "\"; expected base, templates or objects");
            }
        }
        // The base goes first: its templates must be known before this file places them, and its
        // objects must be planned before this file can override them.
        if (root.contains("base")) {
            const Json& base = root["base"];
            // Only scene files are read as bases, so a scene cannot make the loader read others.
            if (!base.is_string() || fs::path(base.get<std::string>()).extension() != ".json") {
                report(problems_, &doc, "/base",
                       "expected the path of a .json base file, got " + describeJson(base));
            } else {
                // A relative base path starts from the directory of the file that names it, not
                // from the working directory.
                file(path.parent_path() / base.get<std::string>(), &doc);
            }
        }
        // Taken after the base has been read, so a base has a lower level than the file built on
        // it: with one base, the base is 1 and the scene 2. entry() compares levels to tell an
        // override from a duplicate.
        level_ = ++levels_;
        if (root.contains("templates")) {
            const Json& templates = root["templates"];
            if (!templates.is_object()) {
                report(problems_, &doc, "/templates",
                       "expected an object of named templates, got " + describeJson(templates));
            } else {
                for (const auto& [name, def] : templates.items()) {
                    std::string pointer = childPointer("/templates", name);
                    if (!def.is_object()) {
                        report(problems_, &doc, pointer,
                               "expected a template object, got " + describeJson(def));
                        continue;
                    }
                    // A template of the same name from a base is replaced. Instances the base has
                    // already placed keep the old text, while later expansions use the new one,
                    // also where a base's template places it by name.
                    templates_[name] = TemplateDef{&def, &doc, pointer};
                }
            }
        }
        if (root.contains("objects")) {
            const Json& objects = root["objects"];
            if (!objects.is_array()) {
                report(problems_, &doc, "/objects",
                       "expected a list of objects, got " + describeJson(objects));
            } else {
                for (std::size_t i = 0; i < objects.size(); ++i) {
                    // Objects in this list have no parent (-1) and no scope, so their ids are full
                    // ids as written.
                    entry(objects[i], &doc, childPointer("/objects", i), -1, nullptr);
                }
            }
        }
    }

    bool checkKeys(const Json& e, const Document* doc, const std::string& pointer, EntryKind kind) {
        // Built once and shared by all planners, since the allowed keys depend on nothing but the
        // kind of entry.
        static const std::vector<std::string> objectKeys = allowedKeys(EntryKind::Object);
        static const std::vector<std::string> overrideKeys = allowedKeys(EntryKind::Override);
        const auto& allowed = kind == EntryKind::Object ? objectKeys : overrideKeys;
        bool ok = true;
        for (const auto& [key, value] : e.items()) {
            if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
                // These three keys are valid on an object entry, so they get a message of their
                // own instead of being called unknown.
                std::string why = kind == EntryKind::Override &&
                                          (key == "id" || key == "template" || key == "overrides")
                                      ? "an override cannot set \"" + key + "\""
                                      : "unknown object key \"" + key + "\"" +
                                            namesOrSuggestion(key, allowed, "keys");
                report(problems_, doc, childPointer(pointer, key), why);
                ok = false;
            }
        }
        return ok;
    }

    // The entry's own "id", or empty; a malformed one is reported and ignored.
    std::string readId(const Json& e, const Document* doc, const std::string& pointer) {
        if (!e.contains("id")) {
            return {};
        }
        const Json& id = e["id"];
        // The test for empty text comes first because the last one reads the first character. A
        // leading '@' marks a reference, so an id may not begin with it.
        if (!id.is_string() || id.get<std::string>().empty() || id.get<std::string>()[0] == '@') {
            report(problems_, doc, childPointer(pointer, "id"),
                   "expected an id (a non-empty text, without the '@' used to refer to it), got " +
                       describeJson(id));
            return {};
        }
        return id.get<std::string>();
    }

    // An id "coin1" inside instance "row3" becomes "row3/coin1". An empty id stays empty, so
    // unnamed objects are not entered in the plan's ids.
    static std::string qualify(Scope* scope, const std::string& id) {
        if (id.empty() || scope == nullptr) {
            return id;
        }
        return scope->prefix + "/" + id;
    }

    // Call this only for an id that is already in plan_.ids, as at() throws for one that is not.
    void duplicate(const std::string& id, const Document* doc, const std::string& pointer) {
        const PlannedObject& first = plan_.objects[static_cast<std::size_t>(plan_.ids.at(id))];
        report(problems_, doc, childPointer(pointer, "id"),
               "duplicate id \"" + id + "\" (already used at " + first.entry.doc->display + ": " +
                   first.entry.pointer + ")");
    }

    // The new object's index, or -1 once the scene has too many.
    int newObject(const std::string& fullId, std::string defaultName, const Document* doc,
                  const std::string& pointer, int parent, Scope* scope) {
        // Bounds what a small file can expand to. The flag keeps the message from repeating, and
        // entry() and instance() return at once when they see it, which ends an expansion quickly.
        if (plan_.objects.size() >= kMaxObjects) {
            if (!tooMany_) {
                tooMany_ = true;
                report(problems_, doc, pointer,
                       "the scene has more than " + std::to_string(kMaxObjects) +
                           " objects (a template that places itself many times over?)");
            }
            return -1;
        }
        int index = static_cast<int>(plan_.objects.size());
        PlannedObject& o = plan_.objects.emplace_back();
        o.id = fullId;
        o.defaultName = std::move(defaultName);
        // The JSON is null because this value records only where the object was placed and in
        // which scope; its contents reach the plan through patch().
        o.entry = Value{nullptr, doc, pointer, scope};
        o.parent = parent;
        o.level = level_;
        if (!fullId.empty()) {
            plan_.ids.emplace(fullId, index);
            // Template text in progress sees the new object by its id relative to the instance.
            for (Scope* s : expanding_) {
                // The '/' after the prefix is required so that "row3" does not claim "row30/coin".
                // With "row3" and "row3/c1" both being expanded, the object "row3/c1/gem" is
                // entered as "c1/gem" in the outer scope and as "gem" in the inner one.
                if (fullId.size() > s->prefix.size() &&
                    fullId.compare(0, s->prefix.size(), s->prefix) == 0 &&
                    fullId[s->prefix.size()] == '/') {
                    s->local.emplace(fullId.substr(s->prefix.size() + 1), fullId);
                }
            }
        }
        return index;
    }

    // An object entry in a list of objects or children.
    // Counts how deep objects and template instances are nested while one is being read.
    struct Nesting {
        // The destructor takes the level back, so the many early returns of entry() and instance()
        // leave the depth correct.
        explicit Nesting(int& depth) : depth_(depth) { ++depth_; }
        ~Nesting() { --depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
        int& depth_;
    };

    bool tooDeep(const Document* doc, const std::string& pointer) {
        // Asked before the caller makes its own Nesting, so kMaxDepth levels may be open at once
        // and the next one is refused.
        if (depth_ < kMaxDepth) {
            return false;
        }
        report(problems_, doc, pointer,
               "objects nested more than " + std::to_string(kMaxDepth) + " levels deep");
        return true;
    }

    void entry(const Json& e, const Document* doc, const std::string& pointer, int parent,
               Scope* scope) {
        // Once the object limit is reached the rest is skipped silently, as the problem is already
        // recorded.
        if (tooMany_ || tooDeep(doc, pointer)) {
            return;
        }
        Nesting nesting(depth_);
        if (!e.is_object()) {
            report(problems_, doc, pointer, "expected an object, got " + describeJson(e));
            return;
        }
        checkKeys(e, doc, pointer, EntryKind::Object);
        // Handled before the id is read, because instance() works out ids by its own rules and
        // reads the id itself.
        if (e.contains("template")) {
            instance(e, doc, pointer, parent, scope, {}, {});
            return;
        }
        if (e.contains("overrides")) {
            report(problems_, doc, childPointer(pointer, "overrides"),
                   "\"overrides\" belongs to a template instance (an object with \"template\"); to "
                   "change an object of an instance, give its full id, such as \"row3/coin1\"");
        }
        std::string localId = readId(e, doc, pointer);
        std::string fullId = qualify(scope, localId);
        // Unnamed objects skip this search: they neither override nor clash with another.
        if (!fullId.empty() && plan_.ids.count(fullId) != 0) {
            int existing = plan_.ids.at(fullId);
            // Only an object of a base file is overridden; template text never overrides.
            if (scope == nullptr &&
                plan_.objects[static_cast<std::size_t>(existing)].level < level_) {
                // The object keeps its index, its parent and its level; only the keys written here
                // change. The place of this entry in the lists does not move it, so `parent` is
                // not used.
                patch(existing, e, doc, pointer, scope);
                return;
            }
            duplicate(fullId, doc, pointer);
            return;
        }
        // The default name comes from the short id, so "row3/coin1" is called "coin1"; an object
        // without an id is called "Object".
        int index =
            newObject(fullId, localId.empty() ? "Object" : localId, doc, pointer, parent, scope);
        patch(index, e, doc, pointer, scope);
    }

    // A template instance: the template's root and its descendants with ids under the instance's
    // id, then the instance's own keys on the root and its overrides on named descendants.
    // `forcedId` and `forcedName` are set when a template is itself an instance of another.
    int instance(const Json& e, const Document* doc, const std::string& pointer, int parent,
                 Scope* scope, const std::string& forcedId, const std::string& forcedName) {
        if (tooMany_ || tooDeep(doc, pointer)) {
            return -1;
        }
        // A placed template takes two levels of depth, one in entry() and one here. A template
        // made from another adds a further one for each step.
        Nesting nesting(depth_);
        const Json& nameJson = e["template"];
        std::string templatePointer = childPointer(pointer, "template");
        if (!nameJson.is_string()) {
            report(problems_, doc, templatePointer,
                   "expected a template name, got " + describeJson(nameJson));
            return -1;
        }
        std::string name = nameJson.get<std::string>();
        // Looked up when the instance is placed, so templates may refer to each other in whatever
        // order the file defines them.
        auto def = templates_.find(name);
        if (def == templates_.end()) {
            std::vector<std::string> known;
            for (const auto& [n, d] : templates_) {
                known.push_back(n);
            }
            report(problems_, doc, templatePointer,
                   "no template named \"" + name + "\"" +
                       (known.empty() ? std::string(" (this scene has no templates)")
                                      : namesOrSuggestion(name, known, "templates")));
            return -1;
        }
        // templateNames_ lists the templates being expanded now, outermost first. If "row" holds a
        // "coin" and "coin" holds a "row", the message shows "row -> coin -> row". Placing one
        // template twice side by side is allowed, as the name is removed in between.
        if (std::find(templateNames_.begin(), templateNames_.end(), name) != templateNames_.end()) {
            std::string cycle;
            for (const auto& n : templateNames_) {
                cycle += n + " -> ";
            }
            report(problems_, doc, templatePointer,
                   "template \"" + name + "\" contains itself: " + cycle + name);
            return -1;
        }
        std::string localId = readId(e, doc, pointer);
        // Set when the text of one template is an instance of another. Both then describe the same
        // root object, so the inner expansion takes over the id of the outer one instead of making
        // its own.
        std::string fullId = forcedId;
        std::string defaultName =
            forcedName.empty() ? (localId.empty() ? name : localId) : forcedName;
        if (fullId.empty()) {
            // An instance without an id still needs a prefix for its descendants, so it gets one
            // from a counter for each template name: the first unnamed "coin" inside "row3" is
            // "row3/coin#1". The counter runs through the whole plan, so the next unnamed "coin"
            // is "#2" even in another scope.
            fullId = qualify(scope, localId.empty()
                                        ? name + "#" + std::to_string(++unnamedInstances_[name])
                                        : localId);
        } else if (!localId.empty() && scope != nullptr) {
            // A template made from another: its own id names the root inside its text.
            scope->local.emplace(localId, fullId);
        }
        // Unlike a plain entry, an instance does not override an object of a base file; an id
        // already in use is a duplicate at whatever level.
        if (plan_.ids.count(fullId) != 0) {
            duplicate(fullId, doc, pointer);
            return -1;
        }

        // Kept in the plan because planned values point to their scope and are read after the
        // planner is gone. Its address must stay the same while nested instances add more scopes.
        Scope& inner = plan_.scopes.emplace_back();
        inner.prefix = fullId;
        // Must come before the root is made, since newObject() enters new ids into the scopes
        // found in this list.
        expanding_.push_back(&inner);
        templateNames_.push_back(name);
        const TemplateDef& t = def->second;
        int root = -1;
        if (t.json->contains("template")) {
            checkKeys(*t.json, t.doc, t.pointer, EntryKind::Object);
            // The inner call creates the root and writes this template's own keys and overrides
            // over it, so nothing is left to patch here. Both scopes have the same prefix and are
            // both being expanded, so the descendants' ids are known in this one too.
            root = instance(*t.json, t.doc, t.pointer, parent, &inner, fullId, defaultName);
        } else {
            checkKeys(*t.json, t.doc, t.pointer, EntryKind::Object);
            if (t.json->contains("overrides")) {
                report(
                    problems_, t.doc, childPointer(t.pointer, "overrides"),
                    "\"overrides\" belongs to a template instance (an object with \"template\")");
            }
            std::string rootId = readId(*t.json, t.doc, t.pointer);
            // The id in the template's text names the root within the instance. With id "coin" in
            // the template and instance "row3", "@coin" in that text and an override key "coin"
            // both lead to "row3".
            if (!rootId.empty()) {
                inner.local.emplace(rootId, fullId);
            }
            // The object is recorded at the entry that places it, while the values patched next
            // point into the template. Problems about the object and about its values can
            // therefore stand in different files.
            root = newObject(fullId, defaultName, doc, pointer, parent, &inner);
            if (root >= 0) {
                patch(root, *t.json, t.doc, t.pointer, &inner);
            }
        }
        // Removed before the instance's own keys are read: a child written on the instance may
        // place the same template again, which is not a template containing itself.
        templateNames_.pop_back();
        expanding_.pop_back();
        if (root < 0) {
            return -1;
        }

        // Written after the template's text, so the instance's keys win. They use the caller's
        // scope, because their "@id" texts and the ids of added children belong to the place where
        // the instance is written.
        patch(root, e, doc, pointer, scope);
        if (e.contains("overrides")) {
            const Json& overrides = e["overrides"];
            std::string overridesPointer = childPointer(pointer, "overrides");
            if (!overrides.is_object()) {
                report(problems_, doc, overridesPointer,
                       "expected an object of overrides by id, got " + describeJson(overrides));
                return root;
            }
            for (const auto& [key, value] : overrides.items()) {
                std::string at = childPointer(overridesPointer, key);
                // Keys are ids relative to the instance and may reach into nested ones, such as
                // "c1/gem".
                auto target = inner.local.find(key);
                if (target == inner.local.end()) {
                    std::vector<std::string> known;
                    for (const auto& [k, full] : inner.local) {
                        known.push_back(k);
                    }
                    report(problems_, doc, at,
                           "template \"" + name + "\" has no object with id \"" + key + "\"" +
                               (known.empty() ? std::string(" (it has no ids)")
                                              : " (ids: " + joinNames(known) + ")"));
                    continue;
                }
                if (!value.is_object()) {
                    report(problems_, doc, at,
                           "expected an object of keys to override, got " + describeJson(value));
                    continue;
                }
                checkKeys(value, doc, at, EntryKind::Override);
                // Comes after the instance's own keys, so an override that names the root has the
                // last word. The scope is again that of the text that wrote the override.
                patch(plan_.ids.at(target->second), value, doc, at, scope);
            }
        }
        return root;
    }

    // Writes an entry's keys over a planned object: properties replace, components merge by type
    // (the k-th of a type in the entry meets the k-th of that type on the object), children add.
    void patch(int index, const Json& e, const Document* doc, const std::string& pointer,
               Scope* scope) {
        PlannedObject& o = plan_.objects[static_cast<std::size_t>(index)];
        // Follows the order of kPropKeys, not that of the file. Keys missing from the entry leave
        // earlier values as they are.
        for (const std::string& key : kPropKeys) {
            if (e.contains(key)) {
                setKeyed(o.props, key, Value{&e[key], doc, childPointer(pointer, key), scope});
            }
        }
        // Counts the components of each type within this one entry, across shorthands and the
        // "components" list. For an object with two colliders, "colliders": [{}, {...}] leaves the
        // first unchanged and writes to the second.
        std::map<std::string, int> seen;
        for (const Shorthand& s : kShorthands) {
            if (!e.contains(s.key)) {
                continue;
            }
            const Json& value = e[s.key];
            std::string at = childPointer(pointer, s.key);
            if (s.many) {
                if (!value.is_array()) {
                    report(problems_, doc, at,
                           std::string("expected a list of ") + s.type + " objects, got " +
                               describeJson(value));
                    continue;
                }
                for (std::size_t i = 0; i < value.size(); ++i) {
                    component(o, value[i], doc, childPointer(at, i), scope, s, seen);
                }
            } else {
                component(o, value, doc, at, scope, s, seen);
            }
        }
        if (e.contains("components")) {
            const Json& list = e["components"];
            std::string at = childPointer(pointer, "components");
            if (!list.is_array()) {
                report(problems_, doc, at,
                       "expected a list of components, got " + describeJson(list));
            } else {
                for (std::size_t i = 0; i < list.size(); ++i) {
                    // The empty Shorthand has a null key, which tells component() to take the type
                    // from the element itself.
                    component(o, list[i], doc, childPointer(at, i), scope, {}, seen);
                }
            }
        }
        // Children come last because planning them adds to plan_.objects, and `o` is not used
        // after that. It also gives new children higher indexes than their parent.
        if (e.contains("children")) {
            const Json& list = e["children"];
            std::string at = childPointer(pointer, "children");
            if (!list.is_array()) {
                report(problems_, doc, at, "expected a list of objects, got " + describeJson(list));
            } else {
                for (std::size_t i = 0; i < list.size(); ++i) {
                    entry(list[i], doc, childPointer(at, i), index, scope);
                }
            }
        }
    }

    void component(PlannedObject& o, const Json& c, const Document* doc, const std::string& pointer,
                   Scope* scope, const Shorthand& implied, std::map<std::string, int>& seen) {
        if (!c.is_object()) {
            report(problems_, doc, pointer,
                   "expected a component object {\"type\": ..., field: value}, got " +
                       describeJson(c));
            return;
        }
        std::string type;
        if (implied.key != nullptr) {
            type = implied.type;
            // The shorthand key already fixes the type, so a written one is refused even when it
            // agrees, and the component is left out.
            if (c.contains("type")) {
                report(problems_, doc, childPointer(pointer, "type"),
                       std::string("\"type\" is not needed here: \"") + implied.key + "\" is a " +
                           implied.type);
                return;
            }
        } else {
            if (!c.contains("type")) {
                report(problems_, doc, pointer, "a component needs a \"type\"");
                return;
            }
            if (!c["type"].is_string()) {
                report(problems_, doc, childPointer(pointer, "type"),
                       "expected a component type name, got " + describeJson(c["type"]));
                return;
            }
            type = c["type"].get<std::string>();
        }
        // Tested before the component is counted, so one of unknown type takes no part in
        // matching.
        if (!ComponentRegistry::has(type)) {
            report(problems_, doc, implied.key != nullptr ? pointer : childPointer(pointer, "type"),
                   "unknown component type \"" + type + "\"" +
                       suggest(type, ComponentRegistry::names()));
            return;
        }
        int occurrence = seen[type]++;
        PlannedComponent* target = nullptr;
        for (PlannedComponent& existing : o.components) {
            // The count goes down only at components of the same type, as && skips the decrement
            // otherwise. For the third collider `occurrence` starts at 2: the first two bring it
            // to 1 and 0, and the third matches.
            if (existing.type == type && occurrence-- == 0) {
                target = &existing;
                break;
            }
        }
        // The object has fewer of this type than the entry, so one is added. Its recorded place
        // stays that of this first text; later entries change only its fields.
        if (target == nullptr) {
            target = &o.components.emplace_back();
            target->type = type;
            target->entry = Value{&c, doc, pointer, scope};
        }
        // `value` refers into the document's JSON, so its address can be kept after the loop.
        // Fields are merged one by one, which lets an entry change a single field and keep the
        // rest.
        for (const auto& [key, value] : c.items()) {
            if (key != "type") {
                setKeyed(target->fields, key,
                         Value{&value, doc, childPointer(pointer, key), scope});
            }
        }
    }

    Plan& plan_;
    std::vector<SceneProblem>& problems_;
    std::vector<fs::path> chain_;  // files being read, scene first, for base cycles
    std::vector<std::string> chainNames_;
    // The number of levels handed out so far; level_ is the one of the file now being read, which
    // newObject() stamps on its objects.
    int levels_ = 0;
    int level_ = 0;
    // Shared by the scene and its bases, filled from the innermost base outwards.
    std::map<std::string, TemplateDef> templates_;
    std::vector<Scope*> expanding_;  // template instances being expanded, outermost first
    // Pushed and popped with expanding_, so both describe the same nesting, one by name and one by
    // scope.
    std::vector<std::string> templateNames_;
    std::map<std::string, int> unnamedInstances_;
    int depth_ = 0;
    bool tooMany_ = false;
};

}  // namespace

// Problems are added to the list, not thrown. When there are some, the plan may hold only part of
// the scene, and its values still point into its own documents and scopes, so it must outlive
// their use.
void planFile(const fs::path& file, Plan& plan, std::vector<SceneProblem>& problems) {
    Planner(plan, problems).file(file, nullptr);
}

void planText(std::string_view text, const fs::path& file, Plan& plan,
              std::vector<SceneProblem>& problems) {
    Planner(plan, problems).text(text, file);
}

}  // namespace dd::scene
