// The component registry and the small visitors that list a component's fields and operations.
// Reference type names come from the component type's own typeName().
#include "platform/files/Describe.h"

namespace dd {

// Holds the table from type names to component factories, and the functions that run a component's
// describe() to collect what it reports. Both listing functions use a fresh Lister and return one
// of its two lists. The FieldInfo records point into the component, so their pointers are usable
// only while it lives.
void Component::describe(Describer& d) {
    d.field("enabled", enabled);
}

// A local static is built on first use, so a type can be added even during static initialisation.
std::map<std::string, ComponentRegistry::Factory>& ComponentRegistry::table() {
    static std::map<std::string, Factory> t;
    return t;
}

std::unique_ptr<Component> ComponentRegistry::create(const std::string& name) {
    auto it = table().find(name);
    return it == table().end() ? nullptr : it->second();
}

bool ComponentRegistry::has(const std::string& name) {
    return table().count(name) != 0;
}

std::vector<std::string> ComponentRegistry::names() {
    std::vector<std::string> out;
    for (const auto& [name, factory] : table()) {
        out.push_back(name);
    }
    return out;
}

namespace {

class Lister : public Describer {
  public:
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> ops;
    void visit(const FieldInfo& f) override { fields.push_back(f); }
    void visitOperation(const OperationInfo& op) override { ops.push_back(op); }
};

}  // namespace

std::vector<FieldInfo> fieldsOf(Component& component) {
    Lister l;
    component.describe(l);
    return l.fields;
}

std::vector<OperationInfo> operationsOf(Component& component) {
    Lister l;
    component.describe(l);
    return l.ops;
}

std::string refTypeName(const RefType& ref) {
    return ref.typeName != nullptr ? ref.typeName : "reference";
}

}  // namespace dd
