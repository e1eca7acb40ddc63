// Building a scene plan into objects: values by kind, references, poses and button bindings.
// A scene is built twice: aside to find every problem, then into the world when none was found.
#include "platform/files/SceneLoader.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>

#include "platform/files/Describe.h"
#include "platform/files/ScenePlan.h"
#include "platform/media/Animator.h"
#include "platform/media/Widgets.h"
#include "platform/scene/Object.h"
#include "platform/scene/World.h"

namespace dd {

std::string SceneProblem::text() const {
    std::string out = file;
    if (!pointer.empty()) {
        out += ": " + pointer;
    }
    out += ": " + message;
    return out;
}

namespace {

using scene::Json;
using scene::Value;

std::string withArticle(const std::string& name) {
    bool vowel = !name.empty() && std::string("AEIOUaeiou").find(name[0]) != std::string::npos;
    return (vowel ? "an " : "a ") + name;
}

Value child(const Value& v, std::string_view key) {
    return Value{&(*v.json)[std::string(key)], v.doc, scene::childPointer(v.pointer, key), v.scope};
}

Value element(const Value& v, std::size_t i) {
    return Value{&(*v.json)[i], v.doc, scene::childPointer(v.pointer, i), v.scope};
}

// Turns the plan into objects made by `make` (aside or in the world). Problems are collected, not
// thrown; the objects built are meaningful only when there were none.
class Builder {
  public:
    using Make = std::function<Object&(const std::string& name, Object* parent)>;

    Builder(const scene::Plan& plan, std::vector<SceneProblem>& problems)
        : plan_(plan), problems_(problems) {}

    void build(const Make& make) {
        objects_.reserve(plan_.objects.size());
        for (const scene::PlannedObject& p : plan_.objects) {
            std::string name = p.defaultName;
            for (const auto& [key, v] : p.props) {
                if (key == "name") {
                    text(v, name);
                }
            }
            Object* parent = p.parent >= 0 ? objects_[static_cast<std::size_t>(p.parent)] : nullptr;
            Object& o = make(name, parent);
            objects_.push_back(&o);
            properties(p, o);
            for (const scene::PlannedComponent& c : p.components) {
                std::unique_ptr<Component> component = ComponentRegistry::create(c.type);
                assert(component && "the planner checks component types");
                fields(*component, c);
                o.attach(std::move(component));
            }
        }
    }

    // Points every reference and binds every button; run once all objects exist.
    void resolve() {
        for (const RefFix& fix : refs_) {
            Object* target = nullptr;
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

  private:
    struct RefFix {
        void* slot;
        const RefType* ref;
        Value at;
    };
    struct Binding {
        Button* button;
        Value at;
    };

    void problem(const Value& at, std::string message) {
        scene::report(problems_, at, std::move(message));
    }
    bool expected(const Value& at, const std::string& what) {
        problem(at, "expected " + what + ", got " + scene::describeJson(*at.json));
        return false;
    }

    // Values by kind ----------------------------------------------------------------------

    bool number(const Value& v, float& out) {
        if (!v.json->is_number()) {
            return expected(v, "a number");
        }
        double d = v.json->get<double>();
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
            return expected(v, "a number that fits a 32-bit float");
        }
        out = static_cast<float>(d);
        return true;
    }

    bool integer(const Value& v, int& out) {
        const Json& j = *v.json;
        if (j.is_number_unsigned()) {
            auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
                return expected(v, "a 32-bit integer");
            }
            out = static_cast<int>(u);
            return true;
        }
        if (j.is_number_integer()) {
            auto i = j.get<std::int64_t>();
            if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) {
                return expected(v, "a 32-bit integer");
            }
            out = static_cast<int>(i);
            return true;
        }
        return expected(v, "an integer");
    }

    bool boolean(const Value& v, bool& out) {
        if (!v.json->is_boolean()) {
            return expected(v, "true or false");
        }
        out = v.json->get<bool>();
        return true;
    }

    bool text(const Value& v, std::string& out) {
        if (!v.json->is_string()) {
            return expected(v, "a text");
        }
        out = v.json->get<std::string>();
        return true;
    }

    // A list of minCount to maxCount numbers into out[0..].
    bool numbers(const Value& v, std::size_t minCount, std::size_t maxCount, float* out,
                 const std::string& what) {
        const Json& j = *v.json;
        if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
            return expected(v, what);
        }
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!number(element(v, i), out[i])) {
                return false;
            }
        }
        return true;
    }

    bool vec2(const Value& v, Vec2& out) {
        float f[2] = {};
        if (!numbers(v, 2, 2, f, "[x, y]")) {
            return false;
        }
        out = {f[0], f[1]};
        return true;
    }

    // [x, y] leaves z at `z`.
    bool vec3(const Value& v, Vec3& out, float z = 0.0f) {
        float f[3] = {0.0f, 0.0f, z};
        if (!numbers(v, 2, 3, f, "[x, y] or [x, y, z]")) {
            return false;
        }
        out = {f[0], f[1], f[2]};
        return true;
    }

    bool color(const Value& v, Color& out) {
        const Json& j = *v.json;
        if (j.is_string()) {
            const std::string& s = j.get_ref<const std::string&>();
            auto hex = [](char c) {
                if (c >= '0' && c <= '9') {
                    return c - '0';
                }
                if (c >= 'a' && c <= 'f') {
                    return c - 'a' + 10;
                }
                if (c >= 'A' && c <= 'F') {
                    return c - 'A' + 10;
                }
                return -1;
            };
            bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
            float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            for (std::size_t i = 1; ok && i < s.size(); i += 2) {
                int hi = hex(s[i]);
                int lo = hex(s[i + 1]);
                ok = hi >= 0 && lo >= 0;
                channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (!ok) {
                return expected(v, "a colour \"#rrggbb\" or \"#rrggbbaa\"");
            }
            out = {channels[0], channels[1], channels[2], channels[3]};
            return true;
        }
        const char* what =
            "a colour [r, g, b] or [r, g, b, a] with values from 0 to 1, or \"#rrggbb\"";
        float f[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        if (!j.is_array() || !numbers(v, 3, 4, f, what)) {
            return j.is_array() ? false : expected(v, what);
        }
        for (float c : f) {
            if (c < 0.0f || c > 1.0f) {
                return expected(v, what);
            }
        }
        out = {f[0], f[1], f[2], f[3]};
        return true;
    }

    bool enumeration(const Value& v, const EnumInfo& info, int& out) {
        std::vector<std::string> names;
        for (const auto& [name, value] : info.values) {
            if (v.json->is_string() && v.json->get_ref<const std::string&>() == name) {
                out = value;
                return true;
            }
            names.push_back(name);
        }
        return expected(v, std::string("one of ") + info.typeName + " " + scene::joinNames(names));
    }

    // "@id" or null; the target is looked up once every object exists.
    bool reference(const Value& v, void* slot, const RefType& ref) {
        const Json& j = *v.json;
        bool ok = j.is_null() || (j.is_string() && (j.get_ref<const std::string&>() == "null" ||
                                                    (j.get_ref<const std::string&>().size() > 1 &&
                                                     j.get_ref<const std::string&>()[0] == '@')));
        if (!ok) {
            return expected(v,
                            "a reference \"@id\" to " + withArticle(refTypeName(ref)) + " or null");
        }
        refs_.push_back({slot, &ref, v});
        return true;
    }

    // The object a reference value names: false (reported) when it names none; null target for
    // null.
    bool referee(const Value& v, Object*& target) {
        const Json& j = *v.json;
        if (j.is_null() || j.get_ref<const std::string&>() == "null") {
            target = nullptr;
            return true;
        }
        std::string id = j.get_ref<const std::string&>().substr(1);
        int index = plan_.lookup(v.scope, id);
        if (index < 0) {
            problem(v, "no object with id \"" + id + "\"");
            return false;
        }
        target = objects_[static_cast<std::size_t>(index)];
        return true;
    }

    void mismatch(const Value& v, const std::string& typeName, const Object& target) {
        problem(v, "expected a reference to " + withArticle(typeName) + ", but " +
                       v.json->get<std::string>() + " (object \"" + target.name + "\") has no " +
                       typeName);
    }

    bool value(FieldKind kind, const FieldInfo& field, void* slot, const Value& v) {
        switch (kind) {
            case FieldKind::Int:
                return integer(v, *static_cast<int*>(slot));
            case FieldKind::Float:
                return number(v, *static_cast<float*>(slot));
            case FieldKind::Bool:
                return boolean(v, *static_cast<bool*>(slot));
            case FieldKind::Text:
                return text(v, *static_cast<std::string*>(slot));
            case FieldKind::Vec2:
                return vec2(v, *static_cast<Vec2*>(slot));
            case FieldKind::Vec3:
                return vec3(v, *static_cast<Vec3*>(slot));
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

    void field(const FieldInfo& f, const Value& v) {
        if (f.kind != FieldKind::List) {
            value(f.kind, f, f.ptr, v);
            return;
        }
        const Json& j = *v.json;
        std::size_t fixed = f.list->fixedSize;
        if (!j.is_array() || (fixed != 0 && j.size() != fixed)) {
            expected(v, fixed != 0 ? "a list of exactly " + std::to_string(fixed) + " values"
                                   : std::string("a list"));
            return;
        }
        f.list->resize(f.ptr, j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            value(f.elementKind, f, f.list->at(f.ptr, i), element(v, i));
        }
    }

    // Objects and components ------------------------------------------------------------

    void properties(const scene::PlannedObject& p, Object& o) {
        for (const auto& [key, v] : p.props) {
            if (key == "tag") {
                text(v, o.tag);
            } else if (key == "layer") {
                int layer = 0;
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
                    if (keep && p.parent >= 0) {
                        problem(v, "only a root object can be kept across scenes");
                    } else {
                        o.keepAcrossScenes = keep;
                    }
                }
            }
        }
    }

    void fields(Component& component, const scene::PlannedComponent& c) {
        std::vector<FieldInfo> described = fieldsOf(component);
        auto* animator = dynamic_cast<Animator*>(&component);
        auto* button = dynamic_cast<Button*>(&component);
        for (const auto& [key, v] : c.fields) {
            if (animator != nullptr && key == "poses") {
                poses(*animator, v);
                continue;
            }
            if (button != nullptr && key == "onClick") {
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
            if (found == nullptr) {
                std::vector<std::string> names;
                for (const FieldInfo& f : described) {
                    names.emplace_back(f.name);
                }
                if (animator != nullptr) {
                    names.emplace_back("poses");
                }
                if (button != nullptr) {
                    names.emplace_back("onClick");
                }
                problem(v, c.type + " has no field \"" + key +
                               "\" (fields: " + scene::joinNames(names) + ")");
                continue;
            }
            field(*found, v);
        }
    }

    void poses(Animator& animator, const Value& v) {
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
                    number(kv, pose.alpha);
                } else if (key == "rotation") {
                    number(kv, pose.rotation);
                } else if (key == "sprite") {
                    text(kv, pose.sprite);
                } else if (key == "tweenTime") {
                    if (number(kv, pose.tweenTime) && pose.tweenTime < 0.0f) {
                        expected(kv, "a tween time of 0 seconds or more");
                    }
                } else {
                    problem(kv, "a pose has no key \"" + key +
                                    "\" (keys: flag, value, offset, scale, alpha, rotation, "
                                    "sprite, tweenTime)");
                }
            }
            animator.poses.push_back(std::move(pose));
        }
    }

    // Buttons ---------------------------------------------------------------------------

    void bind(Button& button, const Value& v) {
        const Json& j = *v.json;
        if (!j.is_object()) {
            expected(v, "{\"target\": \"@id\", \"operation\": ...}");
            return;
        }
        bool ok = true;
        for (const auto& [key, raw] : j.items()) {
            if (key != "target" && key != "component" && key != "operation" && key != "arg") {
                problem(child(v, key), "unknown key \"" + key +
                                           "\"; expected target, component, operation or arg");
                ok = false;
            }
        }
        for (const char* required : {"target", "operation"}) {
            if (!j.contains(required)) {
                problem(v, std::string("a button binding needs \"") + required + "\"");
                ok = false;
            }
        }
        if (!ok) {
            return;
        }
        Value targetValue = child(v, "target");
        if (!targetValue.json->is_string() ||
            targetValue.json->get_ref<const std::string&>().size() < 2 ||
            targetValue.json->get_ref<const std::string&>()[0] != '@') {
            expected(targetValue, "a reference \"@id\" to the object with the operation");
            return;
        }
        Object* target = nullptr;
        std::string operation;
        if (!referee(targetValue, target) || !text(child(v, "operation"), operation)) {
            return;
        }
        std::string componentName;
        Value componentValue;
        if (j.contains("component")) {
            componentValue = child(v, "component");
            if (!text(componentValue, componentName)) {
                return;
            }
        }

        // The operation, on the named component or on the only one of the object that has it.
        Component* owner = nullptr;
        OperationInfo op{};
        int found = 0;
        bool componentSeen = false;
        std::vector<std::string> available;
        std::vector<std::string> owners;
        for (const auto& c : target->components()) {
            if (!componentName.empty() && componentName != c->typeName()) {
                continue;
            }
            componentSeen = true;
            for (const OperationInfo& candidate : operationsOf(*c)) {
                available.emplace_back(candidate.name);
                if (operation == candidate.name) {
                    if (found++ == 0) {
                        owner = c.get();
                        op = candidate;
                    }
                    owners.emplace_back(c->typeName());
                }
            }
        }
        std::string targetText = "object \"" + target->name + "\"";
        if (!componentName.empty() && !componentSeen) {
            std::vector<std::string> types;
            for (const auto& c : target->components()) {
                types.emplace_back(c->typeName());
            }
            problem(componentValue,
                    targetText + " has no " + componentName + " component" +
                        (types.empty() ? std::string(" (it has no components)")
                                       : " (it has " + scene::joinNames(types) + ")"));
            return;
        }
        if (found == 0) {
            std::string where = componentName.empty() ? targetText : componentName;
            problem(child(v, "operation"),
                    where + " has no operation \"" + operation + "\"" +
                        (available.empty()
                             ? std::string(" (it has no operations)")
                             : scene::namesOrSuggestion(operation, available, "operations")));
            return;
        }
        if (found > 1) {
            problem(child(v, "operation"),
                    "\"" + operation + "\" is an operation of several components of " + targetText +
                        " (" + scene::joinNames(owners) + "); name one with \"component\"");
            return;
        }

        OpArg arg;
        bool hasArg = j.contains("arg") && !j["arg"].is_null();
        Value argValue = j.contains("arg") ? child(v, "arg") : v;
        switch (op.arg) {
            case ArgKind::None:
                if (hasArg) {
                    problem(argValue, operation + " takes no argument, got " +
                                          scene::describeJson(*argValue.json));
                    return;
                }
                break;
            case ArgKind::Text:
                if (!hasArg) {
                    problem(v, operation + " takes a text argument: give \"arg\"");
                    return;
                }
                if (!argValue.json->is_string()) {
                    expected(argValue, "a text argument for " + operation);
                    return;
                }
                arg.text = argValue.json->get<std::string>();
                break;
            case ArgKind::Int:
                if (!hasArg) {
                    problem(v, operation + " takes an integer argument: give \"arg\"");
                    return;
                }
                if (!argValue.json->is_number_integer()) {
                    expected(argValue, "an integer argument for " + operation);
                    return;
                }
                if (!integer(argValue, arg.number)) {
                    return;
                }
                break;
            case ArgKind::Ref: {
                std::string typeName = refTypeName(*op.ref);
                if (!hasArg) {
                    problem(v, operation + " takes a reference to " + withArticle(typeName) +
                                   ": give \"arg\": \"@id\"");
                    return;
                }
                const Json& a = *argValue.json;
                if (!a.is_string() || a.get_ref<const std::string&>().size() < 2 ||
                    a.get_ref<const std::string&>()[0] != '@') {
                    expected(argValue, "a reference \"@id\" to " + withArticle(typeName) + " for " +
                                           operation);
                    return;
                }
                Object* referent = nullptr;
                if (!referee(argValue, referent)) {
                    return;
                }
                // Only the pointer's kind matters here; every object pointer has one
                // representation.
                void* slot = nullptr;
                if (!op.ref->assign(&slot, referent)) {
                    mismatch(argValue, typeName, *referent);
                    return;
                }
                arg.target = referent;
                break;
            }
        }
        button.bind(*owner, op, std::move(arg));
    }

    const scene::Plan& plan_;
    std::vector<SceneProblem>& problems_;
    std::vector<Object*> objects_;
    std::vector<RefFix> refs_;
    std::vector<Binding> bindings_;
};

// Builds the plan aside: objects that belong to no world's list, never woken, destroyed at the end.
void buildAside(World& world, const scene::Plan& plan, std::vector<SceneProblem>& problems,
                bool resolveReferences) {
    std::vector<std::unique_ptr<Object>> aside;
    aside.reserve(plan.objects.size());
    Builder builder(plan, problems);
    builder.build([&](const std::string& name, Object* parent) -> Object& {
        aside.push_back(std::make_unique<Object>(world, name));
        Object& o = *aside.back();
        if (parent != nullptr) {
            o.node.setParent(&parent->node, false);
        }
        return o;
    });
    if (resolveReferences) {
        builder.resolve();
    }
    // Children before parents, as the world unloads.
    while (!aside.empty()) {
        aside.pop_back();
    }
}

std::vector<SceneProblem> checkWith(World& world, const scene::Plan& plan,
                                    std::vector<SceneProblem> problems) {
    // The values of a plan with problems are still checked, but not its references: one that
    // names an object which failed to plan would only repeat that problem.
    buildAside(world, plan, problems, problems.empty());
    return problems;
}

SceneLoadResult loadPlan(World& world, const scene::Plan& plan,
                         std::vector<SceneProblem> problems) {
    SceneLoadResult result;
    result.problems = checkWith(world, plan, std::move(problems));
    if (!result.problems.empty()) {
        result.error = result.problems.front().text();
        return result;
    }
    std::vector<SceneProblem> again;
    Builder builder(plan, again);
    builder.build([&](const std::string& name, Object* parent) -> Object& {
        return world.create(name, parent != nullptr ? &parent->node : nullptr);
    });
    builder.resolve();
    // The same plan was built without problems a moment ago.
    assert(again.empty());
    result.ok = true;
    result.objectsCreated = plan.objects.size();
    world.wake();
    return result;
}

SceneLoadResult failure(const std::filesystem::path& file, const std::exception& e) {
    SceneLoadResult result;
    result.problems.push_back({file.generic_string(), "", std::string("cannot load: ") + e.what()});
    result.error = result.problems.front().text();
    return result;
}

}  // namespace

SceneLoadResult SceneLoader::load(World& world, const std::filesystem::path& file) {
    try {
        scene::Plan plan;
        std::vector<SceneProblem> problems;
        scene::planFile(file, plan, problems);
        return loadPlan(world, plan, std::move(problems));
    } catch (const std::exception& e) {
        return failure(file, e);
    }
}

SceneLoadResult SceneLoader::loadText(World& world, std::string_view json,
                                      const std::filesystem::path& file) {
    try {
        scene::Plan plan;
        std::vector<SceneProblem> problems;
        scene::planText(json, file, plan, problems);
        return loadPlan(world, plan, std::move(problems));
    } catch (const std::exception& e) {
        return failure(file, e);
    }
}

std::vector<SceneProblem> SceneLoader::check(const std::filesystem::path& file) {
    try {
        World scratch;
        scene::Plan plan;
        std::vector<SceneProblem> problems;
        scene::planFile(file, plan, problems);
        return checkWith(scratch, plan, std::move(problems));
    } catch (const std::exception& e) {
        return failure(file, e).problems;
    }
}

std::vector<SceneProblem> SceneLoader::checkText(std::string_view json,
                                                 const std::filesystem::path& file) {
    try {
        World scratch;
        scene::Plan plan;
        std::vector<SceneProblem> problems;
        scene::planText(json, file, plan, problems);
        return checkWith(scratch, plan, std::move(problems));
    } catch (const std::exception& e) {
        return failure(file, e).problems;
    }
}

}  // namespace dd
