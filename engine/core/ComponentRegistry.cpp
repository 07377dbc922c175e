/*
 * Keeps one process-wide set of component, record and enumeration tables, and answers lookup,
 * inheritance and copy requests from them. Add stores an entry and indexes it by name and C++
 * type; the header's Register then binds fields and bases into the reference it returns, so an
 * entry can be found before it is filled. The tables are function-local statics, built on first
 * use, and nothing here locks them.
 */
#include "engine/core/ComponentRegistry.h"

#include "engine/core/Errors.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <unordered_map>

namespace Engine {

namespace {
using TypeEntry = ComponentRegistry::TypeEntry;

// A deque keeps entries in place while the indexes hold them.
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

std::vector<RecordType*>& Records() {
    static std::vector<RecordType*> records;
    return records;
}

// The demangled text is a malloc buffer that the caller must free; on failure the mangled name is
// returned instead.
std::string Demangle(const char* aName) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(aName, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : aName;
    std::free(demangled);
    return name;
}
} // namespace

// The raw pointer is owned before the vector grows, so a throwing push_back still frees the
// binding.
void AppendField(FieldList& aFields, FieldBinding* aBinding) {
    std::unique_ptr<FieldBinding> owned(aBinding);
    aFields.push_back(std::move(owned));
}

// References into an unordered_map survive rehashing, so field types and Records() can hold a
// record's address before RegisterRecord fills it.
RecordType& RecordTypeFor(std::type_index aType) {
    static std::unordered_map<std::type_index, RecordType> types;
    return types[aType];
}

EnumTable& EnumNames(std::type_index aType) {
    static std::unordered_map<std::type_index, EnumTable> tables;
    return tables[aType];
}

void AddRecordType(RecordType& aType) {
    // Compared by address: registering a record again refills the same object, which must be
    // listed once.
    if (std::find(Records().begin(), Records().end(), &aType) == Records().end()) {
        Records().push_back(&aType);
    }
}

const std::vector<RecordType*>& RecordTypes() {
    return Records();
}

ComponentRegistry::TypeEntry& ComponentRegistry::Add(const char* aName, std::type_index aType,
                                                     std::unique_ptr<Component> (*aMake)()) {
    // Checked before anything is stored, so a rejected name leaves the tables unchanged.
    if (Find(aName)) {
        throw ArgumentError("component type \"" + std::string(aName) + "\" is registered twice");
    }
    TypeEntry& added = Entries().emplace_back(TypeEntry{aName, aType, aMake, {}, {}});
    EntriesByName().emplace(added.Name, &added);
    // The first registration of a C++ type is the one found by type.
    EntriesByType().emplace(added.Type, &added);
    return added;
}

const ComponentRegistry::TypeEntry* ComponentRegistry::Find(const std::string& aName) {
    auto found = EntriesByName().find(aName);
    return found == EntriesByName().end() ? nullptr : found->second;
}

const ComponentRegistry::TypeEntry* ComponentRegistry::Find(std::type_index aType) {
    auto found = EntriesByType().find(aType);
    return found == EntriesByType().end() ? nullptr : found->second;
}

// Walks the deque, not an index, which gives registration order.
std::vector<std::string> ComponentRegistry::TypeNames() {
    std::vector<std::string> names;
    for (const auto& entry : Entries()) {
        names.push_back(entry.Name);
    }
    return names;
}

std::string ComponentRegistry::TypeNameOf(const Component& aComponent) {
    const TypeEntry* entry = Find(std::type_index(typeid(aComponent)));
    return entry ? entry->Name : Demangle(typeid(aComponent).name());
}

namespace {
// Bases holds only direct bases, so deeper ones are reached through the registry. A base without
// an entry ends its branch of the search.
bool Inherits(const TypeEntry& aType, const TypeEntry& aBase) {
    if (&aType == &aBase) {
        return true;
    }
    for (std::type_index base : aType.Bases) {
        const TypeEntry* entry = ComponentRegistry::Find(base);
        if (entry && Inherits(*entry, aBase)) {
            return true;
        }
    }
    return false;
}
} // namespace

bool ComponentRegistry::IsA(const Component& aComponent, const TypeEntry& aEntry) {
    const TypeEntry* type = Find(std::type_index(typeid(aComponent)));
    return type && Inherits(*type, aEntry);
}

// The field list is that of aFrom's dynamic type and aTo is not checked: it must be of that type
// or derived from it.
void ComponentRegistry::CopyFields(const Component& aFrom, Component& aTo) {
    const TypeEntry* entry = Find(std::type_index(typeid(aFrom)));
    if (!entry) {
        return;
    }
    for (const auto& field : entry->Fields) {
        // The void pointers must come from Component references, because the binding casts them
        // back to Component before reaching the member.
        field->Copy(static_cast<const void*>(&aFrom), static_cast<void*>(&aTo));
    }
}

std::unique_ptr<Component> ComponentRegistry::Clone(const Component& aOriginal) {
    const TypeEntry* entry = Find(std::type_index(typeid(aOriginal)));
    if (!entry) {
        throw ArgumentError("cannot copy a component of the unregistered type " +
                            TypeNameOf(aOriginal));
    }
    // Make has already run SetUpComponent when the fields are copied; state that is not bound
    // stays as that left it.
    std::unique_ptr<Component> copy = entry->Make();
    CopyFields(aOriginal, *copy);
    return copy;
}

} // namespace Engine
