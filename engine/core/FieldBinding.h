#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/Ref.h"

#include <glm/fwd.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace Engine {

class AudioClip;
class GameObject;
class Material;
class Sprite;
class Texture;
class Transform;

// Every component type that a scene file may place is listed once, in its library's
// registration function:
//
//   ComponentRegistry::Register<Clock>("Clock");
//
// and binds its fields in a static function of its own, next to the component:
//
//   void Clock::BindFields(FieldBinder& aFields) {
//       aFields.Field("StartTime", &Clock::StartTime).Field("Hands", &Clock::Hands);
//       aFields.Inherits<ClockListener>();
//   }
//
// A field's C++ initialiser is its default; a scene file's value replaces it right after
// construction. What a field's value looks like in a scene file follows from its C++ type
// (`FieldType`); the scene file library reads it. This header is all that BindFields needs;
// the registry itself is in engine/core/ComponentRegistry.h.

// The fields of a record: a plain struct inside a component's field, or a payload record.
struct RecordType;

struct FieldType {
    enum class Kind {
        BOOLEAN,     // bool
        INTEGER,     // any other integral type, within [Minimum, Maximum]
        FLOAT,       // float or double (IsDouble)
        STRING,      // std::string; null reads as empty
        VECTOR,      // glm::vec<Size, float>: a 4-vector of three numbers is an opaque colour
        QUATERNION,  // glm::quat, given as Euler angles in degrees
        ENUMERATION, // by name (EnumNames of Type) or number
        LIST,        // std::vector of Element
        REFERENCE,   // Ref<T>: an object, its transform or one of its components
        ASSET,       // std::shared_ptr of a catalogue asset (AssetKind)
        RECORD,      // any other class: its fields registered with RegisterRecord
        CUSTOM,      // read by a reader registered for Type with the scene file library
    };
    enum class AssetKind { TEXTURE, SPRITE, CLIP, MATERIAL };

    Kind TypeKind;
    std::type_index Type;
    // INTEGER
    std::int64_t Minimum = 0;
    std::uint64_t Maximum = 0;
    void (*StoreSigned)(void* aField, std::int64_t aValue) = nullptr;
    void (*StoreUnsigned)(void* aField, std::uint64_t aValue) = nullptr;
    std::int64_t (*LoadSigned)(const void* aField) = nullptr;
    std::uint64_t (*LoadUnsigned)(const void* aField) = nullptr;
    double (*LoadNumber)(const void* aField) = nullptr; // FLOAT, ENUMERATION
    // FLOAT
    bool IsDouble = false;
    // VECTOR
    int Size = 0;
    // ENUMERATION: the names are EnumNames(Type)
    void (*StoreEnum)(void* aField, int aValue) = nullptr;
    // LIST: replaces the list with aCount new entries, each filled by aFill(aContext, entry, i).
    const FieldType* Element = nullptr;
    void (*Assign)(void* aField, std::size_t aCount, void* aContext,
                   void (*aFill)(void* aContext, void* aEntry, std::size_t aIndex)) = nullptr;
    std::size_t (*Count)(const void* aField) = nullptr;
    const void* (*EntryAt)(const void* aField, std::size_t aIndex) = nullptr;
    // REFERENCE: to the object itself, to its transform, or else to its first component that
    // Matches; Bind sets the reference to aTarget (none for nullptr).
    bool ToObject = false;
    bool ToTransform = false;
    bool (*Matches)(Component& aCandidate) = nullptr;
    void (*Bind)(void* aField, Object* aTarget) = nullptr;
    // ASSET
    AssetKind Asset = AssetKind::TEXTURE;
    // RECORD
    RecordType* Record = nullptr;
};

template <class F> const FieldType& FieldTypeOf();

// The record type for the C++ type aType, made empty on first use; RegisterRecord fills it.
RecordType& RecordTypeFor(std::type_index aType);

// One bound field: where it is in its owner (a component, or a record for record fields) and
// how it is stored.
class FieldBinding {
public:
    FieldBinding(std::string aName, const FieldType& aType, bool aRequired)
        : Name(std::move(aName)), Type(&aType), Required(aRequired) {}
    virtual ~FieldBinding() = default;

    std::string Name;
    const FieldType* Type;
    bool Required = false; // a reference the component cannot work without

    void* Address(Component& aOwner) const { return Address(static_cast<void*>(&aOwner)); }
    const void* Address(const Component& aOwner) const {
        return Address(static_cast<const void*>(&aOwner));
    }
    bool IsSet(const Component& aOwner) const { return IsSet(static_cast<const void*>(&aOwner)); }

    virtual void* Address(void* aOwner) const = 0;
    virtual const void* Address(const void* aOwner) const = 0;
    virtual void Copy(const void* aFrom, void* aTo) const = 0;
    // For required fields: is a value given? (see IsValueSet)
    virtual bool IsSet(const void* aOwner) const = 0;
};

namespace FieldTypes {
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type { using Element = T; };
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
// A std::shared_ptr, told by its members so that this header needs no <memory>.
template <class T>
concept SharedPointer = requires(const T& aPointer) {
    typename T::element_type;
    aPointer.use_count();
};
template <class T> constexpr bool IsAsset() {
    if constexpr (SharedPointer<T>) {
        using A = typename T::element_type;
        return std::is_same_v<A, Texture> || std::is_same_v<A, Sprite> ||
               std::is_same_v<A, AudioClip> || std::is_same_v<A, Material>;
    }
    return false;
}
} // namespace FieldTypes

// Whether a field holds a value: a live reference, an asset, a non-empty text or list whose
// entries are all set. Other values always count as set.
template <class T> bool IsValueSet(const T& aValue) {
    if constexpr (FieldTypes::IsRef<T>::value) {
        return aValue.Get() != nullptr;
    } else if constexpr (FieldTypes::SharedPointer<T>) {
        return aValue != nullptr;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return !aValue.empty();
    } else if constexpr (FieldTypes::IsVector<T>::value) {
        for (const auto& entry : aValue) {
            if (!IsValueSet(entry)) {
                return false;
            }
        }
        return !aValue.empty();
    } else {
        return true;
    }
}

// The member aMember of an owner of class O (a component's class or a record).
template <class O, class B, class F> class MemberBinding final : public FieldBinding {
public:
    MemberBinding(std::string aName, F B::*aMember, bool aRequired)
        : FieldBinding(std::move(aName), FieldTypeOf<F>(), aRequired), _member(aMember) {}
    void* Address(void* aOwner) const override { return &(Owner(aOwner).*_member); }
    const void* Address(const void* aOwner) const override {
        return &(Owner(const_cast<void*>(aOwner)).*_member);
    }
    void Copy(const void* aFrom, void* aTo) const override {
        Owner(aTo).*_member = Owner(const_cast<void*>(aFrom)).*_member;
    }
    bool IsSet(const void* aOwner) const override {
        return IsValueSet(Owner(const_cast<void*>(aOwner)).*_member);
    }

private:
    static B& Owner(void* aOwner) { return static_cast<B&>(*static_cast<O*>(aOwner)); }
    F B::*_member;
};

// The bindings of a type, which own them (defined with the registry).
struct FieldList;
// Takes ownership of aBinding and appends it to aFields.
void AppendField(FieldList& aFields, FieldBinding* aBinding);

// What a component's or record's BindFields adds its fields to. For a component, the owner
// class is Component and each member's class must be a base of the registered type.
template <class O> class FieldBinderFor {
public:
    explicit FieldBinderFor(FieldList& aFields, std::vector<std::type_index>* aBases = nullptr)
        : _fields(&aFields), _bases(aBases) {}
    template <class B, class F> FieldBinderFor& Field(const char* aName, F B::*aMember) {
        return Add(aName, aMember, false);
    }
    // A reference that must be set for the component to work; the scene checker lists it.
    template <class B, class F> FieldBinderFor& RequiredField(const char* aName, F B::*aMember) {
        return Add(aName, aMember, true);
    }
    // The fields that B binds, after the ones bound so far; a reference to a component of a
    // type named in a scene file also finds the types that inherit from it this way.
    template <class B> FieldBinderFor& Inherits() {
        if (_bases && _depth == 0) {
            _bases->push_back(std::type_index(typeid(B)));
        }
        ++_depth;
        B::BindFields(*this);
        --_depth;
        return *this;
    }

private:
    template <class B, class F>
    FieldBinderFor& Add(const char* aName, F B::*aMember, bool aRequired) {
        static_assert(std::is_base_of_v<O, B> || std::is_base_of_v<B, O>,
                      "a field of a class that is neither the owner's base nor derived from it");
        AppendField(*_fields, new MemberBinding<O, B, F>(aName, aMember, aRequired));
        return *this;
    }
    FieldList* _fields;
    std::vector<std::type_index>* _bases;
    int _depth = 0;
};

using FieldBinder = FieldBinderFor<Component>;

namespace FieldTypes {
template <class T> struct IsGlmVector : std::false_type {};
template <int N, glm::qualifier Q> struct IsGlmVector<glm::vec<N, float, Q>> : std::true_type {
    static constexpr int Size = N;
};
template <class T> struct IsGlmQuat : std::false_type {};
template <glm::qualifier Q> struct IsGlmQuat<glm::qua<float, Q>> : std::true_type {};

template <class T> double LoadNumber(const void* aField) {
    return static_cast<double>(*static_cast<const T*>(aField));
}

template <class F> FieldType Make() {
    FieldType type{FieldType::Kind::CUSTOM, std::type_index(typeid(F))};
    if constexpr (std::is_same_v<F, bool>) {
        type.TypeKind = FieldType::Kind::BOOLEAN;
    } else if constexpr (std::is_integral_v<F>) {
        type.TypeKind = FieldType::Kind::INTEGER;
        type.Minimum = std::numeric_limits<F>::min();
        type.Maximum = std::numeric_limits<F>::max();
        type.StoreSigned = [](void* aField, std::int64_t aValue) {
            *static_cast<F*>(aField) = static_cast<F>(aValue);
        };
        type.StoreUnsigned = [](void* aField, std::uint64_t aValue) {
            *static_cast<F*>(aField) = static_cast<F>(aValue);
        };
        type.LoadSigned = [](const void* aField) {
            return static_cast<std::int64_t>(*static_cast<const F*>(aField));
        };
        type.LoadUnsigned = [](const void* aField) {
            return static_cast<std::uint64_t>(*static_cast<const F*>(aField));
        };
    } else if constexpr (std::is_floating_point_v<F>) {
        static_assert(std::is_same_v<F, float> || std::is_same_v<F, double>);
        type.TypeKind = FieldType::Kind::FLOAT;
        type.IsDouble = std::is_same_v<F, double>;
        type.LoadNumber = &LoadNumber<F>;
    } else if constexpr (std::is_same_v<F, std::string>) {
        type.TypeKind = FieldType::Kind::STRING;
    } else if constexpr (IsGlmVector<F>::value) {
        type.TypeKind = FieldType::Kind::VECTOR;
        type.Size = IsGlmVector<F>::Size;
    } else if constexpr (IsGlmQuat<F>::value) {
        type.TypeKind = FieldType::Kind::QUATERNION;
    } else if constexpr (std::is_enum_v<F>) {
        type.TypeKind = FieldType::Kind::ENUMERATION;
        type.StoreEnum = [](void* aField, int aValue) {
            *static_cast<F*>(aField) = static_cast<F>(aValue);
        };
        type.LoadNumber = [](const void* aField) {
            return static_cast<double>(static_cast<int>(*static_cast<const F*>(aField)));
        };
    } else if constexpr (IsVector<F>::value) {
        using T = typename IsVector<F>::Element;
        type.TypeKind = FieldType::Kind::LIST;
        type.Element = &FieldTypeOf<T>();
        type.Assign = [](void* aField, std::size_t aCount, void* aContext,
                         void (*aFill)(void*, void*, std::size_t)) {
            std::vector<T> values(aCount);
            for (std::size_t i = 0; i < aCount; ++i) {
                aFill(aContext, &values[i], i);
            }
            *static_cast<std::vector<T>*>(aField) = std::move(values);
        };
        type.Count = [](const void* aField) { return static_cast<const F*>(aField)->size(); };
        type.EntryAt = [](const void* aField, std::size_t aIndex) -> const void* {
            return &(*static_cast<const F*>(aField))[aIndex];
        };
    } else if constexpr (IsRef<F>::value) {
        using T = typename IsRef<F>::Target;
        type.TypeKind = FieldType::Kind::REFERENCE;
        type.ToObject = std::is_same_v<T, GameObject>;
        type.ToTransform = std::is_base_of_v<Transform, T>;
        if constexpr (!std::is_same_v<T, GameObject>) {
            type.Matches = [](Component& aCandidate) {
                if constexpr (std::is_base_of_v<T, Component>) {
                    return true;
                } else {
                    return dynamic_cast<T*>(&aCandidate) != nullptr;
                }
            };
        }
        type.Bind = [](void* aField, Object* aTarget) {
            *static_cast<F*>(aField) = dynamic_cast<T*>(aTarget);
        };
    } else if constexpr (IsAsset<F>()) {
        using A = typename F::element_type;
        type.TypeKind = FieldType::Kind::ASSET;
        type.Asset = std::is_same_v<A, Texture>     ? FieldType::AssetKind::TEXTURE
                     : std::is_same_v<A, Sprite>    ? FieldType::AssetKind::SPRITE
                     : std::is_same_v<A, AudioClip> ? FieldType::AssetKind::CLIP
                                                    : FieldType::AssetKind::MATERIAL;
    } else if constexpr (std::is_class_v<F> && !SharedPointer<F>) {
        type.TypeKind = FieldType::Kind::RECORD;
        type.Record = &RecordTypeFor(std::type_index(typeid(F)));
    }
    return type;
}
} // namespace FieldTypes

template <class F> const FieldType& FieldTypeOf() {
    static const FieldType type = FieldTypes::Make<F>();
    return type;
}

} // namespace Engine
