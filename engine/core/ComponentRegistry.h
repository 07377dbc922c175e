#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldBinding.h"

#include <any>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

// The registry of component and record types; a component's own source needs only
// engine/core/FieldBinding.h for its BindFields.

namespace Engine {

// Derived rather than wrapped so that it reads as the vector it is.
struct FieldList : std::vector<std::unique_ptr<FieldBinding>> {};

struct RecordType {
    std::string Name;
    FieldList Fields;
    // Payloads that are records travel as `R*`: the type of that pointer, and the record it
    // points to (nullptr for a null pointer).
    std::type_index PointerType = std::type_index(typeid(void));
    const void* (*FromPayload)(const std::any& aPayload) = nullptr;
};

template <class R> RecordType& RecordTypeOf() {
    return RecordTypeFor(std::type_index(typeid(R)));
}

void AddRecordType(RecordType& aType);

// Registers a record type's name and the fields R::BindFields(FieldBinderFor<R>&) binds; returns
// the binder for fields added by the caller.
template <class R> FieldBinderFor<R> RegisterRecord(const char* aName) {
    RecordType& type = RecordTypeOf<R>();
    type.Name = aName;
    type.Fields.clear();
    type.PointerType = std::type_index(typeid(R*));
    type.FromPayload = [](const std::any& aPayload) -> const void* {
        return std::any_cast<R*>(aPayload);
    };
    AddRecordType(type);
    FieldBinderFor<R> fields(type.Fields);
    if constexpr (requires { R::BindFields(fields); }) {
        R::BindFields(fields);
    }
    return fields;
}
// Every registered record type, for the trace's descriptions of payloads.
const std::vector<RecordType*>& RecordTypes();

// Names for the values of an enumeration; scene files may give the name or the number.
using EnumTable = std::map<std::string, int>;

// The names registered for the enumeration aType (empty when none are).
EnumTable& EnumNames(std::type_index aType);
template <class E> EnumTable& EnumNamesOf() {
    return EnumNames(std::type_index(typeid(E)));
}

template <class E> void RegisterEnum(std::initializer_list<std::pair<const char*, E>> aNames) {
    for (const auto& [name, value] : aNames) {
        EnumNamesOf<E>()[name] = static_cast<int>(value);
    }
}

class ComponentRegistry {
public:
    struct TypeEntry {
        std::string Name;
        std::type_index Type;
        std::unique_ptr<Component> (*Make)();
        FieldList Fields;                   // own first, then inherited
        std::vector<std::type_index> Bases; // the types it Inherits
    };

    // Registers C under aName with the fields C::BindFields binds (none when C has none);
    // returns the binder for fields added by the caller.
    template <class C> static FieldBinder Register(const char* aName) {
        TypeEntry& entry =
            Add(aName, std::type_index(typeid(C)), []() -> std::unique_ptr<Component> {
                auto component = std::make_unique<C>();
                SetUpComponent(*component);
                return component;
            });
        FieldBinder fields(entry.Fields, &entry.Bases);
        if constexpr (requires { C::BindFields(fields); }) {
            C::BindFields(fields);
        }
        return fields;
    }

    static const TypeEntry* Find(const std::string& aName);
    static const TypeEntry* Find(std::type_index aType);
    static std::vector<std::string> TypeNames();
    // Own fields first, then inherited ones.
    using FieldList = Engine::FieldList;
    static const FieldList& FieldsOf(const TypeEntry& aEntry) { return aEntry.Fields; }
    // The registered name, or the C++ type name for an unregistered type.
    static std::string TypeNameOf(const Component& aComponent);
    // Whether aComponent's registered type is aEntry or inherits it (Inherits).
    static bool IsA(const Component& aComponent, const TypeEntry& aEntry);
    // A new component of the same type with every registered field copied.
    static std::unique_ptr<Component> Clone(const Component& aOriginal);
    static void CopyFields(const Component& aFrom, Component& aTo);

private:
    static TypeEntry& Add(const char* aName, std::type_index aType,
                          std::unique_ptr<Component> (*aMake)());
};

template <class C> FieldBinder Register(const char* aName) {
    return ComponentRegistry::Register<C>(aName);
}

} // namespace Engine
