#pragma once

#include "engine/media/AudioClip.h"
#include "engine/media/Material.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace Engine {

class JsonValue;

// The assets of the current scene's asset folder: textures and sprites by file (relative to
// the folder), materials and audio clips by name. The folder's "catalogue.json" defines the
// named ones:
//   {"materials": {"SpritePlus": {"shader": "sprite_plus", "floats": {"_Opacity": 1},
//                                 "colors": {"_Color": [1, 1, 1, 1]}, "vectors": {...},
//                                 "textures": {"_MainTex": "white.png"}}},
//    "clips": {"piano_muziek": {"length": 95.0, "loop": false},
//              "scene4_die_boot": {"length": 6, "text": "Die boot!"}}}
// A member outside these, misspelt or unknown, is an error as in a scene file. Code may add
// definitions too (tests, built-in defaults). Loaded assets are shared; a
// renderer copies a material before changing it.
class AssetCatalogue {
public:
    static AssetCatalogue& Current();

    // Switches to a folder and reads its catalogue; returns false with aError when the
    // catalogue exists but cannot be read. Assets added in code stay.
    bool SetFolder(const std::filesystem::path& aFolder, std::string& aError);
    const std::filesystem::path& Folder() const { return _folder; }

    void AddMaterial(std::shared_ptr<Material> aMaterial);
    void AddClip(std::shared_ptr<AudioClip> aClip);
    void AddTexture(const std::string& aPath, std::shared_ptr<Texture> aTexture);

    // The shared asset, or nullptr when the catalogue has none of that name.
    std::shared_ptr<Material> LoadMaterial(const std::string& aName) const;
    std::shared_ptr<AudioClip> LoadClip(const std::string& aName) const;
    // Reads the file on first use; nullptr with aError when it cannot be read.
    std::shared_ptr<Texture> LoadTexture(const std::string& aPath, std::string& aError);
    std::shared_ptr<Sprite> LoadSprite(const std::string& aPath, std::string& aError);

    void Clear();

private:
    // Throw a located error on a value they cannot use.
    void ReadDefinitions(const JsonValue& aRoot);
    void ReadMaterial(const std::string& aName, const JsonValue& aDefinition,
                      const std::string& aPointer);
    bool BuiltTexturesAreCurrent() const;
    void KeepBuiltDefinitions(const JsonValue& aRoot);
    void CopyBuiltDefinitions();

    std::filesystem::path _folder;
    std::map<std::string, std::shared_ptr<Material>> _materials;
    std::map<std::string, std::shared_ptr<AudioClip>> _clips;
    std::map<std::string, std::shared_ptr<Texture>> _textures;
    std::map<std::string, std::shared_ptr<Sprite>> _sprites;
};

} // namespace Engine
