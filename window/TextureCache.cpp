#include "window/TextureCache.h"

#include <cstdint>
#include <cstring>

namespace Desktop {

namespace {
std::uint64_t Fingerprint(const Engine::Texture& aTexture) {
    // This runs over every drawn texture once a frame: four independent lanes of eight bytes
    // a step keep the multiplier busy instead of waiting on one chain.
    constexpr std::uint64_t kPrime = 1099511628211ull;
    std::uint64_t lanes[4] = {14695981039346656037ull ^ static_cast<std::uint64_t>(aTexture.Width),
                              static_cast<std::uint64_t>(aTexture.Height), 1, 2};
    const std::uint8_t* bytes = aTexture.Pixels().data();
    const std::size_t size = aTexture.Pixels().size();
    std::size_t at = 0;
    for (; at + 32 <= size; at += 32) {
        for (std::size_t lane = 0; lane < 4; ++lane) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + at + lane * 8, 8);
            lanes[lane] = (lanes[lane] ^ word) * kPrime;
            lanes[lane] ^= lanes[lane] >> 29;
        }
    }
    std::uint64_t hash = lanes[0];
    for (std::size_t lane = 1; lane < 4; ++lane) {
        hash = (hash ^ lanes[lane]) * kPrime;
    }
    for (; at < size; ++at) {
        hash = (hash ^ bytes[at]) * kPrime;
    }
    return hash;
}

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
    if (!aTexture || aTexture->Width < 1 || aTexture->Height < 1 ||
        aTexture->Pixels().size() != static_cast<std::size_t>(aTexture->Width) *
                                         static_cast<std::size_t>(aTexture->Height) * 4) {
        return _white;
    }
    auto found = _entries.find(aTexture.get());
    if (found != _entries.end()) {
        // A new texture may have been made at the address of one that is gone.
        Entry& entry = found->second;
        if (entry.Source.lock() == aTexture) {
            if (!entry.CheckedThisFrame) {
                entry.CheckedThisFrame = true;
                const std::uint64_t fingerprint = Fingerprint(*aTexture);
                if (fingerprint != entry.Fingerprint) {
                    // A new name rather than new contents under the old one: a frame in flight
                    // may still read the old picture.
                    glDeleteTextures(1, &entry.Name);
                    entry.Name =
                        Upload(aTexture->Width, aTexture->Height, aTexture->Pixels().data());
                    entry.Fingerprint = fingerprint;
                }
            }
            return entry.Name;
        }
        glDeleteTextures(1, &found->second.Name);
        _entries.erase(found);
    }
    GLuint name = Upload(aTexture->Width, aTexture->Height, aTexture->Pixels().data());
    _entries.emplace(aTexture.get(), Entry{aTexture, name, Fingerprint(*aTexture), true});
    return name;
}

void TextureCache::Collect() {
    for (auto entry = _entries.begin(); entry != _entries.end();) {
        if (entry->second.Source.expired()) {
            glDeleteTextures(1, &entry->second.Name);
            entry = _entries.erase(entry);
        } else {
            entry->second.CheckedThisFrame = false;
            ++entry;
        }
    }
}

} // namespace Desktop
