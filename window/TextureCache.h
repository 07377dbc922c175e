#pragma once

#include "engine/media/Texture.h"
#include "window/Gl.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace Desktop {

// GL textures of the core's CPU textures, kept by pointer and uploaded again when their pixels
// changed (their Version moved on); an entry whose texture is gone is dropped by Collect. Needs
// a current GL context for its life.
class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The GL texture of aTexture (repeating, linear); a white 1 x 1 texture for none or for a
    // texture without pixels.
    GLuint Get(const std::shared_ptr<Engine::Texture>& aTexture);
    // At the end of each frame: frees the GL textures of textures nobody holds any more.
    void Collect();

private:
    struct Entry {
        std::weak_ptr<Engine::Texture> Source;
        GLuint Name = 0;
        std::uint64_t Version = 0; // of the pixels uploaded
    };

    std::unordered_map<const Engine::Texture*, Entry> _entries;
    GLuint _white = 0;
};

} // namespace Desktop
