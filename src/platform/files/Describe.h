// How a component type tells the scene loader, the validator and the tests about itself:
// its fields (with their kinds) and its button-bound operations, through one describe() visitor.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace dd {

enum class FieldKind { Int, Float, Bool, Text, Vec2, Vec3, Color, Enum, Ref, List };

// A reference target kind: an object, its node, or one of its components of a given type.
struct RefType {
    const char* typeName;
    // Points the slot at the target (or at the target's node or component); false when the
    // target has nothing of this kind.
    bool (*assign)(void* slot, Object* target);
    // Reads the slot back as the object it refers to (null when unset).
    Object* (*read)(const void* slot);
};

struct EnumInfo {
    const char* typeName;
    std::vector<std::pair<std::string, int>> values;
    const char* nameOf(int v) const {
        for (const auto& [name, value] : values) {
            if (value == v) {
                return name.c_str();
            }
        }
        return nullptr;
    }
};

struct ListOps {
    std::size_t fixedSize;  // 0 for a growable list
    std::size_t (*size)(const void* list);
    void (*resize)(void* list, std::size_t n);
    void* (*at)(void* list, std::size_t i);
};

// The numbers a field accepts (each number of a vector, and of a list's elements) and, for a
// list, how many elements it may have; a scene file outside them is refused. By default any
// number that fits the field's kind.
struct FieldLimits {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    std::size_t maxCount = 0;  // lists; 0 for no cap
};

// The names a text field may hold, when it may not hold any text (the drawing layers, for one).
struct NameList {
    const char* what;  // what a name stands for, in messages: "drawing layer"
    std::span<const std::string_view> names;
    bool contains(std::string_view name) const {
        for (std::string_view n : names) {
            if (n == name) {
                return true;
            }
        }
        return false;
    }
};

struct FieldInfo {
    const char* name;
    FieldKind kind;
    void* ptr;
    const RefType* ref = nullptr;            // Ref, or List of Ref
    const EnumInfo* enumInfo = nullptr;      // Enum, or List of Enum
    FieldKind elementKind = FieldKind::Int;  // List only
    const ListOps* list = nullptr;           // List only
    FieldLimits limits{};
    const NameList* names = nullptr;  // Text whose value must be one of these names
};

// The argument a button passes to its bound operation.
enum class ArgKind { None, Text, Int, Ref };
struct OpArg {
    std::string text;
    int number = 0;
    Object* target = nullptr;
};

struct OperationInfo {
    const char* name;
    ArgKind arg;
    const RefType* ref;  // for ArgKind::Ref
    void (*invoke)(Component& self, const OpArg& arg);
};

// Enumerations are described by a specialisation of this template.
template <class E>
struct EnumTraits;  // static const EnumInfo& info();

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};
template <class T>
struct IsArray : std::false_type {};
template <class T, std::size_t N>
struct IsArray<std::array<T, N>> : std::true_type {
    using Element = T;
    static constexpr std::size_t kSize = N;
};

template <class T>
const RefType& refTypeOf();

template <class T>
constexpr bool isRef = std::is_pointer_v<T>;

template <class T>
FieldKind kindOf() {
    if constexpr (std::is_same_v<T, int>) {
        return FieldKind::Int;
    } else if constexpr (std::is_same_v<T, float>) {
        return FieldKind::Float;
    } else if constexpr (std::is_same_v<T, bool>) {
        return FieldKind::Bool;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return FieldKind::Text;
    } else if constexpr (std::is_same_v<T, Vec2>) {
        return FieldKind::Vec2;
    } else if constexpr (std::is_same_v<T, Vec3>) {
        return FieldKind::Vec3;
    } else if constexpr (std::is_same_v<T, Color>) {
        return FieldKind::Color;
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(sizeof(T) == sizeof(int), "enumerations are 32-bit");
        return FieldKind::Enum;
    } else if constexpr (isRef<T>) {
        return FieldKind::Ref;
    } else {
        static_assert(sizeof(T) == 0, "this field type cannot be described");
    }
}

template <class T>
const RefType* refOf() {
    if constexpr (isRef<T>) {
        return &refTypeOf<std::remove_pointer_t<T>>();
    } else {
        return nullptr;
    }
}

template <class T>
const EnumInfo* enumOf() {
    if constexpr (std::is_enum_v<T>) {
        return &EnumTraits<T>::info();
    } else {
        return nullptr;
    }
}

// Both branches of a conditional expression are instantiated, so a std::vector (which has no
// tuple_size) needs the fixed size chosen at compile time.
template <class L>
constexpr std::size_t fixedSizeOf() {
    if constexpr (IsArray<L>::value) {
        return IsArray<L>::kSize;
    } else {
        return 0;
    }
}

template <class L>
const ListOps& listOps() {
    using E = typename L::value_type;
    static const ListOps ops{fixedSizeOf<L>(),
                             [](const void* l) { return static_cast<const L*>(l)->size(); },
                             [](void* l, std::size_t n) {
                                 if constexpr (IsVector<L>::value) {
                                     static_cast<L*>(l)->resize(n);
                                 } else {
                                     (void)l;
                                     (void)n;
                                 }
                             },
                             [](void* l, std::size_t i) -> void* {
                                 E& e = (*static_cast<L*>(l))[i];
                                 return &e;
                             }};
    return ops;
}

template <class T>
const RefType& refTypeOf() {
    static const RefType type{[] {
                                  if constexpr (std::is_same_v<T, Object>) {
                                      return "Object";
                                  } else if constexpr (std::is_same_v<T, Node>) {
                                      return "Node";
                                  } else {
                                      return T::kTypeName;
                                  }
                              }(),
                              [](void* slot, Object* target) -> bool {
                                  T*& out = *static_cast<T**>(slot);
                                  if (target == nullptr) {
                                      out = nullptr;
                                      return true;
                                  }
                                  if constexpr (std::is_same_v<T, Object>) {
                                      out = target;
                                  } else if constexpr (std::is_same_v<T, Node>) {
                                      out = &target->node;
                                  } else {
                                      out = target->get<T>();
                                  }
                                  return out != nullptr;
                              },
                              [](const void* slot) -> Object* {
                                  T* p = *static_cast<T* const*>(slot);
                                  if (p == nullptr) {
                                      return nullptr;
                                  }
                                  if constexpr (std::is_same_v<T, Object>) {
                                      return p;
                                  } else if constexpr (std::is_same_v<T, Node>) {
                                      return &p->object();
                                  } else {
                                      return &p->object();
                                  }
                              }};
    return type;
}

template <class T>
struct MemberFn;
template <class C>
struct MemberFn<void (C::*)()> {
    using Class = C;
    using Arg = void;
};
template <class C, class A>
struct MemberFn<void (C::*)(A)> {
    using Class = C;
    using Arg = std::remove_cvref_t<A>;
};

}  // namespace detail

// The name a reference type is shown under in messages ("Object", "Node" or the component type).
std::string refTypeName(const RefType& ref);

class Describer {
  public:
    virtual ~Describer() = default;
    virtual void visit(const FieldInfo& field) = 0;
    virtual void visitOperation(const OperationInfo& op) { (void)op; }

    // d.field("speed", speed): int, float, bool, text, Vec2, Vec3, Color, enumerations, pointers
    // to Object, Node or a component type, and std::vector / std::array of any of these.
    // A third argument limits the numbers (and list length) a scene file may give it.
    template <class T>
    void field(const char* name, T& value, FieldLimits limits = {}) {
        FieldInfo info{name, FieldKind::Int, &value};
        info.limits = limits;
        if constexpr (detail::IsVector<T>::value || detail::IsArray<T>::value) {
            using E = typename T::value_type;
            info.kind = FieldKind::List;
            info.elementKind = detail::kindOf<E>();
            info.ref = detail::refOf<E>();
            info.enumInfo = detail::enumOf<E>();
            info.list = &detail::listOps<T>();
        } else {
            info.kind = detail::kindOf<T>();
            info.ref = detail::refOf<T>();
            info.enumInfo = detail::enumOf<T>();
        }
        visit(info);
    }

    // d.field("sortingLayer", sortingLayer, drawingLayers()): a text that must be one of a list
    // of names; a scene file with another one does not load.
    void field(const char* name, std::string& value, const NameList& names) {
        FieldInfo info{name, FieldKind::Text, &value};
        info.names = &names;
        visit(info);
    }

    // d.operation<&GUIManager::PauseButton>("PauseButton"): an operation a button may call, with
    // no argument, a text, an integer, or a pointer to a widget, animator or other component.
    template <auto Fn>
    void operation(const char* name) {
        using Traits = detail::MemberFn<decltype(Fn)>;
        using C = typename Traits::Class;
        using A = typename Traits::Arg;
        OperationInfo info{name, ArgKind::None, nullptr, nullptr};
        if constexpr (std::is_void_v<A>) {
            info.invoke = [](Component& self, const OpArg&) { (static_cast<C&>(self).*Fn)(); };
        } else if constexpr (std::is_same_v<A, std::string> ||
                             std::is_same_v<A, std::string_view>) {
            info.arg = ArgKind::Text;
            info.invoke = [](Component& self, const OpArg& a) {
                (static_cast<C&>(self).*Fn)(a.text);
            };
        } else if constexpr (std::is_same_v<A, int>) {
            info.arg = ArgKind::Int;
            info.invoke = [](Component& self, const OpArg& a) {
                (static_cast<C&>(self).*Fn)(a.number);
            };
        } else {
            static_assert(std::is_pointer_v<A>,
                          "button arguments are none, text, int or a pointer");
            info.arg = ArgKind::Ref;
            info.ref = &detail::refTypeOf<std::remove_pointer_t<A>>();
            info.invoke = [](Component& self, const OpArg& a) {
                A target = nullptr;
                info_assign(a, &target);
                (static_cast<C&>(self).*Fn)(target);
            };
        }
        visitOperation(info);
    }

  private:
    template <class P>
    static void info_assign(const OpArg& a, P* slot) {
        detail::refTypeOf<std::remove_pointer_t<P>>().assign(slot, a.target);
    }
};

// The scene loader's table of component types: name to factory.
class ComponentRegistry {
  public:
    using Factory = std::unique_ptr<Component> (*)();

    template <class T>
    static void add(const std::string& name) {
        table()[name] = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    }
    static std::unique_ptr<Component> create(const std::string& name);
    static bool has(const std::string& name);
    static std::vector<std::string> names();

  private:
    static std::map<std::string, Factory>& table();
};

// Every field of a component, as (name, kind) pairs, for validators and tests.
std::vector<FieldInfo> fieldsOf(Component& component);
std::vector<OperationInfo> operationsOf(Component& component);

}  // namespace dd
