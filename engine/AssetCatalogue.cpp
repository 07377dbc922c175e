#include "engine/AssetCatalogue.h"

#include "engine/JsonDocument.h"
#include "engine/ProcessState.h"

#include <fstream>
#include <sstream>

namespace Engine {

namespace {
// The last catalogue file read, kept for the process: a reload of the same scene builds fresh
// materials and clips from it without reading and parsing the file again, unless it changed.
struct ParsedCatalogue {
    std::filesystem::path File;
    std::filesystem::file_time_type Written;
    nlohmann::json Root;
};
ParsedCatalogue gParsed;

const bool kReset = ProcessState::OnReset([] {
    AssetCatalogue::Current().Clear();
    gParsed = ParsedCatalogue();
});

// The parsed catalogue at aFile, or null with aError when it exists but cannot be parsed, or
// null without an error when there is none.
const nlohmann::json* ReadCatalogue(const std::filesystem::path& aFile, std::string& aError) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(aFile, error);
    if (!error && gParsed.File == aFile && gParsed.Written == written) {
        return &gParsed.Root;
    }
    std::ifstream in(aFile);
    if (!in) {
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string syntaxError;
    auto document = JsonDocument::Parse(text.str(), syntaxError);
    if (!document) {
        aError = aFile.string() + ": " + syntaxError;
        return nullptr;
    }
    gParsed = ParsedCatalogue{aFile, written, document->Root()};
    return &gParsed.Root;
}

const nlohmann::json& Section(const nlohmann::json& aObject, const char* aKey) {
    static const nlohmann::json kEmpty = nlohmann::json::object();
    auto found = aObject.find(aKey);
    return found == aObject.end() ? kEmpty : *found;
}

glm::vec4 ReadVector(const nlohmann::json& aValue) {
    glm::vec4 v(0.0f, 0.0f, 0.0f, 1.0f);
    for (std::size_t i = 0; i < 4 && i < aValue.size(); ++i) {
        v[static_cast<int>(i)] = aValue[i].get<float>();
    }
    return v;
}
} // namespace

AssetCatalogue& AssetCatalogue::Current() {
    static AssetCatalogue catalogue;
    return catalogue;
}

void AssetCatalogue::Clear() {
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
    _folder = aFolder;
    std::filesystem::path file = aFolder / "catalogue.json";
    std::string readError;
    const nlohmann::json* catalogue = ReadCatalogue(file, readError);
    if (!catalogue) {
        if (readError.empty()) {
            return true;
        }
        aError = readError;
        return false;
    }
    try {
        const nlohmann::json& root = *catalogue;
        for (const auto& [name, definition] : Section(root, "materials").items()) {
            auto material = std::make_shared<Material>(name, definition.value("shader", name));
            for (const auto& [key, value] : Section(definition, "floats").items()) {
                material->SetFloat(key, value.get<float>());
            }
            for (const char* section : {"colors", "vectors"}) {
                for (const auto& [key, value] : Section(definition, section).items()) {
                    material->SetVector(key, ReadVector(value));
                }
            }
            for (const auto& [key, value] : Section(definition, "textures").items()) {
                std::string textureError;
                auto texture = LoadTexture(value.get<std::string>(), textureError);
                if (!texture) {
                    aError = file.string() + ": material \"" + name + "\": " + textureError;
                    return false;
                }
                material->SetTexture(key, texture);
            }
            _materials[name] = material;
        }
        for (const auto& [name, definition] : Section(root, "clips").items()) {
            auto clip = std::make_shared<AudioClip>();
            clip->Name = name;
            clip->Length = definition.at("length").get<float>();
            clip->Loop = definition.value("loop", false);
            _clips[name] = clip;
        }
    } catch (const nlohmann::json::exception& error) {
        aError = file.string() + ": " + error.what();
        return false;
    }
    return true;
}

void AssetCatalogue::AddMaterial(std::shared_ptr<Material> aMaterial) {
    _materials[aMaterial->Name] = std::move(aMaterial);
}

void AssetCatalogue::AddClip(std::shared_ptr<AudioClip> aClip) {
    _clips[aClip->Name] = std::move(aClip);
}

void AssetCatalogue::AddTexture(const std::string& aPath, std::shared_ptr<Texture> aTexture) {
    _textures[aPath] = std::move(aTexture);
}

std::shared_ptr<Material> AssetCatalogue::LoadMaterial(const std::string& aName) const {
    auto found = _materials.find(aName);
    return found == _materials.end() ? nullptr : found->second;
}

std::shared_ptr<AudioClip> AssetCatalogue::LoadClip(const std::string& aName) const {
    auto found = _clips.find(aName);
    return found == _clips.end() ? nullptr : found->second;
}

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
    auto texture = LoadTexture(aPath, aError);
    if (!texture) {
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>(Sprite{aPath, texture});
    _sprites[aPath] = sprite;
    return sprite;
}

} // namespace Engine
