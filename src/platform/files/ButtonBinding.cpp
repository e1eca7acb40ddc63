// Button bindings: a button's "onClick" names an operation of a component on some object, with
// the argument the operation takes.
#include "platform/files/SceneBuilder.h"

#include "platform/files/Describe.h"
#include "platform/files/SceneMessages.h"
#include "platform/media/Widgets.h"
#include "platform/scene/Object.h"

namespace dd::scene {

// Turns the JSON of a button binding into a live call: a component, one of its operations and a
// checked argument. It checks the keys first, then resolves the target object, searches that
// object's components for the operation, and last reads the argument in the kind the operation
// declares. Each stage relies on the ones before it, and a stage that fails returns at once.
// Button::bind is reached only at the end, so a refused binding leaves the button as it was.
void Builder::bind(Button& button, const Value& v) {
    const Json& j = *v.json;
    if (!j.is_object()) {
        expected(v, "{\"target\": \"@id\", \"operation\": ...}");
        return;
    }
    bool ok = true;
    // Wrong keys only clear ok instead of returning, so one load reports them together, for
    // example both a misspelt "taget" and the missing "target".
    for (const auto& [key, raw] : j.items()) {
        if (key != "target" && key != "component" && key != "operation" && key != "arg") {
            problem(child(v, key), "unknown key \"" + shown(key) +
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
    // The type is tested first because get_ref throws on another type, and the size before the
    // first character is read; a lone "@" has size 1 and is refused, "@a" passes.
    if (!targetValue.json->is_string() ||
        targetValue.json->get_ref<const std::string&>().size() < 2 ||
        targetValue.json->get_ref<const std::string&>()[0] != '@') {
        expected(targetValue, "a reference \"@id\" to the object with the operation");
        return;
    }
    Object* target = nullptr;
    std::string operation;
    // The || stops at the first failure, so the operation is not read when the target does not
    // resolve.
    if (!referee(targetValue, target) || !text(child(v, "operation"), operation)) {
        return;
    }
    std::string componentName;
    const std::string operationText = shown(operation);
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
        // With no component named, every component is searched; with one named, only those of that
        // type count, both for the match and for the names offered in a message.
        if (!componentName.empty() && componentName != c->typeName()) {
            continue;
        }
        componentSeen = true;
        for (const OperationInfo& candidate : operationsOf(*c)) {
            available.emplace_back(candidate.name);
            if (operation == candidate.name) {
                // The first match is copied out, since the list from operationsOf is a temporary
                // of this loop; later matches only raise the count, and anything above one is
                // refused below.
                if (found++ == 0) {
                    owner = c.get();
                    op = candidate;
                }
                owners.emplace_back(c->typeName());
            }
        }
    }
    std::string targetText = "object \"" + shown(target->name) + "\"";
    if (!componentName.empty() && !componentSeen) {
        std::vector<std::string> types;
        for (const auto& c : target->components()) {
            types.emplace_back(c->typeName());
        }
        problem(componentValue, targetText + " has no " + shown(componentName) + " component" +
                                    (types.empty() ? std::string(" (it has no components)")
                                                   : " (it has " + joinNames(types) + ")"));
        return;
    }
    if (found == 0) {
        std::string where = componentName.empty() ? targetText : shown(componentName);
        problem(child(v, "operation"),
                where + " has no operation \"" + operationText + "\"" +
                    (available.empty() ? std::string(" (it has no operations)")
                                       : namesOrSuggestion(operation, available, "operations")));
        return;
    }
    if (found > 1) {
        problem(child(v, "operation"),
                "\"" + operationText + "\" is an operation of several components of " + targetText +
                    " (" + joinNames(owners) + "); name one with \"component\"");
        return;
    }

    OpArg arg;
    // An "arg" of null counts as no argument: it suits an operation that takes none and is refused
    // by the other kinds. contains() must come first, since [] on a const Json needs the key to
    // exist.
    bool hasArg = j.contains("arg") && !j["arg"].is_null();
    Value argValue = j.contains("arg") ? child(v, "arg") : v;
    switch (op.arg) {
        case ArgKind::None:
            if (hasArg) {
                problem(argValue,
                        operationText + " takes no argument, got " + describeJson(*argValue.json));
                return;
            }
            break;
        case ArgKind::Text:
            if (!hasArg) {
                problem(v, operationText + " takes a text argument: give \"arg\"");
                return;
            }
            if (!argValue.json->is_string()) {
                expected(argValue, "a text argument for " + operationText);
                return;
            }
            arg.text = argValue.json->get<std::string>();
            break;
        case ArgKind::Int:
            if (!hasArg) {
                problem(v, operationText + " takes an integer argument: give \"arg\"");
                return;
            }
            // 3 passes, while 3.0 is a floating-point number to the library and is refused.
            if (!argValue.json->is_number_integer()) {
                expected(argValue, "an integer argument for " + operationText);
                return;
            }
            if (!integer(argValue, arg.number)) {
                return;
            }
            break;
        case ArgKind::Ref: {
            std::string typeName = refTypeName(*op.ref);
            if (!hasArg) {
                problem(v, operationText + " takes a reference to " + withArticle(typeName) +
                               ": give \"arg\": \"@id\"");
                return;
            }
            const Json& a = *argValue.json;
            if (!a.is_string() || a.get_ref<const std::string&>().size() < 2 ||
                a.get_ref<const std::string&>()[0] != '@') {
                expected(argValue, "a reference \"@id\" to " + withArticle(typeName) + " for " +
                                       operationText);
                return;
            }
            Object* referent = nullptr;
            if (!referee(argValue, referent)) {
                return;
            }
            // Only the pointer's kind matters here; every object pointer has one
            // representation.
            void* slot = nullptr;
            // assign serves as a test here: it returns false when the object lacks the component
            // type wanted. The result in slot is dropped and the object itself is stored, because
            // the operation's invoke looks the component up again at each press.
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

}  // namespace dd::scene
