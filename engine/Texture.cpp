#include "engine/Texture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>

namespace Engine {

Texture::Texture(std::string aName, int aWidth, int aHeight)
    : Name(std::move(aName)), Width(aWidth), Height(aHeight),
      Pixels(static_cast<std::size_t>(aWidth) * static_cast<std::size_t>(aHeight) * 4, 0) {}

glm::vec4 Texture::GetPixel(int aX, int aY) const {
    if (Width <= 0 || Height <= 0) {
        return glm::vec4(0.0f);
    }
    int x = std::clamp(aX, 0, Width - 1);
    int y = std::clamp(aY, 0, Height - 1);
    const std::uint8_t* p = &Pixels[(static_cast<std::size_t>(y) * Width + x) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

void Texture::SetPixel(int aX, int aY, const glm::vec4& aColor) {
    if (aX < 0 || aY < 0 || aX >= Width || aY >= Height) {
        return;
    }
    std::uint8_t* p = &Pixels[(static_cast<std::size_t>(aY) * Width + aX) * 4];
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(std::lround(std::clamp(aColor[i], 0.0f, 1.0f) * 255.0f));
    }
}

std::shared_ptr<Texture> Texture::LoadPng(const std::filesystem::path& aFile, std::string& aError) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // Files store the top row first; textures keep row 0 at the bottom.
    stbi_set_flip_vertically_on_load(1);
    unsigned char* data = stbi_load(aFile.c_str(), &width, &height, &channels, 4);
    if (!data) {
        aError = std::string("cannot read image ") + aFile.string() + ": " + stbi_failure_reason();
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(aFile.filename().string(), width, height);
    std::copy(data, data + texture->Pixels.size(), texture->Pixels.begin());
    stbi_image_free(data);
    return texture;
}

std::shared_ptr<Texture> Texture::Solid(std::string aName, int aWidth, int aHeight,
                                        const glm::vec4& aColor) {
    auto texture = std::make_shared<Texture>(std::move(aName), aWidth, aHeight);
    for (int y = 0; y < aHeight; ++y) {
        for (int x = 0; x < aWidth; ++x) {
            texture->SetPixel(x, y, aColor);
        }
    }
    return texture;
}

} // namespace Engine
