// Template instances: a template's objects placed under the instance's id, then the instance's
// own keys and its overrides on named objects of the template.
#include "platform/files/Planner.h"

#include <algorithm>

namespace dd::scene {

// A template instance: the template's root and its descendants with ids under the instance's
// id, then the instance's own keys on the root and its overrides on named descendants.
// `forcedId` and `forcedName` are set when a template is itself an instance of another.
int Planner::instance(const Json& e, const Document* doc, const std::string& pointer, int parent,
                      Scope* scope, const std::string& forcedId, const std::string& forcedName) {
    if (tooMany_ || tooDeep(doc, pointer)) {
        return -1;
    }
    Nesting nesting(depth_);
    const Json& nameJson = e["template"];
    std::string templatePointer = childPointer(pointer, "template");
    if (!nameJson.is_string()) {
        report(problems_, doc, templatePointer,
               "expected a template name, got " + describeJson(nameJson));
        return -1;
    }
    std::string name = nameJson.get<std::string>();
    auto def = templates_.find(name);
    if (def == templates_.end()) {
        std::string known;
        if (listing(problems_) && templates_.size() > kMostChoicesNamed) {
            known = " (none of the scene's " + std::to_string(templates_.size()) + " templates)";
        } else if (listing(problems_)) {
            std::vector<std::string> names;
            for (const auto& [n, d] : templates_) {
                names.push_back(n);
            }
            known = names.empty() ? std::string(" (this scene has no templates)")
                                  : namesOrSuggestion(name, names, "templates");
        }
        report(problems_, doc, templatePointer,
               "no template named \"" + shown(name) + "\"" + known);
        return -1;
    }
    // templateNames_ holds the templates whose text is being expanded now. If A places B and B
    // places A, the names are [A, B] and the message ends "A -> B -> A". Using one template many
    // times side by side is no cycle, as each use is popped when done.
    if (std::find(templateNames_.begin(), templateNames_.end(), name) != templateNames_.end()) {
        std::string cycle;
        for (const auto& n : templateNames_) {
            cycle += n + " -> ";
        }
        report(problems_, doc, templatePointer,
               "template \"" + shown(name) + "\" contains itself: " + cycle + shown(name));
        return -1;
    }
    std::string localId = readId(e, doc, pointer);
    std::string fullId = forcedId;
    std::string defaultName = forcedName.empty() ? (localId.empty() ? name : localId) : forcedName;
    // An unnamed instance still needs an id to put its descendants under. The counter is kept per
    // template name for the whole scene, so unnamed uses of "coin" become "coin#1", "coin#2", with
    // the scope's prefix in front inside another template.
    if (fullId.empty()) {
        fullId =
            qualify(scope, localId.empty() ? name + "#" + std::to_string(++unnamedInstances_[name])
                                           : localId);
    } else if (!localId.empty() && scope != nullptr) {
        // A template made from another: its own id names the root inside its text.
        scope->local.emplace(localId, fullId);
    }
    // In a template made from another, the forced id is not yet taken at this point, because
    // newObject() registers it at the innermost level.
    if (plan_.ids.count(fullId) != 0) {
        duplicate(fullId, doc, pointer);
        return -1;
    }

    // The scope belongs to the plan and not to this call, since planned values keep a pointer to
    // it for later id lookups. Nested instances add more scopes while inner is in use, so the
    // container must leave its elements where they are.
    Scope& inner = plan_.scopes.emplace_back();
    inner.prefix = fullId;
    expanding_.push_back(&inner);
    templateNames_.push_back(name);
    const TemplateDef& t = def->second;
    int root = -1;
    // The template is itself an instance, so the inner call creates the root under the same id and
    // parent and applies this template's keys and overrides to it. Both scopes have the same
    // prefix and both are open, so newObject() enters the descendants in each, and the overrides
    // further down can name them here too.
    if (t.json->contains("template")) {
        checkKeys(*t.json, t.doc, t.pointer, EntryKind::Object);
        root = instance(*t.json, t.doc, t.pointer, parent, &inner, fullId, defaultName);
    } else {
        checkKeys(*t.json, t.doc, t.pointer, EntryKind::Object);
        if (t.json->contains("overrides")) {
            report(problems_, t.doc, childPointer(t.pointer, "overrides"),
                   "\"overrides\" belongs to a template instance (an object with \"template\")");
        }
        std::string rootId = readId(*t.json, t.doc, t.pointer);
        if (!rootId.empty()) {
            // Lets the template's text and the instance's overrides name the root by the id
            // written in the template, though its full id is the instance's.
            inner.local.emplace(rootId, fullId);
        }
        // The root's place is that of the instance, not of the template, so a duplicate id is
        // traced to the entry that placed it.
        root = newObject(fullId, defaultName, doc, pointer, parent, &inner);
        if (root >= 0) {
            patch(root, *t.json, t.doc, t.pointer, &inner);
        }
    }
    // Popped before the instance's own keys are read. Children written there are not part of the
    // template's text, so they may use the same template again without being taken for a cycle.
    templateNames_.pop_back();
    expanding_.pop_back();
    if (root < 0) {
        return -1;
    }

    // Runs after the template's keys, so the instance's values replace them. It is given the outer
    // scope: ids written here are looked up where the instance stands, while the template's own
    // text uses inner.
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
            // Keys are names relative to the instance: "coin1" for "row3/coin1", or "coin1/spark"
            // for something in an instance nested inside it.
            auto target = inner.local.find(key);
            if (target == inner.local.end()) {
                std::string known;
                if (listing(problems_) && inner.local.size() > kMostChoicesNamed) {
                    known = " (none of its " + std::to_string(inner.local.size()) + " ids)";
                } else if (listing(problems_)) {
                    std::vector<std::string> ids;
                    for (const auto& [k, full] : inner.local) {
                        ids.push_back(k);
                    }
                    known = ids.empty() ? std::string(" (it has no ids)")
                                        : " (ids: " + joinNames(ids) + ")";
                }
                report(problems_, doc, at,
                       "template \"" + shown(name) + "\" has no object with id \"" + shown(key) +
                           "\"" + known);
                continue;
            }
            if (!value.is_object()) {
                report(problems_, doc, at,
                       "expected an object of keys to override, got " + describeJson(value));
                continue;
            }
            checkKeys(value, doc, at, EntryKind::Override);
            // The names in inner.local lead to objects already in plan_.ids, since a failed root
            // returned earlier, so at() finds them. Overrides come after the instance's own keys,
            // so an override that names the root has the last word.
            patch(plan_.ids.at(target->second), value, doc, at, scope);
        }
    }
    return root;
}

}  // namespace dd::scene
