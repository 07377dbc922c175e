#include "engine/scenefile/FieldCodec.h"

#include "engine/platform/JsonDocument.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace Engine {

namespace {
std::size_t EditDistance(const std::string& aLeft, const std::string& aRight) {
    std::vector<std::size_t> row(aRight.size() + 1);
    for (std::size_t j = 0; j <= aRight.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= aLeft.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= aRight.size(); ++j) {
            std::size_t above = row[j];
            bool same = std::tolower(static_cast<unsigned char>(aLeft[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(aRight[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[aRight.size()];
}

std::string AssetName(const JsonValue& aValue, const char* aKind, const std::string& aPointer) {
    const JsonValue* name = aValue.Find(aKind);
    if (!name || !name->IsString()) {
        FailExpected(aPointer, std::string("{\"") + aKind + "\": \"...\"}", aValue);
    }
    return std::string(name->String());
}
} // namespace

namespace {
std::map<std::type_index, RecordDescriber>& Describers() {
    static std::map<std::type_index, RecordDescriber> describers;
    return describers;
}
} // namespace

void AddRecordDescriber(std::type_index aPointerType, RecordDescriber aDescriber) {
    Describers()[aPointerType] = std::move(aDescriber);
}

std::optional<nlohmann::json> DescribeRecord(const std::any& aPayload) {
    auto found = Describers().find(std::type_index(aPayload.type()));
    if (found == Describers().end()) {
        return std::nullopt;
    }
    return found->second(aPayload);
}

std::string NearestName(const std::string& aName, const std::vector<std::string>& aCandidates) {
    std::string nearest;
    std::size_t best = std::max<std::size_t>(3, aName.size() / 3) + 1;
    for (const auto& candidate : aCandidates) {
        std::size_t distance = EditDistance(aName, candidate);
        if (distance < best) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}

std::string DidYouMean(const std::string& aName, const std::vector<std::string>& aCandidates) {
    std::string nearest = NearestName(aName, aCandidates);
    return nearest.empty() ? "" : " (did you mean \"" + nearest + "\"?)";
}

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

std::string_view SceneReadContext::Keep(std::string_view aText) {
    constexpr std::size_t kBlockSize = 16384;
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
    auto [objects, isFirst] = ObjectsByPath.try_emplace(aPath, PathObjects{&aObject, aPointer, {}});
    if (!isFirst && objects->second.SecondPointer.empty()) {
        objects->second.SecondPointer = aPointer;
    }
    NameHasSlash = NameHasSlash || aObject.GetName().find('/') != std::string::npos;
}

GameObject* SceneReadContext::FindObject(const std::string& aPath) const {
    if (NameHasSlash) {
        return TargetScene.Find(aPath);
    }
    const PathObjects* objects = ObjectsAt(aPath);
    return objects ? objects->First : nullptr;
}

const SceneReadContext::PathObjects* SceneReadContext::ObjectsAt(const std::string& aPath) const {
    auto found = ObjectsByPath.find(aPath);
    return found == ObjectsByPath.end() ? nullptr : &found->second;
}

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
    if (sharing && !sharing->SecondPointer.empty()) {
        throw SceneValueError(aPointer + "/ref", "the path \"" + path +
                                                     "\" is ambiguous: the objects at " +
                                                     std::string(sharing->FirstPointer) + " and " +
                                                     std::string(sharing->SecondPointer) +
                                                     " both have it; rename one of them");
    }
    return *object;
}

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
    return material;
}

void ReadRecordFields(
    const JsonValue& aValue, const std::string& aTypeName,
    const std::vector<std::string>& aFieldNames, const std::string& aPointer,
    const std::function<void(std::size_t, const JsonValue&, const std::string&)>& aRead) {
    if (aTypeName.empty()) {
        throw SceneValueError(aPointer, "this field's type has no registered scene fields");
    }
    if (!aValue.IsObject()) {
        FailExpected(aPointer, "an object of " + aTypeName + " fields", aValue);
    }
    for (const JsonValue& member : aValue.Children()) {
        std::string key(member.Key());
        auto found = std::find(aFieldNames.begin(), aFieldNames.end(), key);
        std::string pointer = aPointer + "/" + JsonPointerSegment(key);
        if (found == aFieldNames.end()) {
            throw SceneValueError(pointer, "unknown field \"" + key + "\" of " + aTypeName +
                                               DidYouMean(key, aFieldNames));
        }
        aRead(static_cast<std::size_t>(found - aFieldNames.begin()), member, pointer);
    }
}

} // namespace Engine
