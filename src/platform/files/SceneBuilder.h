// The builder: a scene plan turned into objects (aside or in the world), with references and
// button bindings resolved once every object exists. Shared by the loader's files.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/files/ScenePlan.h"
#include "platform/files/SceneValues.h"

namespace dd {

class Animator;
class Button;
class Component;
class Object;
struct FieldInfo;
struct RefType;
enum class FieldKind;

namespace scene {

// Turns the plan into objects made by `make` (aside or in the world). Problems are collected, not
// thrown; the objects built are meaningful only when there were none.
class Builder : private ValueReader {
  public:
    using Make = std::function<Object&(const std::string& name, Object* parent)>;

    Builder(const Plan& plan, std::vector<SceneProblem>& problems)
        : ValueReader(problems), plan_(plan) {}

    void build(const Make& make);
    // Points every reference and binds every button; run once all objects exist.
    void resolve();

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

    // "@id" or null; the target is looked up once every object exists.
    bool reference(const Value& v, void* slot, const RefType& ref);
    // The object a reference value names: false (reported) when it names none; null target for
    // null.
    bool referee(const Value& v, Object*& target);
    void mismatch(const Value& v, const std::string& typeName, const Object& target);
    bool value(FieldKind kind, const FieldInfo& field, void* slot, const Value& v);
    void field(const FieldInfo& f, const Value& v);
    void sprite(const Value& v, const std::string& name);
    void clip(const Value& v, const std::string& name);

    void properties(const PlannedObject& p, Object& o);
    void fields(Component& component, const PlannedComponent& c);
    void poses(Animator& animator, const Value& v);

    // Button bindings (ButtonBinding.cpp).
    void bind(Button& button, const Value& v);

    const Plan& plan_;
    std::vector<Object*> objects_;
    std::vector<RefFix> refs_;
    std::vector<Binding> bindings_;
};

}  // namespace scene
}  // namespace dd
