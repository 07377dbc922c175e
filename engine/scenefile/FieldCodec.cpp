/*
 * Turns the JSON values of a scene file into typed fields in memory, guided by FieldType
 * descriptions at run time. ReadFieldValue is the hub: it picks a reader by kind, and the readers
 * for lists and records call back into it with a longer JSON pointer, so that an error names the
 * exact value. References are looked up in the path index of SceneReadContext, which NoteObject
 * must have filled before they are read. A value that does not fit throws SceneValueError, and
 * fields written before the throw keep their new values. DescribeRecord goes the other way, from a
 * record to JSON.
 */
#include "engine/scenefile/FieldCodec.h"

#include "engine/core/Transform.h"
#include "engine/platform/JsonTree.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace Engine {

namespace {
// Takes the name out of an asset value, aKind being the member that holds it. FailExpected never
// returns, so past the check the name is present and a string.
std::string AssetName(const JsonValue& aValue, const char* aKind, const std::string& aPointer) {
    const JsonValue* name = aValue.Find(aKind);
    if (!name || !name->IsString()) {
        FailExpected(aPointer, std::string("{\"") + aKind + "\": \"...\"}", aValue);
    }
    return std::string(name->String());
}
} // namespace

namespace {
// The static lives inside the function so that it is built on the first call. Registrations made
// from static initialisers of other source files then work in whatever order those files are
// initialised.
std::unordered_map<std::type_index, CustomFieldReader>& CustomReaders() {
    static std::unordered_map<std::type_index, CustomFieldReader> readers;
    return readers;
}

// Whether a field's values have a plain JSON form: numbers, texts, booleans, enumerations (as
// their number) and lists of those.
bool HasPlainForm(const FieldType& aType) {
    switch (aType.TypeKind) {
    case FieldType::Kind::BOOLEAN:
    case FieldType::Kind::STRING:
    case FieldType::Kind::INTEGER:
    case FieldType::Kind::FLOAT:
    case FieldType::Kind::ENUMERATION:
        return true;
    // A list is as plain as its elements: a list of lists of integers passes, a list of records
    // does not.
    case FieldType::Kind::LIST:
        return HasPlainForm(*aType.Element);
    default:
        return false;
    }
}

// A field's value as JSON where it has a plain form; null otherwise.
nlohmann::json PlainJson(const FieldType& aType, const void* aField) {
    // Checked before the switch so that a list of, say, two vectors becomes a single null and not
    // the array [null, null].
    if (!HasPlainForm(aType)) {
        return nullptr;
    }
    switch (aType.TypeKind) {
    case FieldType::Kind::BOOLEAN:
        return *static_cast<const bool*>(aField);
    case FieldType::Kind::STRING:
        return *static_cast<const std::string*>(aField);
    case FieldType::Kind::INTEGER:
        // A negative minimum marks a signed type. The others are loaded unsigned, so that a 64-bit
        // value above 9223372036854775807 does not turn negative.
        if (aType.Minimum < 0) {
            return aType.LoadSigned(aField);
        }
        return aType.LoadUnsigned(aField);
    case FieldType::Kind::FLOAT:
        return aType.LoadNumber(aField);
    case FieldType::Kind::ENUMERATION:
        return static_cast<int>(aType.LoadNumber(aField));
    case FieldType::Kind::LIST: {
        nlohmann::json list = nlohmann::json::array();
        for (std::size_t i = 0; i < aType.Count(aField); ++i) {
            list.push_back(PlainJson(*aType.Element, aType.EntryAt(aField, i)));
        }
        return list;
    }
    default:
        return nullptr;
    }
}

// The arguments of one list read, bundled so that a lambda without captures can reach them through
// a void pointer. It only points at the caller's variables, so it must not outlive that call.
struct ListRead {
    const FieldType* Element;
    const JsonValue* Value;
    SceneReadContext* Context;
    const std::string* Pointer;
};

// Walks the members of the JSON object rather than the fields of the record, so a field that the
// file leaves out keeps the value it had. An empty record name stands for a type without
// registered fields and is refused even for an empty object.
void ReadRecord(const RecordType& aRecord, void* aField, const JsonValue& aValue,
                SceneReadContext& aContext, const std::string& aPointer) {
    if (aRecord.Name.empty()) {
        throw SceneValueError(aPointer, "this field's type has no registered scene fields");
    }
    if (!aValue.IsObject()) {
        FailExpected(aPointer, "an object of " + aRecord.Name + " fields", aValue);
    }
    for (const JsonValue& member : aValue.Children()) {
        std::string key(member.Key());
        std::string pointer = aPointer + "/" + JsonPointerSegment(key);
        const FieldBinding* binding = nullptr;
        for (const auto& field : aRecord.Fields) {
            if (field->Name == key) {
                binding = field.get();
                break;
            }
        }
        if (!binding) {
            // The names are gathered only after the lookup has failed, so a valid member does not
            // pay for the suggestion.
            std::vector<std::string> names;
            for (const auto& field : aRecord.Fields) {
                names.push_back(field->Name);
            }
            throw SceneValueError(pointer, "unknown field \"" + key + "\" of " + aRecord.Name +
                                               DidYouMean(key, names));
        }
        ReadFieldValue(*binding->Type, binding->Address(aField), member, aContext, pointer);
    }
}

// Finds the object first, then the part of it that the field can hold: the object itself, the
// component type named in the reference, the transform, or the first matching component. Null
// unbinds the field, whereas a reference that finds nothing is an error.
void ReadReference(const FieldType& aType, void* aField, const JsonValue& aValue,
                   SceneReadContext& aContext, const std::string& aPointer) {
    if (aValue.IsNull()) {
        aType.Bind(aField, nullptr);
        return;
    }
    GameObject& object = ResolveObjectRef(aValue, aContext, aPointer);
    if (aType.ToObject) {
        aType.Bind(aField, &object);
        return;
    }
    Component* found = nullptr;
    if (auto type = ReferencedComponentType(aValue, aPointer)) {
        found = aContext.FindComponentByType(object, *type);
        // The named type may exist on the object and still be one that this field cannot hold, so
        // the match is tested before binding.
        found = found && aType.Matches(*found) ? found : nullptr;
    } else if (aType.ToTransform) {
        found = aType.Matches(object.GetTransform()) ? &object.GetTransform() : nullptr;
    } else {
        // Without a "component" member the order of the components decides: if two of them match,
        // the first is bound.
        for (Component* component : object.Components()) {
            if (aType.Matches(*component)) {
                found = component;
                break;
            }
        }
    }
    if (!found) {
        throw SceneValueError(aPointer, "object \"" + object.Path() +
                                            "\" has no component of the expected type");
    }
    aType.Bind(aField, found);
}

// The asset kind tells which shared_ptr type lies behind aField, and each cast must agree with it.
// The codecs also handle null, which empties the pointer.
void ReadAsset(const FieldType& aType, void* aField, const JsonValue& aValue,
               SceneReadContext& aContext, const std::string& aPointer) {
    switch (aType.Asset) {
    case FieldType::AssetKind::TEXTURE:
        FieldCodec<std::shared_ptr<Texture>>::Read(
            aValue, *static_cast<std::shared_ptr<Texture>*>(aField), aContext, aPointer);
        break;
    case FieldType::AssetKind::SPRITE:
        FieldCodec<std::shared_ptr<Sprite>>::Read(
            aValue, *static_cast<std::shared_ptr<Sprite>*>(aField), aContext, aPointer);
        break;
    case FieldType::AssetKind::CLIP:
        FieldCodec<std::shared_ptr<AudioClip>>::Read(
            aValue, *static_cast<std::shared_ptr<AudioClip>*>(aField), aContext, aPointer);
        break;
    case FieldType::AssetKind::MATERIAL:
        FieldCodec<std::shared_ptr<Material>>::Read(
            aValue, *static_cast<std::shared_ptr<Material>*>(aField), aContext, aPointer);
        break;
    }
}

void ReadInteger(const FieldType& aType, void* aField, const JsonValue& aValue,
                 const std::string& aPointer) {
    bool fits = aValue.IsInteger();
    // Unsigned values are compared as such, since one above the signed 64-bit maximum could not be
    // held in the signed branch below.
    if (fits && aValue.IsUnsigned()) {
        fits = aValue.Number<std::uint64_t>() <= aType.Maximum;
    } else if (fits) {
        std::int64_t value = aValue.Number<std::int64_t>();
        // The sign is tested before the cast, because -1 as std::uint64_t is 18446744073709551615
        // and would exceed the maximum. With limits of -128 and 127, -5 passes and -129 fails on
        // the minimum.
        fits = value >= aType.Minimum &&
               (value < 0 || static_cast<std::uint64_t>(value) <= aType.Maximum);
    }
    if (!fits) {
        FailExpected(aPointer,
                     "an integer from " + std::to_string(aType.Minimum) + " to " +
                         std::to_string(aType.Maximum),
                     aValue);
    }
    if (aValue.IsUnsigned()) {
        aType.StoreUnsigned(aField, aValue.Number<std::uint64_t>());
    } else {
        aType.StoreSigned(aField, aValue.Number<std::int64_t>());
    }
}

void ReadEnumeration(const FieldType& aType, void* aField, const JsonValue& aValue,
                     const std::string& aPointer) {
    const EnumTable& table = EnumNames(aType.Type);
    // The range is tested before any conversion to int, so that 4294967296 is refused instead of
    // possibly wrapping round to 0.
    const bool isInt = aValue.IsInteger() && IntegerFits<int>(aValue);
    // With no names registered there is nothing to check a number against, so any integer that
    // fits an int is accepted. Otherwise it must equal one of the table's values.
    bool known = table.empty();
    for (const auto& [name, value] : table) {
        known = known || (isInt && value == aValue.Number<int>());
    }
    if (isInt && known) {
        aType.StoreEnum(aField, aValue.Number<int>());
        return;
    }
    std::vector<std::string> names;
    for (const auto& [name, value] : table) {
        names.push_back(name);
    }
    if (aValue.IsString()) {
        std::string text(aValue.String());
        auto found = table.find(text);
        if (found != table.end()) {
            aType.StoreEnum(aField, found->second);
            return;
        }
        throw SceneValueError(aPointer, "unknown value \"" + text + "\"" + DidYouMean(text, names));
    }
    std::string list;
    for (const auto& name : names) {
        list += (list.empty() ? "" : ", ") + name;
    }
    FailExpected(aPointer, "one of " + list + " or its number", aValue);
}
} // namespace

void RegisterCustomFieldReader(std::type_index aType, CustomFieldReader aReader) {
    // Registering a type again replaces its earlier reader.
    CustomReaders()[aType] = aReader;
}

// The casts from void* check nothing: aField must point to an object of exactly the type that
// aType describes.
void ReadFieldValue(const FieldType& aType, void* aField, const JsonValue& aValue,
                    SceneReadContext& aContext, const std::string& aPointer) {
    switch (aType.TypeKind) {
    case FieldType::Kind::BOOLEAN:
        FieldCodec<bool>::Read(aValue, *static_cast<bool*>(aField), aContext, aPointer);
        break;
    case FieldType::Kind::INTEGER:
        // This must not go through FieldCodec: for integers, enumerations, lists and references
        // the codecs call ReadFieldValue themselves, and the two would call each other without
        // end.
        ReadInteger(aType, aField, aValue, aPointer);
        break;
    case FieldType::Kind::FLOAT:
        if (aType.IsDouble) {
            FieldCodec<double>::Read(aValue, *static_cast<double*>(aField), aContext, aPointer);
        } else {
            FieldCodec<float>::Read(aValue, *static_cast<float*>(aField), aContext, aPointer);
        }
        break;
    case FieldType::Kind::STRING:
        FieldCodec<std::string>::Read(aValue, *static_cast<std::string*>(aField), aContext,
                                      aPointer);
        break;
    case FieldType::Kind::VECTOR:
        // Any size other than 2 or 3 is taken to be a glm::vec4.
        if (aType.Size == 2) {
            FieldCodec<glm::vec2>::Read(aValue, *static_cast<glm::vec2*>(aField), aContext,
                                        aPointer);
        } else if (aType.Size == 3) {
            FieldCodec<glm::vec3>::Read(aValue, *static_cast<glm::vec3*>(aField), aContext,
                                        aPointer);
        } else {
            FieldCodec<glm::vec4>::Read(aValue, *static_cast<glm::vec4*>(aField), aContext,
                                        aPointer);
        }
        break;
    case FieldType::Kind::QUATERNION:
        FieldCodec<glm::quat>::Read(aValue, *static_cast<glm::quat*>(aField), aContext, aPointer);
        break;
    case FieldType::Kind::ENUMERATION:
        ReadEnumeration(aType, aField, aValue, aPointer);
        break;
    case FieldType::Kind::LIST: {
        if (!aValue.IsArray()) {
            FailExpected(aPointer, "an array", aValue);
        }
        ListRead read{aType.Element, &aValue, &aContext, &aPointer};
        // Assign gets the number of entries and calls back with the address and index of an entry
        // to fill. The entry at index 2 of a list at "/points" is read with the pointer
        // "/points/2".
        aType.Assign(aField, aValue.Size(), &read,
                     [](void* aRead, void* aEntry, std::size_t aIndex) {
                         const ListRead& list = *static_cast<const ListRead*>(aRead);
                         ReadFieldValue(*list.Element, aEntry, (*list.Value)[aIndex], *list.Context,
                                        *list.Pointer + "/" + std::to_string(aIndex));
                     });
        break;
    }
    case FieldType::Kind::REFERENCE:
        ReadReference(aType, aField, aValue, aContext, aPointer);
        break;
    case FieldType::Kind::ASSET:
        ReadAsset(aType, aField, aValue, aContext, aPointer);
        break;
    case FieldType::Kind::RECORD:
        ReadRecord(*aType.Record, aField, aValue, aContext, aPointer);
        break;
    case FieldType::Kind::CUSTOM: {
        auto found = CustomReaders().find(aType.Type);
        if (found == CustomReaders().end()) {
            throw SceneValueError(aPointer, "this field's type has no registered scene reader");
        }
        found->second(aField, aValue, aContext, aPointer);
        break;
    }
    }
}

// Matches the exact pointer type held in the payload, so a pointer to const does not match a
// pointer to non-const. A null pointer of a registered type still yields an object, with every
// field null.
std::optional<nlohmann::json> DescribeRecord(const std::any& aPayload) {
    for (const RecordType* record : RecordTypes()) {
        if (record->PointerType != std::type_index(aPayload.type())) {
            continue;
        }
        const void* value = record->FromPayload(aPayload);
        nlohmann::json object = nlohmann::json::object();
        for (const auto& field : record->Fields) {
            object[field->Name] =
                value ? PlainJson(*field->Type, field->Address(value)) : nlohmann::json();
        }
        return object;
    }
    return std::nullopt;
}

// Only scalars are converted to a JSON tree for their text. Arrays and objects are named without
// copying their contents, which may be large.
std::string JsonTypeName(const JsonValue& aValue) {
    if (aValue.IsNull() || aValue.IsBoolean() || aValue.IsNumber() || aValue.IsString()) {
        return JsonTypeName(aValue.ToJson());
    }
    return aValue.IsArray() ? "an array" : "an object";
}

std::string JsonTypeName(const nlohmann::json& aValue) {
    if (aValue.is_null()) {
        return "null";
    }
    if (aValue.is_boolean()) {
        return aValue.get<bool>() ? "true" : "false";
    }
    // Must come before the is_number test, which is true for integers as well.
    if (aValue.is_number_integer()) {
        return "the integer " + JsonForMessage(aValue);
    }
    if (aValue.is_number()) {
        return "the number " + JsonForMessage(aValue);
    }
    if (aValue.is_string()) {
        return "the string " + JsonForMessage(aValue);
    }
    return aValue.is_array() ? "an array" : "an object";
}

// Hands out consecutive pieces of large blocks. A new block leaves the older ones in place, so
// earlier views stay valid, and growing the vector moves only the owning pointers. The copy has no
// terminating zero.
std::string_view SceneReadContext::Keep(std::string_view aText) {
    constexpr std::size_t kBlockSize = 16384;
    // What is left of the old block is given up. With 100 characters free, a text of 150 starts a
    // new block of 16384 and leaves 16234; a text of 20000 gets a block of exactly its size.
    if (TextRoom < aText.size()) {
        TextRoom = std::max(kBlockSize, aText.size());
        TextBlocks.push_back(std::make_unique<char[]>(TextRoom));
        TextFree = TextBlocks.back().get();
    }
    char* copy = TextFree;
    std::copy(aText.begin(), aText.end(), copy);
    TextFree += aText.size();
    TextRoom -= aText.size();
    return {copy, aText.size()};
}

void SceneReadContext::NoteObject(GameObject& aObject, std::string_view aPath,
                                  std::string_view aPointer) {
    // An existing entry is left as it is, so the first object keeps the path. The second adds its
    // pointer, and a third changes nothing. An empty SecondPointer means "unique", so aPointer
    // must not be empty for a duplicate to be noticed.
    auto [objects, isFirst] = ObjectsByPath.try_emplace(aPath, PathObjects{&aObject, aPointer, {}});
    if (!isFirst && objects->second.SecondPointer.empty()) {
        objects->second.SecondPointer = aPointer;
    }
    NameHasSlash = NameHasSlash || aObject.GetName().find('/') != std::string::npos;
}

// An object named "A/B" and a child "B" of "A" share the path text "A/B". Once any noted name has
// a slash, every lookup is therefore left to the scene.
GameObject* SceneReadContext::FindObject(const std::string& aPath) const {
    if (NameHasSlash) {
        return TargetScene.Find(aPath);
    }
    const PathObjects* objects = ObjectsAt(aPath);
    return objects ? objects->First : nullptr;
}

// The result points into the map. It survives later insertions, but not the removal of its entry.
const SceneReadContext::PathObjects* SceneReadContext::ObjectsAt(const std::string& aPath) const {
    auto found = ObjectsByPath.find(aPath);
    return found == ObjectsByPath.end() ? nullptr : &found->second;
}

// Checks the shape of the reference first, then that the object exists, then that its path is
// unique. A bad "component" value is not noticed here but in ReferencedComponentType.
GameObject& ResolveObjectRef(const JsonValue& aValue, SceneReadContext& aContext,
                             const std::string& aPointer) {
    const JsonValue* reference = aValue.Find("ref");
    if (!reference || !reference->IsString()) {
        FailExpected(aPointer, "a reference {\"ref\": \"Path/To/Object\"} or null", aValue);
    }
    for (const JsonValue& member : aValue.Children()) {
        if (member.Key() != "ref" && member.Key() != "component") {
            std::string key(member.Key());
            throw SceneValueError(aPointer + "/" + JsonPointerSegment(key),
                                  "unknown member \"" + key +
                                      "\" of a reference (it takes \"ref\" "
                                      "and optionally \"component\")");
        }
    }
    std::string path(reference->String());
    GameObject* object = aContext.FindObject(path);
    if (!object) {
        throw SceneValueError(aPointer + "/ref", "no object at path \"" + path + "\"");
    }
    const auto* sharing = aContext.ObjectsAt(path);
    // The lookup succeeds even when two objects share the path, so without this test the reference
    // would silently go to one of them.
    if (sharing && !sharing->SecondPointer.empty()) {
        throw SceneValueError(aPointer + "/ref", "the path \"" + path +
                                                     "\" is ambiguous: the objects at " +
                                                     std::string(sharing->FirstPointer) + " and " +
                                                     std::string(sharing->SecondPointer) +
                                                     " both have it; rename one of them");
    }
    return *object;
}

// Having no "component" member is not an error: the empty result makes ReadReference choose by the
// field's own type.
std::optional<std::string> ReferencedComponentType(const JsonValue& aReference,
                                                   const std::string& aPointer) {
    const JsonValue* type = aReference.Find("component");
    if (!type) {
        return std::nullopt;
    }
    if (!type->IsString()) {
        FailExpected(aPointer + "/component", "a component type name as a string", *type);
    }
    return std::string(type->String());
}

std::shared_ptr<Texture> ReadTextureAsset(const JsonValue& aValue, SceneReadContext& aContext,
                                          const std::string& aPointer) {
    std::string error;
    // AssetName throws before anything is loaded if the value has the wrong shape. A failed load
    // gives its reason in error, which becomes the message, located at the member with the file
    // name.
    auto texture = aContext.Assets.LoadTexture(AssetName(aValue, "texture", aPointer), error);
    if (!texture) {
        throw SceneValueError(aPointer + "/texture", error);
    }
    return texture;
}

std::shared_ptr<Sprite> ReadSpriteAsset(const JsonValue& aValue, SceneReadContext& aContext,
                                        const std::string& aPointer) {
    std::string error;
    auto sprite = aContext.Assets.LoadSprite(AssetName(aValue, "sprite", aPointer), error);
    if (!sprite) {
        throw SceneValueError(aPointer + "/sprite", error);
    }
    return sprite;
}

std::shared_ptr<AudioClip> ReadClipAsset(const JsonValue& aValue, SceneReadContext& aContext,
                                         const std::string& aPointer) {
    std::string name = AssetName(aValue, "clip", aPointer);
    // LoadClip gives no reason for a null result, so the name is kept to build the message here.
    // The same goes for materials below.
    auto clip = aContext.Assets.LoadClip(name);
    if (!clip) {
        throw SceneValueError(aPointer + "/clip",
                              "the asset catalogue has no clip \"" + name + "\"");
    }
    return clip;
}

std::shared_ptr<Material> ReadMaterialAsset(const JsonValue& aValue, SceneReadContext& aContext,
                                            const std::string& aPointer) {
    std::string name = AssetName(aValue, "material", aPointer);
    auto material = aContext.Assets.LoadMaterial(name);
    if (!material) {
        throw SceneValueError(aPointer + "/material",
                              "the asset catalogue has no material \"" + name + "\"");
    }
    // This is the catalogue's shared material, so a change made through one field shows in every
    // other holder of it.
    return material;
}

} // namespace Engine
