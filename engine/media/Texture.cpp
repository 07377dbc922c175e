#include "engine/media/Texture.h"

#include "engine/core/Log.h"
#include "engine/core/Revision.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace Engine {

Texture::Texture(std::string aName, int aWidth, int aHeight)
    : Name(std::move(aName)), Width(aWidth), Height(aHeight) {
    ClearPixels(static_cast<std::size_t>(aWidth) * static_cast<std::size_t>(aHeight) * 4);
}

std::span<std::uint8_t> Texture::Pixels() {
    Decode();
    ++_version;
    Revision::Advance();
    return {_pixels.get(), _size};
}

std::span<const std::uint8_t> Texture::Pixels() const {
    Decode();
    return {_pixels.get(), _size};
}

void Texture::ClearPixels(std::size_t aSize) const {
    auto* pixels = static_cast<std::uint8_t*>(std::calloc(aSize == 0 ? 1 : aSize, 1));
    if (!pixels) {
        throw std::bad_alloc();
    }
    _pixels = {pixels, FreeClearPixels};
    _size = aSize;
}

void Texture::DecodeFile() const {
    const std::filesystem::path file = std::exchange(_undecodedFile, {});
    const std::size_t size = static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height) * 4;
    int width = 0;
    int height = 0;
    int channels = 0;
    // The library's own flip is a pass over the picture of its own: the rows are turned in
    // place in the picture it gives, which is kept.
    stbi_set_flip_vertically_on_load(0);
    unsigned char* data = stbi_load(file.c_str(), &width, &height, &channels, 4);
    _alphaPlane.reset();
    if (data && width == Width && height == Height) {
        _pixels = {data, stbi_image_free};
        _size = size;
        TurnRows();
        return;
    }
    // The file changed or broke after its size was read: the texture stays clear.
    Log::Warning("cannot decode image " + file.string() + ": " +
                 (data ? "its size changed" : stbi_failure_reason()));
    stbi_image_free(data);
    ClearPixels(size);
}

// Files store the top row first; textures keep row 0 at the bottom. Whole rows are swapped
// through one row's copy, which memcpy moves far faster than a swap byte by byte.
void Texture::TurnRows() const {
    const std::size_t rowSize = static_cast<std::size_t>(Width) * 4;
    std::vector<std::uint8_t> row(rowSize);
    std::uint8_t* top = _pixels.get();
    std::uint8_t* bottom = top + _size;
    for (; bottom - top >= static_cast<std::ptrdiff_t>(2 * rowSize); top += rowSize) {
        bottom -= rowSize;
        std::memcpy(row.data(), top, rowSize);
        std::memcpy(top, bottom, rowSize);
        std::memcpy(bottom, row.data(), rowSize);
    }
}

glm::vec4 Texture::GetPixel(int aX, int aY) const {
    if (Width <= 0 || Height <= 0) {
        return glm::vec4(0.0f);
    }
    int x = std::clamp(aX, 0, Width - 1);
    int y = std::clamp(aY, 0, Height - 1);
    const std::uint8_t* p = &Pixels()[(static_cast<std::size_t>(y) * Width + x) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

std::uint8_t Texture::Alpha(int aX, int aY) const {
    if (Width <= 0 || Height <= 0) {
        return 0;
    }
    int x = std::clamp(aX, 0, Width - 1);
    int y = std::clamp(aY, 0, Height - 1);
    if (HasAlphaPlane()) {
        return _alphaPlane[static_cast<std::size_t>(Height - 1 - y) * Width + x];
    }
    return Pixels()[(static_cast<std::size_t>(y) * Width + x) * 4 + 3];
}

// Read at the first question while the pixels are not decoded; a file that gives none is
// decoded whole at once, so it is read for its alpha only once.
bool Texture::HasAlphaPlane() const {
    if (_undecodedFile.empty()) {
        return false;
    }
    if (!_alphaPlane) {
        _alphaPlane = ReadPngAlpha(_undecodedFile, Width, Height);
    }
    return _alphaPlane != nullptr;
}

void Texture::SetPixel(int aX, int aY, const glm::vec4& aColor) {
    if (aX < 0 || aY < 0 || aX >= Width || aY >= Height) {
        return;
    }
    std::uint8_t* p = &Pixels()[(static_cast<std::size_t>(aY) * Width + aX) * 4];
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(std::lround(std::clamp(aColor[i], 0.0f, 1.0f) * 255.0f));
    }
}

std::shared_ptr<Texture> Texture::LoadPng(const std::filesystem::path& aFile, std::string& aError) {
    int width = 0;
    int height = 0;
    int channels = 0;
    if (std::optional<std::string> problem = CheckPngFile(aFile, width, height)) {
        aError = "cannot read image " + aFile.string() + ": " + *problem;
        return nullptr;
    }
    if (!ReadPlainPngSize(aFile, width, height) &&
        !stbi_info(aFile.c_str(), &width, &height, &channels)) {
        aError = std::string("cannot read image ") + aFile.string() + ": " + stbi_failure_reason();
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(aFile.filename().string(), 0, 0);
    texture->Width = width;
    texture->Height = height;
    texture->_undecodedFile = aFile;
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
