#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

// An image with CPU-readable RGBA pixels, row 0 at the bottom (texture coordinates grow up).
class Texture {
public:
    std::string Name;
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels; // RGBA8, Width * Height * 4 bytes

    Texture(std::string aName, int aWidth, int aHeight);

    // Colour in [0..1] of the pixel at (x, y), clamped to the edges.
    glm::vec4 GetPixel(int aX, int aY) const;
    void SetPixel(int aX, int aY, const glm::vec4& aColor);

    // Reads a PNG file; on failure returns nullptr and sets aError.
    static std::shared_ptr<Texture> LoadPng(const std::filesystem::path& aFile,
                                            std::string& aError);
    static std::shared_ptr<Texture> Solid(std::string aName, int aWidth, int aHeight,
                                          const glm::vec4& aColor);
};

} // namespace Engine
