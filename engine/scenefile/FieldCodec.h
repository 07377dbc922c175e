#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scenefile/AssetCatalogue.h"
#include "engine/scenefile/NearestName.h"
#include "engine/platform/JsonTree.h"
#include "engine/core/Ref.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <any>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <unordered_map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace Engine {

class Scene;

// A value of a scene file that cannot be applied; the reader adds the file, line and column.
class SceneValueError : public std::runtime_error {
public:
    SceneValueError(std::string aPointer, const std::string& aMessage)
        : std::runtime_error(aMessage), Pointer(std::move(aPointer)) {}
    std::string Pointer;
};

// What a field reader may use: the scene being built (for references) and its assets.
struct SceneReadContext {
    Scene& TargetScene;
    AssetCatalogue& Assets;
    // Finds a registered component type on an object, by its registered name.
    std::function<Component*(GameObject&, const std::string&)> FindComponentByType;
    // The objects at one path: the first of them, and the JSON pointers of the first two; a
    // second makes a reference to that path ambiguous.
    struct PathObjects {
        GameObject* First;
        std::string_view FirstPointer;
        std::string_view SecondPointer; // empty while the path is unique
    };
    // By object path, so that a reference costs no walk over the roots. A name with a "/"
    // makes paths mean something else to Scene::Find: then it finds the object.
    std::unordered_map<std::string_view, PathObjects> ObjectsByPath;
    bool NameHasSlash = false;
    // The texts of one read (paths, pointers), released together at its end: a read makes
    // several per object, and one by one they would cost an allocation each.
    std::vector<std::unique_ptr<char[]>> TextBlocks;
    char* TextFree = nullptr; // the free end of the last block
    std::size_t TextRoom = 0;

    // A copy of aText that lives as long as this context.
    std::string_view Keep(std::string_view aText);
    // aPath and aPointer are kept by the caller (Keep).
    void NoteObject(GameObject& aObject, std::string_view aPath, std::string_view aPointer);
    GameObject* FindObject(const std::string& aPath) const;
    const PathObjects* ObjectsAt(const std::string& aPath) const;
};

// Reads one JSON value into a field. Specialised per field type below; a type with no
// specialisation is a record whose fields were registered with RegisterRecord.
template <class T, class Enable = void> struct FieldCodec;

// Reads aValue into the field at aField, stored as aType says.
void ReadFieldValue(const FieldType& aType, void* aField, const JsonValue& aValue,
                    SceneReadContext& aContext, const std::string& aPointer);

// A reader for fields of a type with no built-in form in scene files (FieldType::CUSTOM).
using CustomFieldReader = void (*)(void* aField, const JsonValue& aValue,
                                   SceneReadContext& aContext, const std::string& aPointer);
void RegisterCustomFieldReader(std::type_index aType, CustomFieldReader aReader);
// Reads fields of type F with FieldCodec<F>, which the caller specialises.
template <class F> void RegisterFieldCodec() {
    RegisterCustomFieldReader(std::type_index(typeid(F)), [](void* aField, const JsonValue& aValue,
                                                             SceneReadContext& aContext,
                                                             const std::string& aPointer) {
        FieldCodec<F>::Read(aValue, *static_cast<F*>(aField), aContext, aPointer);
    });
}

// Payloads that are records travel as `R*`: the record's fields by name (numbers, texts,
// booleans, enumerations as their number, lists of those; null for other fields), or none when
// the payload is not a registered record pointer.
std::optional<nlohmann::json> DescribeRecord(const std::any& aPayload);

// "null", "true", "the integer 3", "the number 1.5", "the string \"a\"", "an array", ...
std::string JsonTypeName(const nlohmann::json& aValue);
std::string JsonTypeName(const JsonValue& aValue);

[[noreturn]] inline void FailExpected(const std::string& aPointer, const std::string& aExpected,
                                      const JsonValue& aValue) {
    throw SceneValueError(aPointer, "expected " + aExpected + ", found " + JsonTypeName(aValue));
}

template <> struct FieldCodec<bool> {
    static void Read(const JsonValue& aValue, bool& aOut, SceneReadContext&,
                     const std::string& aPointer) {
        if (!aValue.IsBoolean()) {
            FailExpected(aPointer, "true or false", aValue);
        }
        aOut = aValue.Boolean();
    }
};

// Whether a JSON integer fits in T without wrapping.
template <class T> bool IntegerFits(const JsonValue& aValue) {
    return aValue.IsUnsigned() ? std::in_range<T>(aValue.Number<std::uint64_t>())
                               : std::in_range<T>(aValue.Number<std::int64_t>());
}

// Whether a JSON number is finite and within the range of T, so that the conversion keeps it.
template <class T> bool FloatFits(double aValue) {
    return std::isfinite(aValue) && std::abs(aValue) <= std::numeric_limits<T>::max();
}
template <class T> bool FloatFits(const JsonValue& aValue) {
    return FloatFits<T>(aValue.Number<double>());
}
template <class T> bool FloatFits(const nlohmann::json& aValue) {
    return FloatFits<T>(aValue.get<double>());
}

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const JsonValue& aValue, T& aOut, SceneReadContext& aContext,
                     const std::string& aPointer) {
        if constexpr (std::is_integral_v<T>) {
            ReadFieldValue(FieldTypeOf<T>(), &aOut, aValue, aContext, aPointer);
        } else {
            if (!aValue.IsNumber() || !FloatFits<T>(aValue)) {
                // Whole literals: GCC 12 takes a concatenation here for an overflow
                // (-Warray-bounds).
                FailExpected(aPointer,
                             std::is_same_v<T, float> ? "a number within the range of a float"
                                                      : "a number within the range of a double",
                             aValue);
            }
            aOut = aValue.Number<T>();
        }
    }
};

template <> struct FieldCodec<std::string> {
    static void Read(const JsonValue& aValue, std::string& aOut, SceneReadContext&,
                     const std::string& aPointer) {
        if (aValue.IsNull()) {
            aOut.clear();
            return;
        }
        if (!aValue.IsString()) {
            FailExpected(aPointer, "a string", aValue);
        }
        aOut = aValue.String();
    }
};

template <int N>
void ReadFloats(const JsonValue& aValue, float* aOut, const std::string& aPointer, int aMinimum) {
    bool ok = aValue.IsArray() && static_cast<int>(aValue.Size()) >= aMinimum &&
              static_cast<int>(aValue.Size()) <= N;
    for (std::size_t i = 0; ok && i < aValue.Size(); ++i) {
        ok = aValue[i].IsNumber() && FloatFits<float>(aValue[i]);
    }
    if (!ok) {
        FailExpected(aPointer,
                     "an array of " + std::to_string(aMinimum == N ? N : aMinimum) +
                         (aMinimum == N ? "" : " to " + std::to_string(N)) + " finite numbers",
                     aValue);
    }
    for (std::size_t i = 0; i < aValue.Size(); ++i) {
        aOut[i] = aValue[i].Number<float>();
    }
}

template <int N> struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    // A 4-vector of three numbers is an opaque colour.
    static void Read(const JsonValue& aValue, glm::vec<N, float, glm::defaultp>& aOut,
                     SceneReadContext&, const std::string& aPointer) {
        glm::vec<N, float, glm::defaultp> value(0.0f);
        if constexpr (N == 4) {
            value.w = 1.0f;
        }
        ReadFloats<N>(aValue, &value[0], aPointer, N == 4 ? 3 : N);
        aOut = value;
    }
};

template <> struct FieldCodec<glm::quat> {
    // Given as Euler angles in degrees.
    static void Read(const JsonValue& aValue, glm::quat& aOut, SceneReadContext&,
                     const std::string& aPointer) {
        glm::vec3 degrees(0.0f);
        ReadFloats<3>(aValue, &degrees[0], aPointer, 3);
        aOut = Transform::EulerToQuat(degrees);
    }
};

// Enumerations, lists and references: read as their FieldType says.
template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const JsonValue& aValue, E& aOut, SceneReadContext& aContext,
                     const std::string& aPointer) {
        ReadFieldValue(FieldTypeOf<E>(), &aOut, aValue, aContext, aPointer);
    }
};

template <class T> struct FieldCodec<std::vector<T>> {
    static void Read(const JsonValue& aValue, std::vector<T>& aOut, SceneReadContext& aContext,
                     const std::string& aPointer) {
        ReadFieldValue(FieldTypeOf<std::vector<T>>(), &aOut, aValue, aContext, aPointer);
    }
};

// {"ref": "Root/Child"} for an object or its transform, with "component": "Type" for a
// component; null for none.
GameObject& ResolveObjectRef(const JsonValue& aValue, SceneReadContext& aContext,
                             const std::string& aPointer);
// The reference's "component" type name, none when it has none; throws when it is no string.
std::optional<std::string> ReferencedComponentType(const JsonValue& aReference,
                                                   const std::string& aPointer);

template <class T> struct FieldCodec<Ref<T>> {
    static void Read(const JsonValue& aValue, Ref<T>& aOut, SceneReadContext& aContext,
                     const std::string& aPointer) {
        ReadFieldValue(FieldTypeOf<Ref<T>>(), &aOut, aValue, aContext, aPointer);
    }
};

// Assets: {"texture": "file.png"}, {"sprite": "file.png"}, {"clip": "name"}, {"material": "name"}.
std::shared_ptr<Texture> ReadTextureAsset(const JsonValue&, SceneReadContext&, const std::string&);
std::shared_ptr<Sprite> ReadSpriteAsset(const JsonValue&, SceneReadContext&, const std::string&);
std::shared_ptr<AudioClip> ReadClipAsset(const JsonValue&, SceneReadContext&, const std::string&);
std::shared_ptr<Material> ReadMaterialAsset(const JsonValue&, SceneReadContext&,
                                            const std::string&);

template <class A> struct FieldCodec<std::shared_ptr<A>> {
    static void Read(const JsonValue& aValue, std::shared_ptr<A>& aOut, SceneReadContext& aContext,
                     const std::string& aPointer) {
        if (aValue.IsNull()) {
            aOut = nullptr;
        } else if constexpr (std::is_same_v<A, Texture>) {
            aOut = ReadTextureAsset(aValue, aContext, aPointer);
        } else if constexpr (std::is_same_v<A, Sprite>) {
            aOut = ReadSpriteAsset(aValue, aContext, aPointer);
        } else if constexpr (std::is_same_v<A, AudioClip>) {
            aOut = ReadClipAsset(aValue, aContext, aPointer);
        } else {
            static_assert(std::is_same_v<A, Material>, "no scene asset kind for this type");
            aOut = ReadMaterialAsset(aValue, aContext, aPointer);
        }
    }
};

template <class R, class Enable> struct FieldCodec {
    static void Read(const JsonValue& aValue, R& aOut, SceneReadContext& aContext,
                     const std::string& aPointer) {
        ReadFieldValue(FieldTypeOf<R>(), &aOut, aValue, aContext, aPointer);
    }
};

} // namespace Engine
