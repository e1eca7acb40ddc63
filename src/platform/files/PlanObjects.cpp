// Object entries: their keys and ids checked, new objects planned, and a base file's objects
// overridden by the scene's.
#include "platform/files/Planner.h"

#include <algorithm>

namespace dd::scene {

// Reports each key that does not belong and returns false if there was one. entry() and instance()
// read on regardless, since patch() looks up known keys by name and passes over the rest.
bool Planner::checkKeys(const Json& e, const Document* doc, const std::string& pointer,
                        EntryKind kind) {
    // Built on first use and kept, as the lists are the same for every entry.
    static const std::vector<std::string> objectKeys = allowedKeys(EntryKind::Object);
    static const std::vector<std::string> overrideKeys = allowedKeys(EntryKind::Override);
    const auto& allowed = kind == EntryKind::Object ? objectKeys : overrideKeys;
    bool ok = true;
    for (const auto& [key, value] : e.items()) {
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            // The three keys are valid on an object, so calling them unknown in an override would
            // mislead; they get a message of their own.
            std::string why =
                kind == EntryKind::Override &&
                        (key == "id" || key == "template" || key == "overrides")
                    ? "an override cannot set \"" + shown(key) + "\""
                    : "unknown object key \"" + shown(key) + "\"" +
                          (listing(problems_) ? namesOrSuggestion(key, allowed, "keys")
                                              : std::string());
            report(problems_, doc, childPointer(pointer, key), why);
            ok = false;
        }
    }
    return ok;
}

// The entry's own "id", or empty; a malformed one is reported and ignored.
std::string Planner::readId(const Json& e, const Document* doc, const std::string& pointer) {
    if (!e.contains("id")) {
        return {};
    }
    const Json& id = e["id"];
    // The emptiness test must stand before the look at the first character. After a refusal the
    // caller gets an empty id and treats the entry as unnamed, so the object is still planned.
    if (!id.is_string() || id.get<std::string>().empty() || id.get<std::string>()[0] == '@') {
        report(problems_, doc, childPointer(pointer, "id"),
               "expected an id (a non-empty text, without the '@' used to refer to it), got " +
                   describeJson(id));
        return {};
    }
    return id.get<std::string>();
}

std::string Planner::qualify(Scope* scope, const std::string& id) {
    // In a scope with prefix "row3", "coin1" becomes "row3/coin1", and an instance placed inside
    // that one adds a further part. An empty id stays empty so that unnamed objects do not all end
    // up as "row3/".
    if (id.empty() || scope == nullptr) {
        return id;
    }
    return scope->prefix + "/" + id;
}

void Planner::duplicate(const std::string& id, const Document* doc, const std::string& pointer) {
    // The id must already be in plan_.ids, or at() throws; both callers check that first.
    const PlannedObject& first = plan_.objects[static_cast<std::size_t>(plan_.ids.at(id))];
    report(problems_, doc, childPointer(pointer, "id"),
           "duplicate id \"" + shown(id) + "\" (already used at " + first.entry.doc->display +
               ": " + first.entry.pointer + ")");
}

// The new object's index, or -1 once the scene has too many.
int Planner::newObject(const std::string& fullId, std::string defaultName, const Document* doc,
                       const std::string& pointer, int parent, Scope* scope) {
    if (plan_.objects.size() >= kMaxObjects) {
        // Besides limiting the message to one, the flag makes entry() and instance() return at
        // once, which ends a runaway expansion quickly.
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
    // The JSON pointer is null because this Value records just the place of the entry, which
    // duplicate() quotes when the id turns up again.
    o.entry = Value{nullptr, doc, pointer, scope};
    o.parent = parent;
    // The level is that of the file being read, even when the object comes from a template defined
    // in a base.
    o.level = level_;
    if (!fullId.empty()) {
        plan_.ids.emplace(fullId, index);
        // Template text in progress sees the new object by its id relative to the instance.
        for (Scope* s : expanding_) {
            // Every open instance whose prefix starts the id learns its own short name. With
            // "row3" and "row3/coin1" open, "row3/coin1/spark" becomes "coin1/spark" in the first
            // and "spark" in the second. The test for "/" keeps "row30/x" out of "row3". The
            // root's id equals the prefix and is left out here; instance() registers the root's
            // own name.
            if (fullId.size() > s->prefix.size() &&
                fullId.compare(0, s->prefix.size(), s->prefix) == 0 &&
                fullId[s->prefix.size()] == '/') {
                s->local.emplace(fullId.substr(s->prefix.size() + 1), fullId);
            }
        }
    }
    return index;
}

bool Planner::tooDeep(const Document* doc, const std::string& pointer) {
    // Both entry() and instance() check this and then add a level, so a template instance in a
    // list uses up two levels, one for each call.
    if (depth_ < kMaxDepth) {
        return false;
    }
    report(problems_, doc, pointer,
           "objects nested more than " + std::to_string(kMaxDepth) + " levels deep");
    return true;
}

void Planner::entry(const Json& e, const Document* doc, const std::string& pointer, int parent,
                    Scope* scope) {
    if (tooMany_ || tooDeep(doc, pointer)) {
        return;
    }
    // Lowers depth_ again on every way out of the function, including the early returns.
    Nesting nesting(depth_);
    if (!e.is_object()) {
        report(problems_, doc, pointer, "expected an object, got " + describeJson(e));
        return;
    }
    checkKeys(e, doc, pointer, EntryKind::Object);
    // Entries with a template leave before the override check below, so they cannot override a
    // base object: instance() reports an id that is already taken.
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
    if (!fullId.empty() && plan_.ids.count(fullId) != 0) {
        int existing = plan_.ids.at(fullId);
        // Only an object of a base file is overridden; template text never overrides.
        if (scope == nullptr && plan_.objects[static_cast<std::size_t>(existing)].level < level_) {
            // With the base at level 1 and the scene at level 2, the scene's entry changes the
            // base object. The object keeps its parent, its place in the plan and its level, so
            // the parent given here has no effect and a later file can override it again.
            patch(existing, e, doc, pointer, scope);
            return;
        }
        duplicate(fullId, doc, pointer);
        return;
    }
    // An unnamed object is planned with an empty id, so it is not entered in plan_.ids and no
    // later entry can override it.
    int index =
        newObject(fullId, localId.empty() ? "Object" : localId, doc, pointer, parent, scope);
    if (index < 0) {
        return;  // the scene has too many objects, and says so once
    }
    patch(index, e, doc, pointer, scope);
}

}  // namespace dd::scene
