// Merging an entry's keys into a planned object: properties replace, components merge by type,
// children add. Field values are checked later, by the builder.
#include "platform/files/Planner.h"

#include <unordered_map>
#include <utility>

#include "platform/files/Describe.h"

namespace dd::scene {

namespace {

// Object keys that set a property of the object itself.
const std::vector<std::string> kPropKeys = {"name",     "tag",      "layer", "active",
                                            "position", "rotation", "scale", "keepAcrossScenes"};

// Replacing in place keeps a key's position and leaves one entry per key, so the last writer wins.
// A linear search is enough because patch() passes just the few names in kPropKeys.
void setKeyed(Keyed& list, const std::string& key, Value value) {
    for (auto& [k, v] : list) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    list.emplace_back(key, std::move(value));
}

}  // namespace

// An override's list lacks "id", "template" and "overrides", since its target already exists and
// is named by the key it stands under.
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

// Writes an entry's keys over a planned object: properties replace, components merge by type
// (the k-th of a type in the entry meets the k-th of that type on the object), children add.
void Planner::patch(int index, const Json& e, const Document* doc, const std::string& pointer,
                    Scope* scope) {
    PlannedObject& o = plan_.objects[static_cast<std::size_t>(index)];
    for (const std::string& key : kPropKeys) {
        if (e.contains(key)) {
            // What is stored is a pointer to the JSON together with its document, place and scope.
            // The replaced value's origin goes with it, so a later message points at the text that
            // won, and ids in it are looked up in the scope where it was written.
            setKeyed(o.props, key, Value{&e[key], doc, childPointer(pointer, key), scope});
        }
    }
    // Counts the components of each type met in this entry, across the shorthands and the
    // "components" list together. With two items in "colliders" and one Collider in "components",
    // the last is number 2, counting from 0. The map is new for each patch, so an override starts
    // again at the object's first component.
    std::map<std::string, int> seen;
    // Follows the order of kShorthands, not the order of keys in the file, and comes before
    // "components". Changing either order changes which component an override meets.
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
            report(problems_, doc, at, "expected a list of components, got " + describeJson(list));
        } else {
            for (std::size_t i = 0; i < list.size(); ++i) {
                // The empty Shorthand has a null key, which tells component() to take the type
                // from the entry itself.
                component(o, list[i], doc, childPointer(at, i), scope, {}, seen);
            }
        }
    }
    // Children come last because entry() adds to plan_.objects, which may move the object that o
    // refers to. Nothing uses o afterwards, and the parent is passed on as an index for the same
    // reason.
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

void Planner::component(PlannedObject& o, const Json& c, const Document* doc,
                        const std::string& pointer, Scope* scope, const Shorthand& implied,
                        std::map<std::string, int>& seen) {
    if (!c.is_object()) {
        report(problems_, doc, pointer,
               "expected a component object {\"type\": ..., field: value}, got " + describeJson(c));
        return;
    }
    std::string type;
    // Under a shorthand key the type is fixed, so a written "type" is refused even when it agrees,
    // and the component is dropped.
    if (implied.key != nullptr) {
        type = implied.type;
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
    if (!ComponentRegistry::has(type)) {
        report(
            problems_, doc, implied.key != nullptr ? pointer : childPointer(pointer, "type"),
            "unknown component type \"" + shown(type) + "\"" +
                (listing(problems_) ? suggest(type, ComponentRegistry::names()) : std::string()));
        return;
    }
    // Counting starts after the type is known to be registered, so a refused entry takes no
    // number.
    int occurrence = seen[type]++;
    PlannedComponent* target = nullptr;
    for (PlannedComponent& existing : o.components) {
        // The countdown runs just for components of the same type, because the second test is
        // skipped for others. On an object with Body, Collider, Collider, an entry's second
        // Collider starts at 1: the Body is passed over, the first Collider lowers it to 0, and
        // the second one matches.
        if (existing.type == type && occurrence-- == 0) {
            target = &existing;
            break;
        }
    }
    // The limits below apply to new components alone; merging into an existing one is still
    // possible on a full object.
    if (target == nullptr) {
        if (o.components.size() >= kMaxComponents) {
            // The flag belongs to the object, so each overfull object is reported once, however
            // many components follow.
            if (!o.tooManyComponents) {
                o.tooManyComponents = true;
                report(problems_, doc, pointer,
                       "an object has more than " + std::to_string(kMaxComponents) +
                           " components; the rest of this object's are not read");
            }
            return;
        }
        // Every collider is at least one piece: past the budget the rest are not even built.
        if (type == "Collider" && ++colliders_ > kMaxColliderPieces) {
            // The count goes on rising past the limit, so equality with limit plus one is true a
            // single time and the scene gets one message. The Body check below works the same way.
            // Both counters cover all files of the scene.
            if (colliders_ == kMaxColliderPieces + 1) {
                report(problems_, doc, pointer, tooManyPieces());
            }
            return;
        }
        if (type == "Body" && ++bodies_ > kMaxBodies) {
            if (bodies_ == kMaxBodies + 1) {
                report(problems_, doc, pointer,
                       "the scene has more than " + std::to_string(kMaxBodies) +
                           " bodies; the simulation would crawl");
            }
            return;
        }
        target = &o.components.emplace_back();
        target->type = type;
        // Records where the component was first declared. Later merges change its fields but leave
        // this place as it is.
        target->entry = Value{&c, doc, pointer, scope};
    }
    // Merging into an existing component finds each key through the component's index, so many
    // overrides of many keys cost no repeated search.
    for (const auto& [key, value] : c.items()) {
        if (key == "type") {
            continue;
        }
        Value at{&value, doc, childPointer(pointer, key), scope};
        // The index maps a key to its position in fields. With two fields present, a new key is
        // given 2 and the append puts it there, so the two must grow together. A known key has its
        // value swapped in place, bringing the new text's document, pointer and scope with it.
        auto [it, added] = target->index.try_emplace(key, target->fields.size());
        if (added) {
            target->fields.emplace_back(key, std::move(at));
        } else {
            target->fields[it->second].second = std::move(at);
        }
    }
}

}  // namespace dd::scene
