/*
 * Loads a folder's catalogue.json into named materials and clips, and hands these out together
 * with textures and sprites loaded on demand. SetFolder is the entry point: it gets the parsed
 * document from ReadCatalogue, then either builds the definitions or copies those of the last
 * build. The document and the pristine copies live in gParsed, shared by the process, while the
 * objects given to callers live in the catalogue's maps. Readers report a bad value by throwing
 * CatalogueError, which SetFolder turns into a message with a position.
 */
#include "engine/AssetCatalogue.h"

#include "engine/JsonDocument.h"
#include "engine/ProcessState.h"

#include <cmath>
#include <limits>

namespace Engine {

namespace {
// The last catalogue file read, kept for the process: a reload of the same scene builds fresh
// materials and clips from it without reading and parsing the file again, unless it changed.
struct ParsedCatalogue {
    // File and Written together identify the document: a different path or a changed write time
    // causes a new parse.
    std::filesystem::path File;
    std::filesystem::file_time_type Written;
    std::optional<JsonDocument> Document;
    // What the document last built, never handed out: a reload copies these instead of
    // reading the document again. Empty until a build succeeds.
    std::map<std::string, Material> Materials;
    // Held by value, so changes callers make to the materials and clips they were given do not
    // reach these copies.
    std::map<std::string, AudioClip> Clips;
    bool HasBuilt = false;
};
ParsedCatalogue gParsed;

// A namespace constant, so that the reset step is registered during static initialisation. Clear
// alone keeps the parsed document; replacing gParsed drops that too, and the next SetFolder parses
// the file again.
const bool kReset = ProcessState::OnReset([] {
    AssetCatalogue::Current().Clear();
    gParsed = ParsedCatalogue();
});

// The parsed catalogue at aFile, or null with aError when it exists but cannot be parsed, or
// null without an error when there is none.
const JsonDocument* ReadCatalogue(const std::filesystem::path& aFile, std::string& aError,
                                  bool& aIsReused) {
    // The error_code overload does not throw for a missing file. Any failure to get the write time
    // counts as no catalogue.
    std::error_code error;
    const auto written = std::filesystem::last_write_time(aFile, error);
    if (error) {
        return nullptr;
    }
    if (gParsed.Document && gParsed.File == aFile && gParsed.Written == written) {
        aIsReused = true;
        return &*gParsed.Document;
    }
    std::string syntaxError;
    auto document = JsonDocument::ParseFile(aFile, syntaxError);
    if (!document) {
        aError = aFile.string() + ": " + syntaxError;
        return nullptr;
    }
    // The whole record is replaced, so copies built from the former document go with it. The
    // returned pointer leads into gParsed and holds only until the next replacement or reset. A
    // failed parse never gets here and leaves the former record in place.
    gParsed = ParsedCatalogue{aFile, written, std::move(document), {}, {}, false};
    return &*gParsed.Document;
}

// A catalogue value that cannot be used, at a JSON pointer.
struct CatalogueError {
    // A place in the document rather than in the text; SetFolder has the document locate it for
    // the message.
    std::string Pointer;
    std::string Message;
};

[[noreturn]] void FailExpected(const std::string& aPointer, const std::string& aExpected,
                               const nlohmann::json& aValue) {
    throw CatalogueError{aPointer, "expected " + aExpected + ", found " +
                                       std::string(aValue.type_name()) + " " +
                                       JsonForMessage(aValue)};
}

// The member as an object of definitions; empty when the member is absent.
const nlohmann::json& Section(const nlohmann::json& aObject, const char* aKey,
                              const std::string& aPointer) {
    // Static because a reference is returned: callers can loop over an absent section as over an
    // empty one.
    static const nlohmann::json kEmpty = nlohmann::json::object();
    auto found = aObject.find(aKey);
    if (found == aObject.end()) {
        return kEmpty;
    }
    if (!found->is_object()) {
        FailExpected(aPointer + "/" + aKey, "an object", *found);
    }
    return *found;
}

float ReadFloat(const nlohmann::json& aValue, const std::string& aPointer) {
    // The range is tested as a double before narrowing: 1e39 is finite as a double but above the
    // float maximum of about 3.4e38, so it is refused.
    if (!aValue.is_number() || !std::isfinite(aValue.get<double>()) ||
        std::abs(aValue.get<double>()) > std::numeric_limits<float>::max()) {
        FailExpected(aPointer, "a finite number", aValue);
    }
    return aValue.get<float>();
}

glm::vec4 ReadVector(const nlohmann::json& aValue, const std::string& aPointer) {
    if (!aValue.is_array() || aValue.size() > 4) {
        FailExpected(aPointer, "an array of up to 4 numbers", aValue);
    }
    // Missing components keep these defaults: [0.2, 0.4] gives (0.2, 0.4, 0, 1), so a colour with
    // three numbers gets a fourth component of 1. An empty array is accepted as well.
    glm::vec4 v(0.0f, 0.0f, 0.0f, 1.0f);
    for (std::size_t i = 0; i < aValue.size(); ++i) {
        v[static_cast<int>(i)] = ReadFloat(aValue[i], aPointer + "/" + std::to_string(i));
    }
    return v;
}

// The reference points into the JSON value and is valid only as long as that value is.
const std::string& ReadString(const nlohmann::json& aValue, const std::string& aPointer) {
    if (!aValue.is_string()) {
        FailExpected(aPointer, "a string", aValue);
    }
    return *aValue.get_ptr<const std::string*>();
}
} // namespace

AssetCatalogue& AssetCatalogue::Current() {
    static AssetCatalogue catalogue;
    return catalogue;
}

void AssetCatalogue::Clear() {
    // Textures are dropped below, so the next SetFolder has to build again instead of copying
    // materials that refer to the old ones.
    gParsed.HasBuilt = false;
    _folder.clear();
    _materials.clear();
    _clips.clear();
    _textures.clear();
    _sprites.clear();
}

bool AssetCatalogue::SetFolder(const std::filesystem::path& aFolder, std::string& aError) {
    // Cache keys are paths relative to the folder, so the same key would mean another file after a
    // change. With the same folder, loaded textures and sprites are kept.
    if (_folder != aFolder) {
        // Files of another folder are another scene's.
        _textures.clear();
        _sprites.clear();
    }
    _folder = aFolder;
    std::filesystem::path file = aFolder / "catalogue.json";
    std::string readError;
    bool isReused = false;
    const JsonDocument* document = ReadCatalogue(file, readError, isReused);
    if (!document) {
        // No catalogue is a success that defines nothing; only one that cannot be parsed fails.
        if (readError.empty()) {
            return true;
        }
        aError = readError;
        return false;
    }
    // Copying needs all three: an unchanged document, a build of it that succeeded, and textures
    // that are still the cached ones.
    if (isReused && gParsed.HasBuilt && BuiltTexturesAreCurrent()) {
        CopyBuiltDefinitions();
        return true;
    }
    // Cleared before reading, so that a build which throws halfway is not taken for a finished one
    // on the next call.
    gParsed.HasBuilt = false;
    try {
        ReadDefinitions(document->Root());
    } catch (const CatalogueError& failure) {
        aError = file.string() + ":" + document->Locate(failure.Pointer) + ": " + failure.Message;
        return false;
    }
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
            // Found by Name, which LoadTexture sets to the cache key, and compared by address. If
            // AddTexture has put another texture under that path, this returns false and the
            // definitions are built again.
            auto found = _textures.find(texture->Name);
            if (found == _textures.end() || found->second.get() != texture) {
                return false;
            }
        }
    }
    return true;
}

// Call only after ReadDefinitions has succeeded: it has stored each name in the document, so at()
// finds them. Going by the document's names leaves out materials and clips added through
// AddMaterial and AddClip.
void AssetCatalogue::KeepBuiltDefinitions(const nlohmann::json& aRoot) {
    gParsed.Materials.clear();
    gParsed.Clips.clear();
    for (const auto& [name, definition] : Section(aRoot, "materials", "").items()) {
        gParsed.Materials.emplace(name, *_materials.at(name));
    }
    for (const auto& [name, definition] : Section(aRoot, "clips", "").items()) {
        gParsed.Clips.emplace(name, *_clips.at(name));
    }
    gParsed.HasBuilt = true;
}

// Makes new objects, so holders of the earlier ones keep theirs unchanged. Entries under names the
// catalogue does not define stay in the maps.
void AssetCatalogue::CopyBuiltDefinitions() {
    for (const auto& [name, material] : gParsed.Materials) {
        _materials[name] = std::make_shared<Material>(material);
    }
    for (const auto& [name, clip] : gParsed.Clips) {
        _clips[name] = std::make_shared<AudioClip>(clip);
    }
}

// Stops at the first bad value by throwing; definitions read before it are already in the maps.
void AssetCatalogue::ReadDefinitions(const nlohmann::json& aRoot) {
    if (!aRoot.is_object()) {
        FailExpected("", "an object with \"materials\" and \"clips\"", aRoot);
    }
    for (const auto& [name, definition] : Section(aRoot, "materials", "").items()) {
        // The name is converted first, since a raw "/" in it would read as one more level of the
        // pointer.
        std::string pointer = "/materials/" + JsonPointerSegment(name);
        ReadMaterial(name, definition, pointer);
    }
    for (const auto& [name, definition] : Section(aRoot, "clips", "").items()) {
        std::string pointer = "/clips/" + JsonPointerSegment(name);
        if (!definition.is_object()) {
            FailExpected(pointer, "a clip {\"length\": seconds, \"loop\": false}", definition);
        }
        auto length = definition.find("length");
        if (length == definition.end()) {
            throw CatalogueError{pointer, "the clip has no \"length\" (seconds)"};
        }
        auto clip = std::make_shared<AudioClip>();
        clip->Name = name;
        clip->Length = ReadFloat(*length, pointer + "/length");
        auto loop = definition.find("loop");
        // An absent "loop" means false, but one of another type is an error, not a false.
        if (loop != definition.end() && !loop->is_boolean()) {
            FailExpected(pointer + "/loop", "true or false", *loop);
        }
        clip->Loop = loop != definition.end() && loop->get<bool>();
        _clips[name] = clip;
    }
}

void AssetCatalogue::ReadMaterial(const std::string& aName, const nlohmann::json& aDefinition,
                                  const std::string& aPointer) {
    if (!aDefinition.is_object()) {
        FailExpected(aPointer, "a material {\"shader\": \"...\", ...}", aDefinition);
    }
    auto shader = aDefinition.find("shader");
    // Without a "shader" member the material's own name serves as the shader name.
    auto material = std::make_shared<Material>(
        aName, shader == aDefinition.end() ? aName : ReadString(*shader, aPointer + "/shader"));
    for (const auto& [key, value] : Section(aDefinition, "floats", aPointer).items()) {
        material->SetFloat(key, ReadFloat(value, aPointer + "/floats/" + JsonPointerSegment(key)));
    }
    // Both sections are stored the same way, and "vectors" is read last, so it wins when a key
    // appears in both.
    for (const char* section : {"colors", "vectors"}) {
        for (const auto& [key, value] : Section(aDefinition, section, aPointer).items()) {
            std::string pointer = aPointer + "/" + section + "/" + JsonPointerSegment(key);
            material->SetVector(key, ReadVector(value, pointer));
        }
    }
    for (const auto& [key, value] : Section(aDefinition, "textures", aPointer).items()) {
        std::string pointer = aPointer + "/textures/" + JsonPointerSegment(key);
        std::string textureError;
        auto texture = LoadTexture(ReadString(value, pointer), textureError);
        if (!texture) {
            throw CatalogueError{pointer, textureError};
        }
        material->SetTexture(key, texture);
    }
    // Stored only once complete: a bad value above throws first, and any earlier material of this
    // name stays.
    _materials[aName] = material;
}

void AssetCatalogue::AddMaterial(std::shared_ptr<Material> aMaterial) {
    // Replaces a material of the same name. The pointer must not be null, as its Name is the key;
    // std::move is only a cast, and the pointer is emptied by the assignment, after Name has been
    // read.
    _materials[aMaterial->Name] = std::move(aMaterial);
}

void AssetCatalogue::AddClip(std::shared_ptr<AudioClip> aClip) {
    _clips[aClip->Name] = std::move(aClip);
}

void AssetCatalogue::AddTexture(const std::string& aPath, std::shared_ptr<Texture> aTexture) {
    _textures[aPath] = std::move(aTexture);
}

// Returns the shared object, not a copy, so a change made by one caller is seen by the others. An
// unknown name gives null.
std::shared_ptr<Material> AssetCatalogue::LoadMaterial(const std::string& aName) const {
    auto found = _materials.find(aName);
    return found == _materials.end() ? nullptr : found->second;
}

std::shared_ptr<AudioClip> AssetCatalogue::LoadClip(const std::string& aName) const {
    auto found = _clips.find(aName);
    return found == _clips.end() ? nullptr : found->second;
}

// A cached texture is returned without touching aError. A failed load is not cached, so the next
// call tries the file again.
std::shared_ptr<Texture> AssetCatalogue::LoadTexture(const std::string& aPath,
                                                     std::string& aError) {
    auto found = _textures.find(aPath);
    if (found != _textures.end()) {
        return found->second;
    }
    auto texture = Texture::LoadPng(_folder / aPath, aError);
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
    // Goes through the texture cache, so a sprite loaded for a path a material already uses shares
    // that texture instead of reading the file twice.
    auto texture = LoadTexture(aPath, aError);
    if (!texture) {
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>(Sprite{aPath, texture});
    _sprites[aPath] = sprite;
    return sprite;
}

} // namespace Engine
