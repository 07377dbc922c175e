/*
 * Keeps the table of component types, searchable by name or by C++ type, and copies components
 * through their bound fields. Add fills the table, and the two Find overloads walk it in order for
 * the other methods. Copying looks up the source's dynamic type, gathers the bindings of that type
 * and its bases, and runs the Copy of each. An unregistered type is passed over by CopyFields but
 * makes Clone throw.
 */
#include "engine/ComponentRegistry.h"

#include "engine/Errors.h"

#include <cxxabi.h>

#include <cstdlib>

#include <deque>

namespace Engine {

namespace {
// A deque keeps entries in place while builders hold them.
std::deque<ComponentRegistry::TypeEntry>& Entries() {
    // Built on first use, so static initialisers elsewhere can add entries in any order.
    static std::deque<ComponentRegistry::TypeEntry> entries;
    return entries;
}

std::string Demangle(const char* aName) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(aName, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : aName;
    // The demangler allocates with malloc, so the caller frees; free accepts the null of a failed
    // call.
    std::free(demangled);
    return name;
}
} // namespace

ComponentRegistry::TypeEntry& ComponentRegistry::Add(TypeEntry aEntry) {
    if (Find(aEntry.Name)) {
        throw ArgumentError("component type \"" + aEntry.Name + "\" is registered twice");
    }
    Entries().push_back(std::move(aEntry));
    return Entries().back();
}

const ComponentRegistry::TypeEntry* ComponentRegistry::Find(const std::string& aName) {
    for (const auto& entry : Entries()) {
        if (entry.Name == aName) {
            return &entry;
        }
    }
    return nullptr;
}

const ComponentRegistry::TypeEntry* ComponentRegistry::Find(std::type_index aType) {
    for (const auto& entry : Entries()) {
        if (entry.Type == aType) {
            return &entry;
        }
    }
    return nullptr;
}

std::vector<std::string> ComponentRegistry::TypeNames() {
    std::vector<std::string> names;
    for (const auto& entry : Entries()) {
        names.push_back(entry.Name);
    }
    return names;
}

std::vector<const ComponentRegistry::FieldBinding*>
ComponentRegistry::FieldsOf(const TypeEntry& aEntry) {
    std::vector<const FieldBinding*> fields;
    // Own fields come first, then those of each base in turn; an unregistered base ends the walk.
    for (const TypeEntry* entry = &aEntry; entry;
         entry = entry->Base ? Find(*entry->Base) : nullptr) {
        for (const auto& field : entry->Fields) {
            fields.push_back(&field);
        }
    }
    return fields;
}

std::string ComponentRegistry::TypeNameOf(const Component& aComponent) {
    // typeid on a polymorphic reference gives the most derived type, not Component.
    const TypeEntry* entry = Find(std::type_index(typeid(aComponent)));
    return entry ? entry->Name : Demangle(typeid(aComponent).name());
}

void ComponentRegistry::CopyFields(const Component& aFrom, Component& aTo) {
    const TypeEntry* entry = Find(std::type_index(typeid(aFrom)));
    if (!entry) {
        return;
    }
    for (const FieldBinding* field : FieldsOf(*entry)) {
        field->Copy(aFrom, aTo);
    }
}

std::unique_ptr<Component> ComponentRegistry::Clone(const Component& aOriginal) {
    const TypeEntry* entry = Find(std::type_index(typeid(aOriginal)));
    if (!entry) {
        throw ArgumentError("cannot copy a component of the unregistered type " +
                            TypeNameOf(aOriginal));
    }
    std::unique_ptr<Component> copy = entry->Make();
    // Only bound fields carry over; the rest stays as Make left it.
    CopyFields(aOriginal, *copy);
    return copy;
}

} // namespace Engine
