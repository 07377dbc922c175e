#pragma once

#include "engine/media/PngFile.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace Engine {

// An image with CPU-readable RGBA pixels, row 0 at the bottom (texture coordinates grow up).
class Texture {
public:
    std::string Name;
    int Width = 0;
    int Height = 0;

    Texture(std::string aName, int aWidth, int aHeight);

    // RGBA8, Width * Height * 4 bytes. A texture read from a file decodes it at the first call,
    // so that pictures only a renderer reads cost a headless run neither time nor memory. The
    // writable form counts as a change of the pixels: Version grows and the revision of the
    // scenes moves on.
    std::span<std::uint8_t> Pixels();
    std::span<const std::uint8_t> Pixels() const;
    // Grows with every change of the pixels, so that a renderer knows when to upload again.
    std::uint64_t Version() const { return _version; }

    // Colour in [0..1] of the pixel at (x, y), clamped to the edges.
    glm::vec4 GetPixel(int aX, int aY) const;
    // Alpha byte (0-255) of the pixel at (x, y), clamped to the edges; 0 for an empty texture.
    // A texture read from a file and not decoded yet decodes its alpha bytes alone where the
    // file allows, which is all a hit test needs.
    std::uint8_t Alpha(int aX, int aY) const;
    void SetPixel(int aX, int aY, const glm::vec4& aColor);

    // Reads a PNG file's size and checks its structure now (see CheckPngFile), its pixels when
    // first used; on failure (no file, not a PNG, too large, cut short) returns nullptr and
    // sets aError.
    static std::shared_ptr<Texture> LoadPng(const std::filesystem::path& aFile,
                                            std::string& aError);
    static std::shared_ptr<Texture> Solid(std::string aName, int aWidth, int aHeight,
                                          const glm::vec4& aColor);

private:
    // Every pixel read passes here; all but the first find the pixels there.
    void Decode() const {
        if (_undecoded) {
            DecodeFile();
        }
    }
    void DecodeFile() const;
    void TurnRows() const;
    void ClearPixels(std::size_t aSize) const;
    static void FreeClearPixels(void* aPixels) { std::free(aPixels); }

    mutable std::unique_ptr<PngFile> _undecoded; // null once the pixels are there
    // Either zeroed by calloc (pages untouched until written) or the image library's own
    // picture, kept rather than copied: each is freed its own way.
    mutable Picture _pixels{nullptr, FreeClearPixels};
    mutable std::size_t _size = 0;
    std::uint64_t _version = 0;
};

} // namespace Engine
