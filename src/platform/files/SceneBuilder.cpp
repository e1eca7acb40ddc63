// Building a scene plan into objects: properties, component fields by kind, animator poses and
// references, resolved once every object exists.
#include "platform/files/SceneBuilder.h"

#include <cassert>
#include <memory>

#include "platform/files/Describe.h"
#include "platform/files/SceneLoader.h"
#include "platform/files/SceneMessages.h"
#include "platform/media/Animator.h"
#include "platform/media/Widgets.h"
#include "platform/scene/Object.h"

namespace dd::scene {

// Builds in two passes: this one makes the objects in plan order, so objects_[i] belongs to
// plan_.objects[i], and fills their properties and components. Parent indices here and the indices
// found in referee() both rely on that matching order. References and button bindings are only
// queued on the way, so resolve() has to run afterwards.
void Builder::build(const Make& make) {
    objects_.reserve(plan_.objects.size());
    for (const PlannedObject& p : plan_.objects) {
        // The name is settled before make() is called, because make() takes it; the default stands
        // unless the properties give one.
        std::string name = p.defaultName;
        for (const auto& [key, v] : p.props) {
            if (key == "name") {
                text(v, name);
            }
        }
        // A negative index marks a root. A parent has to stand before its children in the plan,
        // since objects_ holds only what is built so far: object 5 with parent 3 reads
        // objects_[3].
        Object* parent = p.parent >= 0 ? objects_[static_cast<std::size_t>(p.parent)] : nullptr;
        Object& o = make(name, parent);
        objects_.push_back(&o);
        properties(p, o);
        for (const PlannedComponent& c : p.components) {
            std::unique_ptr<Component> component = ComponentRegistry::create(c.type);
            assert(component && "the planner checks component types");
            // The fields are filled before the object takes ownership. The queued references and
            // bindings point into the component, and moving the unique_ptr leaves the component at
            // the same address, so those pointers stay good.
            fields(*component, c);
            o.attach(std::move(component));
        }
    }
}

// Runs once every object exists, so a reference may name an object that stands later in the plan
// than its owner. The queue holds raw addresses of fields and buttons: the components must still
// be alive, and their reference lists not resized, since build().
void Builder::resolve() {
    for (const RefFix& fix : refs_) {
        Object* target = nullptr;
        // False means the id was not found and has been reported; the field is then left as it
        // was. A null reference is no failure and goes on to assign() with a null target.
        if (!referee(fix.at, target)) {
            continue;
        }
        if (!fix.ref->assign(fix.slot, target)) {
            mismatch(fix.at, refTypeName(*fix.ref), *target);
        }
    }
    for (const Binding& b : bindings_) {
        bind(*b.button, b.at);
    }
}

// Checks only the form of a reference and queues it: null, "null" and "@door" pass, while "door"
// and a bare "@" are refused. True therefore does not mean that the object exists; referee() finds
// that out later.
bool Builder::reference(const Value& v, void* slot, const RefType& ref) {
    const Json& j = *v.json;
    bool ok = j.is_null() || (j.is_string() && (j.get_ref<const std::string&>() == "null" ||
                                                (j.get_ref<const std::string&>().size() > 1 &&
                                                 j.get_ref<const std::string&>()[0] == '@')));
    if (!ok) {
        return expected(v, "a reference \"@id\" to " + withArticle(refTypeName(ref)) + " or null");
    }
    refs_.push_back({slot, &ref, v});
    return true;
}

// Relies on the form checked by reference(): whatever is not null is read as a string without
// another test.
bool Builder::referee(const Value& v, Object*& target) {
    const Json& j = *v.json;
    if (j.is_null() || j.get_ref<const std::string&>() == "null") {
        target = nullptr;
        return true;
    }
    // Drops the "@", so "@door" looks up "door", in the scope of the value that names it.
    std::string id = j.get_ref<const std::string&>().substr(1);
    int index = plan_.lookup(v.scope, id);
    if (index < 0) {
        problem(v, "no object with id \"" + shown(id) + "\"");
        return false;
    }
    target = objects_[static_cast<std::size_t>(index)];
    return true;
}

void Builder::mismatch(const Value& v, const std::string& typeName, const Object& target) {
    problem(v, "expected a reference to " + withArticle(typeName) + ", but " +
                   shown(v.json->get<std::string>()) + " (object \"" + shown(target.name) +
                   "\") has no " + typeName);
}

// The casts from void* are unchecked, so kind must match what the slot really holds. It is passed
// apart from the field because a list's elements come here with the element kind, while limits,
// names, enum and reference type still come from the list's own field.
bool Builder::value(FieldKind kind, const FieldInfo& field, void* slot, const Value& v) {
    switch (kind) {
        case FieldKind::Int:
            return integer(v, *static_cast<int*>(slot), &field.limits);
        case FieldKind::Float:
            return number(v, *static_cast<float*>(slot), &field.limits);
        case FieldKind::Bool:
            return boolean(v, *static_cast<bool*>(slot));
        case FieldKind::Text: {
            auto& out = *static_cast<std::string*>(slot);
            if (!text(v, out)) {
                return false;
            }
            // The text is already in the slot when its name is looked up; returning false keeps
            // field() from checking the same text again as a sprite or clip.
            if (field.names != nullptr && !field.names->contains(out)) {
                std::vector<std::string> names(field.names->names.begin(),
                                               field.names->names.end());
                return expected(v, std::string("a ") + field.names->what + " (one of " +
                                       joinNames(names) + ")");
            }
            return true;
        }
        case FieldKind::Vec2:
            return vec2(v, *static_cast<Vec2*>(slot), &field.limits);
        case FieldKind::Vec3:
            return vec3(v, *static_cast<Vec3*>(slot), 0.0f, &field.limits);
        case FieldKind::Color:
            return color(v, *static_cast<Color*>(slot));
        case FieldKind::Enum:
            return enumeration(v, *field.enumInfo, *static_cast<int*>(slot));
        case FieldKind::Ref:
            return reference(v, slot, *field.ref);
        case FieldKind::List:
            break;
    }
    assert(false && "lists of lists are not described");
    return false;
}

// A sprite name the game's art lacks would draw nothing: the file is wrong.
void Builder::sprite(const Value& v, const std::string& name) {
    SceneLoader::SpriteCheck check = SceneLoader::spriteCheck();
    // With no check installed, every name passes. An empty name passes too, and a failed check
    // only reports: the name stays in the field.
    if (check != nullptr && !name.empty() && !check(name)) {
        problem(v, "no sprite named \"" + name + "\" in the game's art");
    }
}

// The same for a sound: a clip the game cannot play would play nothing.
void Builder::clip(const Value& v, const std::string& name) {
    SceneLoader::ClipCheck check = SceneLoader::clipCheck();
    if (check != nullptr && !name.empty() && !check(name)) {
        problem(v, "no sound named \"" + name + "\" in the game's sound");
    }
}

void Builder::field(const FieldInfo& f, const Value& v) {
    if (f.kind != FieldKind::List) {
        if (value(f.kind, f, f.ptr, v) && f.kind == FieldKind::Text) {
            std::string_view name(f.name);
            const auto& written = *static_cast<const std::string*>(f.ptr);
            if (name == "sprite") {
                sprite(v, written);
            } else if (name == "clip" || name.ends_with("Clip")) {
                // Fields are recognised by name alone: "clip" itself, or an ending such as in
                // "jumpClip". The ending is case-sensitive.
                clip(v, written);
            }
        }
        return;
    }
    const Json& j = *v.json;
    // A fixed size of 0 means any length. With a fixed size of 3, lists of 2 or 4 values are
    // refused before anything is written.
    std::size_t fixed = f.list->fixedSize;
    if (!j.is_array() || (fixed != 0 && j.size() != fixed)) {
        expected(v, fixed != 0 ? "a list of exactly " + std::to_string(fixed) + " values"
                               : std::string("a list"));
        return;
    }
    // Here too 0 means no limit. The count is tested before the resize, so a list that is too long
    // allocates nothing.
    if (f.limits.maxCount != 0 && j.size() > f.limits.maxCount) {
        expected(v, "a list of at most " + std::to_string(f.limits.maxCount) + " values");
        return;
    }
    // The list gets its full size before any element is read, because reference() keeps the
    // address of each element's slot, and growing the list later could move them.
    f.list->resize(f.ptr, j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        // The result is ignored on purpose of the loop: a refused element does not keep the ones
        // after it from being read.
        value(f.elementKind, f, f.list->at(f.ptr, i), element(v, i));
    }
}

void Builder::properties(const PlannedObject& p, Object& o) {
    for (const auto& [key, v] : p.props) {
        if (key == "tag") {
            text(v, o.tag);
        } else if (key == "layer") {
            int layer = 0;
            // Read into a local first, so a layer out of range never reaches the object: 31 is
            // stored, 32 is reported and the old layer stays.
            if (integer(v, layer)) {
                if (layer < 0 || layer > 31) {
                    expected(v, "a layer from 0 to 31");
                } else {
                    o.layer = layer;
                }
            }
        } else if (key == "active") {
            bool active = true;
            if (boolean(v, active) && !active) {
                o.setActive(false);
            }
        } else if (key == "position") {
            vec3(v, o.node.localPosition);
        } else if (key == "rotation") {
            // A single number sets only z and leaves x and y alone. A list must have exactly three
            // values, so [0, 90] is refused.
            if (v.json->is_number()) {
                number(v, o.node.localRotation.z);
            } else if (v.json->is_array() && v.json->size() == 3) {
                vec3(v, o.node.localRotation);
            } else {
                expected(v, "degrees about z, or [x, y, z]");
            }
        } else if (key == "scale") {
            vec3(v, o.node.localScale, 1.0f);
        } else if (key == "keepAcrossScenes") {
            bool keep = false;
            if (boolean(v, keep)) {
                // Only true is refused on a child; an explicit false is accepted anywhere.
                if (keep && p.parent >= 0) {
                    problem(v, "only a root object can be kept across scenes");
                } else {
                    o.keepAcrossScenes = keep;
                }
            }
        }
    }
}

// Matches each authored key to the component's described fields, whose pointers lead into this
// very component. The casts give null for other types, so "poses" and "onClick" are special only
// on an Animator or a Button.
void Builder::fields(Component& component, const PlannedComponent& c) {
    std::vector<FieldInfo> described = fieldsOf(component);
    auto* animator = dynamic_cast<Animator*>(&component);
    auto* button = dynamic_cast<Button*>(&component);
    for (const auto& [key, v] : c.fields) {
        if (animator != nullptr && key == "poses") {
            poses(*animator, v);
            continue;
        }
        if (button != nullptr && key == "onClick") {
            // Bound in resolve(), after the references are assigned.
            bindings_.push_back({button, v});
            continue;
        }
        const FieldInfo* found = nullptr;
        for (const FieldInfo& f : described) {
            if (key == f.name) {
                found = &f;
                break;
            }
        }
        // The list of field names is put together only while listing() allows it; otherwise the
        // same problem is reported without it.
        if (found == nullptr && !listing(problems_)) {
            problem(v, c.type + " has no field \"" + shown(key) + "\"");
            continue;
        }
        if (found == nullptr) {
            std::vector<std::string> names;
            for (const FieldInfo& f : described) {
                names.emplace_back(f.name);
            }
            // Added by hand, as the loop takes these two keys before it looks at the described
            // fields.
            if (animator != nullptr) {
                names.emplace_back("poses");
            }
            if (button != nullptr) {
                names.emplace_back("onClick");
            }
            problem(v, c.type + " has no field \"" + shown(key) +
                           "\" (fields: " + joinNames(names) + ")");
            continue;
        }
        field(*found, v);
    }
}

// Replaces the animator's poses with the file's, in order; a value that is not a list leaves the
// old ones in place. An entry that is not an object is skipped and later ones move up: if the
// second of three is bad, the third lands at index 1. A pose with a missing flag or an unknown key
// is reported but still added.
void Builder::poses(Animator& animator, const Value& v) {
    if (!v.json->is_array()) {
        expected(v, "a list of poses");
        return;
    }
    animator.poses.clear();
    for (std::size_t i = 0; i < v.json->size(); ++i) {
        Value pv = element(v, i);
        if (!pv.json->is_object()) {
            expected(pv, "a pose {\"flag\": ..., \"value\": ...}");
            continue;
        }
        AnimatorPose pose;
        if (!pv.json->contains("flag")) {
            problem(pv, "a pose needs a \"flag\"");
        }
        for (const auto& [key, raw] : pv.json->items()) {
            Value kv = child(pv, key);
            if (key == "flag") {
                text(kv, pose.flag);
            } else if (key == "value") {
                boolean(kv, pose.value);
            } else if (key == "offset") {
                vec2(kv, pose.offset);
            } else if (key == "scale") {
                vec2(kv, pose.scale);
            } else if (key == "alpha") {
                static constexpr FieldLimits kAlpha{.min = 0.0, .max = 1.0};
                number(kv, pose.alpha, &kAlpha);
            } else if (key == "rotation") {
                number(kv, pose.rotation);
            } else if (key == "sprite") {
                // Poses do not pass through field(), so the sprite's name is checked here, and
                // only when the text was accepted.
                if (text(kv, pose.sprite)) {
                    sprite(kv, pose.sprite);
                }
            } else if (key == "tweenTime") {
                if (number(kv, pose.tweenTime) && pose.tweenTime < 0.0f) {
                    expected(kv, "a tween time of 0 seconds or more");
                }
            } else {
                problem(kv, "a pose has no key \"" + shown(key) +
                                "\" (keys: flag, value, offset, scale, alpha, rotation, "
                                "sprite, tweenTime)");
            }
        }
        animator.poses.push_back(std::move(pose));
    }
}

}  // namespace dd::scene
