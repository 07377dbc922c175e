#include "engine/core/ComponentRegistry.h"

#include "engine/core/Errors.h"

#include <cxxabi.h>

#include <cstdlib>

#include <deque>
#include <unordered_map>

namespace Engine {

namespace {
using TypeEntry = ComponentRegistry::TypeEntry;

// A deque keeps entries in place while builders and the indexes hold them.
std::deque<TypeEntry>& Entries() {
    static std::deque<TypeEntry> entries;
    return entries;
}

// Scene reads look types up by name for every component and by C++ type for every reference.
std::unordered_map<std::string, const TypeEntry*>& EntriesByName() {
    static std::unordered_map<std::string, const TypeEntry*> index;
    return index;
}

std::unordered_map<std::type_index, const TypeEntry*>& EntriesByType() {
    static std::unordered_map<std::type_index, const TypeEntry*> index;
    return index;
}

std::unordered_map<const TypeEntry*, std::vector<const ComponentRegistry::FieldBinding*>>&
FieldLists() {
    static std::unordered_map<const TypeEntry*, std::vector<const ComponentRegistry::FieldBinding*>>
        lists;
    return lists;
}

std::string Demangle(const char* aName) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(aName, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : aName;
    std::free(demangled);
    return name;
}
} // namespace

ComponentRegistry::TypeEntry& ComponentRegistry::Add(TypeEntry aEntry) {
    if (Find(aEntry.Name)) {
        throw ArgumentError("component type \"" + aEntry.Name + "\" is registered twice");
    }
    TypeEntry& added = Entries().emplace_back(std::move(aEntry));
    EntriesByName().emplace(added.Name, &added);
    // The first registration of a C++ type is the one found by type, as before.
    EntriesByType().emplace(added.Type, &added);
    ForgetFieldLists();
    return added;
}

void ComponentRegistry::ForgetFieldLists() {
    FieldLists().clear();
}

const ComponentRegistry::TypeEntry* ComponentRegistry::Find(const std::string& aName) {
    auto found = EntriesByName().find(aName);
    return found == EntriesByName().end() ? nullptr : found->second;
}

const ComponentRegistry::TypeEntry* ComponentRegistry::Find(std::type_index aType) {
    auto found = EntriesByType().find(aType);
    return found == EntriesByType().end() ? nullptr : found->second;
}

std::vector<std::string> ComponentRegistry::TypeNames() {
    std::vector<std::string> names;
    for (const auto& entry : Entries()) {
        names.push_back(entry.Name);
    }
    return names;
}

const std::vector<const ComponentRegistry::FieldBinding*>&
ComponentRegistry::FieldsOf(const TypeEntry& aEntry) {
    auto [list, isNew] = FieldLists().try_emplace(&aEntry);
    if (isNew) {
        for (const TypeEntry* entry = &aEntry; entry;
             entry = entry->Base ? Find(*entry->Base) : nullptr) {
            for (const auto& field : entry->Fields) {
                list->second.push_back(&field);
            }
        }
    }
    return list->second;
}

std::string ComponentRegistry::TypeNameOf(const Component& aComponent) {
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
    CopyFields(aOriginal, *copy);
    return copy;
}

} // namespace Engine
