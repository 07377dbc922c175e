#pragma once

#include "engine/core/Component.h"
#include "engine/scenefile/FieldCodec.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace Engine {

// Whether a field holds a value: a live reference, an asset, a non-empty text or list whose
// entries are all set. Other values always count as set.
template <class T> bool IsValueSet(const T&) {
    return true;
}
template <class T> bool IsValueSet(const Ref<T>& aRef) {
    return aRef.Get() != nullptr;
}
template <class T> bool IsValueSet(const std::shared_ptr<T>& aAsset) {
    return aAsset != nullptr;
}
inline bool IsValueSet(const std::string& aText) {
    return !aText.empty();
}
template <class T> bool IsValueSet(const std::vector<T>& aList) {
    for (const T& entry : aList) {
        if (!IsValueSet(entry)) {
            return false;
        }
    }
    return !aList.empty();
}

// Every component type that a scene file may place registers once, next to the component:
//
//   static const bool kRegistered = ComponentRegistry::Register<Clock>("Clock")
//       .Field("StartTime", &Clock::StartTime)
//       .Field("Hands", &Clock::Hands);
//
// A field's C++ initialiser is its default; a scene file's value replaces it right after
// construction. A derived type lists `.Inherits<Base>()` to take the base's fields too.
class ComponentRegistry {
public:
    using Reader = std::function<void(Component&, const JsonValue&, SceneReadContext&,
                                      const std::string& aPointer)>;
    using Copier = std::function<void(const Component&, Component&)>;
    struct FieldBinding {
        std::string Name;
        Reader Read;
        Copier Copy;
        bool Required = false; // a reference the component cannot work without
        std::function<bool(const Component&)> IsSet; // for required fields: is a value given?
    };
    struct TypeEntry {
        std::string Name;
        std::type_index Type;
        std::function<std::unique_ptr<Component>()> Make;
        std::optional<std::type_index> Base;
        std::vector<FieldBinding> Fields;
    };

    template <class C> class Builder {
    public:
        explicit Builder(TypeEntry& aEntry) : _entry(&aEntry) {}
        template <class B, class F>
        requires std::is_base_of_v<B, C> Builder& Field(const char* aName, F B::*aMember) {
            return Add(aName, aMember, false);
        }
        // A reference that must be set for the component to work; the scene checker lists it.
        template <class B, class F>
        requires std::is_base_of_v<B, C> Builder& RequiredField(const char* aName, F B::*aMember) {
            return Add(aName, aMember, true);
        }
        template <class B>
        requires std::is_base_of_v<B, C> Builder& Inherits() {
            ComponentRegistry::ForgetFieldLists();
            _entry->Base = std::type_index(typeid(B));
            return *this;
        }
        operator bool() const { return true; }

    private:
        template <class B, class F> Builder& Add(const char* aName, F B::*aMember, bool aRequired) {
            ComponentRegistry::ForgetFieldLists();
            _entry->Fields.push_back(
                {aName,
                 [aMember](Component& aComponent, const JsonValue& aValue,
                           SceneReadContext& aContext, const std::string& aPointer) {
                     FieldCodec<F>::Read(aValue, static_cast<C&>(aComponent).*aMember, aContext,
                                         aPointer);
                 },
                 [aMember](const Component& aFrom, Component& aTo) {
                     static_cast<C&>(aTo).*aMember = static_cast<const C&>(aFrom).*aMember;
                 },
                 aRequired,
                 [aMember](const Component& aComponent) {
                     return IsValueSet(static_cast<const C&>(aComponent).*aMember);
                 }});
            return *this;
        }
        TypeEntry* _entry;
    };

    template <class C> static Builder<C> Register(const char* aName) {
        TypeEntry& entry = Add({aName,
                                std::type_index(typeid(C)),
                                [] { return std::unique_ptr<Component>(MakeComponent<C>()); },
                                std::nullopt,
                                {}});
        return Builder<C>(entry);
    }

    static const TypeEntry* Find(const std::string& aName);
    static const TypeEntry* Find(std::type_index aType);
    static std::vector<std::string> TypeNames();
    // Own fields first, then the base's, recursively; made once per type and kept until a
    // registration changes.
    static const std::vector<const FieldBinding*>& FieldsOf(const TypeEntry& aEntry);
    // The registered name, or the C++ type name for an unregistered type.
    static std::string TypeNameOf(const Component& aComponent);
    // A new component of the same type with every registered field copied.
    static std::unique_ptr<Component> Clone(const Component& aOriginal);
    static void CopyFields(const Component& aFrom, Component& aTo);

private:
    static TypeEntry& Add(TypeEntry aEntry);
    static void ForgetFieldLists();
};

} // namespace Engine
