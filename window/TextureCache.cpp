#include "window/TextureCache.h"

#include <cstdint>

namespace Desktop {

namespace {
GLuint Upload(int aWidth, int aHeight, const std::uint8_t* aRgba) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Row 0 of the core's pixels is the bottom row, which is also GL's first row.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, aWidth, aHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, aRgba);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return name;
}
} // namespace

TextureCache::TextureCache() {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    _white = Upload(1, 1, white);
}

TextureCache::~TextureCache() {
    for (auto& [texture, entry] : _entries) {
        glDeleteTextures(1, &entry.Name);
    }
    glDeleteTextures(1, &_white);
}

GLuint TextureCache::Get(const std::shared_ptr<Engine::Texture>& aTexture) {
    if (!aTexture) {
        return _white;
    }
    // Read through a const view: the writable one counts as a change of the pixels.
    const Engine::Texture& texture = *aTexture;
    if (texture.Width < 1 || texture.Height < 1 ||
        texture.Pixels().size() != static_cast<std::size_t>(texture.Width) *
                                       static_cast<std::size_t>(texture.Height) * 4) {
        return _white;
    }
    auto found = _entries.find(&texture);
    if (found != _entries.end()) {
        // A new texture may have been made at the address of one that is gone.
        Entry& entry = found->second;
        if (entry.Source.lock() == aTexture) {
            if (entry.Version != texture.Version()) {
                // A new name rather than new contents under the old one: a frame in flight may
                // still read the old picture.
                glDeleteTextures(1, &entry.Name);
                entry.Name = Upload(texture.Width, texture.Height, texture.Pixels().data());
                entry.Version = texture.Version();
            }
            return entry.Name;
        }
        glDeleteTextures(1, &found->second.Name);
        _entries.erase(found);
    }
    GLuint name = Upload(texture.Width, texture.Height, texture.Pixels().data());
    _entries.emplace(&texture, Entry{aTexture, name, texture.Version()});
    return name;
}

void TextureCache::Collect() {
    for (auto entry = _entries.begin(); entry != _entries.end();) {
        if (entry->second.Source.expired()) {
            glDeleteTextures(1, &entry->second.Name);
            entry = _entries.erase(entry);
        } else {
            ++entry;
        }
    }
}

} // namespace Desktop
