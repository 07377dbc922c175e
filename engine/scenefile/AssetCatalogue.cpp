/*
 * Builds materials and audio clips from a folder's catalogue.json and loads textures and sprites
 * on demand, sharing each by its name or path. SetFolder gets the document through ReadCatalogue,
 * which parses it again only when the file changed, then either builds the definitions or copies
 * those kept from the last build. A value that cannot be used is thrown as a CatalogueError with
 * its JSON pointer, which SetFolder turns into a message with the place in the file. The parsed
 * document and kept definitions live in gParsed, outside the catalogue object, and outlast Clear,
 * which only marks the definitions as not built.
 */
#include "engine/scenefile/AssetCatalogue.h"

#include "engine/core/ProcessState.h"
#include "engine/platform/JsonTree.h"
#include "engine/scenefile/NearestName.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace Engine {

namespace {

// How a file named in a scene or the catalogue would leave the asset folder, or nothing: a
// scene names its own files, never others the reader of the folder may see.
std::optional<std::string> OutsideFolder(const std::filesystem::path& aFolder,
                                         const std::string& aPath) {
    const std::filesystem::path path(aPath);
    // Joining an absolute path to the folder would discard the folder, so such paths are refused
    // first.
    if (path.has_root_path()) {
        return "is an absolute path";
    }
    // The empty test must come first, as an empty path has no first part to look at.
    // "a/../../b.png" normalises to "../b.png" and is refused; "a/../b.png" becomes "b.png" and
    // passes.
    if (aPath.empty() || *path.lexically_normal().begin() == "..") {
        return "leaves the asset folder";
    }
    std::error_code error;
    // Resolves links in the part of the path that exists, so a file that is missing can still be
    // judged.
    const std::filesystem::path folder = std::filesystem::weakly_canonical(aFolder, error);
    const std::filesystem::path file = std::filesystem::weakly_canonical(aFolder / path, error);
    // Compares part by part: the file is inside when all parts of the folder were matched. For the
    // folder "/a/scene", the file "/a/scene2/x.png" differs at the second name, though a plain
    // comparison of text prefixes would accept it.
    const auto [end, inside] =
        std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    if (!error && end != folder.end()) {
        return "leads out of the asset folder through a link";
    }
    return std::nullopt;
}
// The last catalogue file read, kept for the process: a reload of the same scene builds fresh
// materials and clips from it without reading and parsing the file again, unless it changed.
struct ParsedCatalogue {
    // The path and the write time together decide whether the kept document still stands for the
    // file.
    std::filesystem::path File;
    std::filesystem::file_time_type Written;
    std::shared_ptr<const JsonTree> Document;
    // What the document last built, never handed out: a reload copies these instead of
    // reading the document again. Empty until a build succeeds.
    std::map<std::string, Material> Materials;
    std::map<std::string, AudioClip> Clips;
    // Kept apart from the maps, because a catalogue without definitions is also a successful build
    // with empty maps.
    bool HasBuilt = false;
};
ParsedCatalogue gParsed;

const bool kReset = ProcessState::OnReset([] {
    // Clear keeps the parsed document, so a reset has to drop that separately.
    AssetCatalogue::Current().Clear();
    gParsed = ParsedCatalogue();
});

// The parsed catalogue at aFile, or null with aError when it exists but cannot be parsed, or
// null without an error when there is none.
const JsonTree* ReadCatalogue(const std::filesystem::path& aFile, std::string& aError,
                              bool& aIsReused) {
    std::error_code error;
    // Taken before parsing: if the file is written during the parse, its later time makes the next
    // call read it again.
    const auto written = std::filesystem::last_write_time(aFile, error);
    if (error) {
        return nullptr;
    }
    if (gParsed.Document && gParsed.File == aFile && gParsed.Written == written) {
        // Only ever set to true here, so the caller must start it as false.
        aIsReused = true;
        return gParsed.Document.get();
    }
    std::string syntaxError;
    auto document = JsonTree::ParseFile(aFile, syntaxError);
    if (!document) {
        aError = aFile.string() + ": " + syntaxError;
        return nullptr;
    }
    // The whole record is replaced, so definitions built from the previous document go with it.
    // The pointer returned below stays valid until gParsed is replaced again.
    gParsed = ParsedCatalogue{aFile, written, std::move(document), {}, {}, false};
    return gParsed.Document.get();
}

// A catalogue value that cannot be used, at a JSON pointer.
struct CatalogueError {
    // Empty for the root of the document; otherwise a path such as "/materials/Wall/floats/gloss".
    std::string Pointer;
    std::string Message;
};

// Does not return, so callers can use the value right after their check without an else branch.
[[noreturn]] void FailExpected(const std::string& aPointer, const std::string& aExpected,
                               const JsonValue& aValue) {
    throw CatalogueError{aPointer, "expected " + aExpected + ", found " + aValue.KindName() + " " +
                                       JsonForMessage(aValue)};
}

// A misspelt member would otherwise be passed over and its value silently lost.
void CheckMembers(const JsonValue& aObject, const std::vector<std::string>& aKnown,
                  const std::string& aPointer, const char* aWhat) {
    for (const JsonValue& member : aObject.Children()) {
        std::string key(member.Key());
        // The search is exact, including upper and lower case, and the first unknown member ends
        // the whole build.
        if (std::find(aKnown.begin(), aKnown.end(), key) == aKnown.end()) {
            throw CatalogueError{aPointer + "/" + JsonPointerSegment(key),
                                 "unknown member \"" + key + "\" of " + aWhat +
                                     DidYouMean(key, aKnown)};
        }
    }
}

const std::vector<std::string> kCatalogueMembers = {"materials", "clips"};
const std::vector<std::string> kMaterialMembers = {"shader", "floats", "colors", "vectors",
                                                   "textures"};
const std::vector<std::string> kClipMembers = {"length", "loop", "text"};

// The members of the member as an object of definitions, by name; none when it is absent.
std::span<const JsonValue> Section(const JsonValue& aObject, const char* aKey,
                                   const std::string& aPointer) {
    const JsonValue* found = aObject.Find(aKey);
    if (!found) {
        // An absent section is an empty span, so the callers' loops simply do nothing.
        return {};
    }
    if (!found->IsObject()) {
        FailExpected(aPointer + "/" + aKey, "an object", *found);
    }
    return found->Children();
}

float ReadFloat(const JsonValue& aValue, const std::string& aPointer) {
    // The kind is tested before a number is asked for. The range is compared as double: 1e39 is
    // finite there but beyond the largest float, about 3.4e38.
    if (!aValue.IsNumber() || !std::isfinite(aValue.Number<double>()) ||
        std::abs(aValue.Number<double>()) > std::numeric_limits<float>::max()) {
        FailExpected(aPointer, "a finite number", aValue);
    }
    return aValue.Number<float>();
}

glm::vec4 ReadVector(const JsonValue& aValue, const std::string& aPointer) {
    if (!aValue.IsArray() || aValue.Size() > 4) {
        FailExpected(aPointer, "an array of up to 4 numbers", aValue);
    }
    // Parts not given keep these values: [1, 0.5] becomes (1, 0.5, 0, 1), so a colour of three
    // numbers gets an alpha of 1.
    glm::vec4 v(0.0f, 0.0f, 0.0f, 1.0f);
    for (std::size_t i = 0; i < aValue.Size(); ++i) {
        v[static_cast<int>(i)] = ReadFloat(aValue[i], aPointer + "/" + std::to_string(i));
    }
    return v;
}

std::string ReadString(const JsonValue& aValue, const std::string& aPointer) {
    if (!aValue.IsString()) {
        FailExpected(aPointer, "a string", aValue);
    }
    return std::string(aValue.String());
}
} // namespace

AssetCatalogue& AssetCatalogue::Current() {
    // Built on first use, so it is ready even for code that runs during static initialisation.
    static AssetCatalogue catalogue;
    return catalogue;
}

void AssetCatalogue::Clear() {
    // The kept materials point to textures dropped below, so the next SetFolder must build again.
    // The document itself stays and need not be parsed again if its file is unchanged.
    gParsed.HasBuilt = false;
    _folder.clear();
    _materials.clear();
    _clips.clear();
    _textures.clear();
    _sprites.clear();
}

bool AssetCatalogue::SetFolder(const std::filesystem::path& aFolder, std::string& aError) {
    if (_folder != aFolder) {
        // Files of another folder are another scene's.
        _textures.clear();
        _sprites.clear();
    }
    // Must be set before the definitions are read, because LoadTexture looks for files under
    // _folder. Materials and clips already present stay until Clear or until a definition of the
    // same name replaces them.
    _folder = aFolder;
    std::filesystem::path file = aFolder / "catalogue.json";
    std::string readError;
    bool isReused = false;
    const JsonTree* document = ReadCatalogue(file, readError, isReused);
    if (!document) {
        // Without an error text there is no catalogue, which is allowed: textures and sprites can
        // still be loaded from the folder.
        if (readError.empty()) {
            return true;
        }
        aError = readError;
        return false;
    }
    // All three are needed: the same document, a build of it that finished, and textures that a
    // new build would also find.
    if (isReused && gParsed.HasBuilt && BuiltTexturesAreCurrent()) {
        CopyBuiltDefinitions();
        return true;
    }
    // Cleared before building, so that after a failure the next call builds again instead of
    // copying old definitions.
    gParsed.HasBuilt = false;
    try {
        ReadDefinitions(document->Root());
    } catch (const CatalogueError& failure) {
        aError = file.string() + ":" + document->Locate(failure.Pointer) + ": " + failure.Message;
        return false;
    }
    // Runs only after a complete build, since it expects every name in the document to be in
    // _materials or _clips.
    KeepBuiltDefinitions(document->Root());
    return true;
}

// The built materials' textures are still the ones the catalogue gives for their files, as a
// new build would find them.
bool AssetCatalogue::BuiltTexturesAreCurrent() const {
    for (const auto& [name, material] : gParsed.Materials) {
        for (const Material::Property& property : material.Properties()) {
            const Texture* texture = property.TextureValue.get();
            if (!texture) {
                continue;
            }
            // LoadTexture names a texture by its path, which is the key here. The entry is missing
            // after a change of folder and is another object after AddTexture replaced it; either
            // way the definitions are built again.
            auto found = _textures.find(texture->Name);
            if (found == _textures.end() || found->second.get() != texture) {
                return false;
            }
        }
    }
    return true;
}

void AssetCatalogue::KeepBuiltDefinitions(const JsonValue& aRoot) {
    gParsed.Materials.clear();
    gParsed.Clips.clear();
    // Goes by the names in the document rather than by _materials, which may also hold materials
    // from AddMaterial or an earlier catalogue.
    for (const JsonValue& definition : Section(aRoot, "materials", "")) {
        std::string name(definition.Key());
        // Stored as a copy of the material, so later changes to the one handed out do not reach
        // the kept one.
        gParsed.Materials.emplace(name, *_materials.at(name));
    }
    for (const JsonValue& definition : Section(aRoot, "clips", "")) {
        std::string name(definition.Key());
        gParsed.Clips.emplace(name, *_clips.at(name));
    }
    gParsed.HasBuilt = true;
}

void AssetCatalogue::CopyBuiltDefinitions() {
    for (const auto& [name, material] : gParsed.Materials) {
        // Each reload gets new objects: holders of earlier ones keep theirs, and changes made to
        // those are not carried over.
        _materials[name] = std::make_shared<Material>(material);
    }
    for (const auto& [name, clip] : gParsed.Clips) {
        _clips[name] = std::make_shared<AudioClip>(clip);
    }
}

void AssetCatalogue::ReadDefinitions(const JsonValue& aRoot) {
    if (!aRoot.IsObject()) {
        FailExpected("", "an object with \"materials\" and \"clips\"", aRoot);
    }
    CheckMembers(aRoot, kCatalogueMembers, "", "the catalogue");
    for (const JsonValue& definition : Section(aRoot, "materials", "")) {
        std::string name(definition.Key());
        // The pointer is made here once and extended by the readers below, so an error names the
        // exact member.
        std::string pointer = "/materials/" + JsonPointerSegment(name);
        ReadMaterial(name, definition, pointer);
    }
    for (const JsonValue& definition : Section(aRoot, "clips", "")) {
        std::string name(definition.Key());
        std::string pointer = "/clips/" + JsonPointerSegment(name);
        if (!definition.IsObject()) {
            FailExpected(pointer, "a clip {\"length\": seconds, \"loop\": false}", definition);
        }
        CheckMembers(definition, kClipMembers, pointer, "a clip");
        const JsonValue* length = definition.Find("length");
        // The length is the one member a clip must have; loop and text may be left out.
        if (!length) {
            throw CatalogueError{pointer, "the clip has no \"length\" (seconds)"};
        }
        auto clip = std::make_shared<AudioClip>();
        clip->Name = name;
        clip->Length = ReadFloat(*length, pointer + "/length");
        const JsonValue* loop = definition.Find("loop");
        if (loop && !loop->IsBoolean()) {
            FailExpected(pointer + "/loop", "true or false", *loop);
        }
        // Without the member, loop is null and the clip does not loop; the null test also guards
        // the call.
        clip->Loop = loop && loop->Boolean();
        if (const JsonValue* text = definition.Find("text")) {
            if (!text->IsString()) {
                FailExpected(pointer + "/text", "the words the clip speaks, a string", *text);
            }
            clip->Text = std::string(text->String());
        }
        // Entered only when all its members were read, so no half-filled clip can be found by
        // name.
        _clips[name] = clip;
    }
}

void AssetCatalogue::ReadMaterial(const std::string& aName, const JsonValue& aDefinition,
                                  const std::string& aPointer) {
    if (!aDefinition.IsObject()) {
        FailExpected(aPointer, "a material {\"shader\": \"...\", ...}", aDefinition);
    }
    CheckMembers(aDefinition, kMaterialMembers, aPointer, "a material");
    const JsonValue* shader = aDefinition.Find("shader");
    // A material without a "shader" uses its own name as the shader's: a definition "Water": {}
    // gets the shader "Water".
    auto material = std::make_shared<Material>(
        aName, shader ? ReadString(*shader, aPointer + "/shader") : aName);
    for (const JsonValue& value : Section(aDefinition, "floats", aPointer)) {
        std::string key(value.Key());
        material->SetFloat(key, ReadFloat(value, aPointer + "/floats/" + JsonPointerSegment(key)));
    }
    // Both sections are read alike and stored through SetVector, colors first.
    for (const char* section : {"colors", "vectors"}) {
        for (const JsonValue& value : Section(aDefinition, section, aPointer)) {
            std::string key(value.Key());
            std::string pointer = aPointer + "/" + section + "/" + JsonPointerSegment(key);
            material->SetVector(key, ReadVector(value, pointer));
        }
    }
    for (const JsonValue& value : Section(aDefinition, "textures", aPointer)) {
        std::string key(value.Key());
        std::string pointer = aPointer + "/textures/" + JsonPointerSegment(key);
        std::string textureError;
        // Goes through the shared texture map, so two materials that name the same path get one
        // texture, read from disk once.
        auto texture = LoadTexture(ReadString(value, pointer), textureError);
        if (!texture) {
            // The texture's own error text is kept and placed at the member that names the file.
            throw CatalogueError{pointer, textureError};
        }
        material->SetTexture(key, texture);
    }
    _materials[aName] = material;
}

void AssetCatalogue::AddMaterial(std::shared_ptr<Material> aMaterial) {
    // std::move is only a cast; the pointer is emptied inside the assignment, after Name has
    // served as the key. The material must not be null, and it replaces one of the same name.
    _materials[aMaterial->Name] = std::move(aMaterial);
}

void AssetCatalogue::AddClip(std::shared_ptr<AudioClip> aClip) {
    _clips[aClip->Name] = std::move(aClip);
}

void AssetCatalogue::AddTexture(const std::string& aPath, std::shared_ptr<Texture> aTexture) {
    // LoadTexture looks here before it checks the path, so a texture added this way needs no file
    // in the folder. It is dropped when SetFolder changes the folder.
    _textures[aPath] = std::move(aTexture);
}

std::shared_ptr<Material> AssetCatalogue::LoadMaterial(const std::string& aName) const {
    auto found = _materials.find(aName);
    // An unknown name gives null without an error text. Callers with the same name share one
    // object, so a change by one is seen by the others.
    return found == _materials.end() ? nullptr : found->second;
}

std::shared_ptr<AudioClip> AssetCatalogue::LoadClip(const std::string& aName) const {
    auto found = _clips.find(aName);
    return found == _clips.end() ? nullptr : found->second;
}

std::shared_ptr<Texture> AssetCatalogue::LoadTexture(const std::string& aPath,
                                                     std::string& aError) {
    // The key is the path as written: "a.png" and "./a.png" are loaded as two textures.
    auto found = _textures.find(aPath);
    if (found != _textures.end()) {
        return found->second;
    }
    if (std::optional<std::string> problem = OutsideFolder(_folder, aPath)) {
        aError = "image \"" + aPath + "\" " + *problem + "; name a file inside the asset folder " +
                 _folder.string();
        return nullptr;
    }
    auto texture = Texture::LoadPng(_folder / aPath, aError);
    // Only a success is remembered, so a file that failed to load is tried again at the next
    // request.
    if (texture) {
        texture->Name = aPath;
        _textures[aPath] = texture;
    }
    return texture;
}

std::shared_ptr<Sprite> AssetCatalogue::LoadSprite(const std::string& aPath, std::string& aError) {
    auto found = _sprites.find(aPath);
    if (found != _sprites.end()) {
        return found->second;
    }
    auto texture = LoadTexture(aPath, aError);
    if (!texture) {
        return nullptr;
    }
    // The sprite keeps the texture it was made with, even if AddTexture later puts another one
    // under the same path. When the texture fails, aError already holds the reason and no sprite
    // is stored.
    auto sprite = std::make_shared<Sprite>(Sprite{aPath, texture});
    _sprites[aPath] = sprite;
    return sprite;
}

} // namespace Engine
