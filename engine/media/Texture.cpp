/*
 * Holds RGBA8 pixels with row 0 at the bottom, loaded from a PNG or made in memory. LoadPng keeps
 * only the opened file in _undecoded; access through Pixels() calls Decode() first, and DecodeFile
 * turns that file into pixels. Alpha can answer from the file without decoding it. The non-const
 * Pixels() counts as a change, raising _version and advancing Revision, so code that only reads
 * should take the const one.
 */
#include "engine/media/Texture.h"

#include "engine/core/Log.h"
#include "engine/core/Revision.h"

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
    // calloc may return null for a size of 0, which would look like a failure, so at least one
    // byte is asked for.
    auto* pixels = static_cast<std::uint8_t*>(std::calloc(aSize == 0 ? 1 : aSize, 1));
    if (!pixels) {
        throw std::bad_alloc();
    }
    _pixels = {pixels, FreeClearPixels};
    _size = aSize;
}

void Texture::DecodeFile() const {
    // Moved out, so the file is given up after this call whether the decode works or not, and
    // Alpha goes to the pixels from then on.
    const std::unique_ptr<PngFile> file = std::move(_undecoded);
    const std::size_t size = static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height) * 4;
    std::string error;
    // The rows are turned in place in the picture the reader gives, which is kept.
    if (Picture picture = file->Decode(error)) {
        _pixels = std::move(picture);
        _size = size;
        TurnRows();
        return;
    }
    // The file changed or broke after its size was read: the texture stays clear.
    std::string message = "cannot decode image " + file->Path().string();
    Log::Warning(message.append(": ").append(error));
    ClearPixels(size);
}

// Files store the top row first; textures keep row 0 at the bottom. Whole rows are swapped
// through one row's copy, which memcpy moves far faster than a swap byte by byte.
void Texture::TurnRows() const {
    const std::size_t rowSize = static_cast<std::size_t>(Width) * 4;
    std::vector<std::uint8_t> row(rowSize);
    std::uint8_t* top = _pixels.get();
    std::uint8_t* bottom = top + _size;
    // Stops when fewer than two rows lie between the pointers, so a middle row stays put: of 3
    // rows of 8 bytes, rows 0 and 2 are swapped and 8 bytes remain.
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
    // The file's alpha bytes answer alone while nothing else was asked of the pixels.
    if (_undecoded) {
        // The file counts rows from the top: in a picture 10 high, y 0 is file row 9.
        if (std::optional<std::uint8_t> alpha = _undecoded->Alpha(x, Height - 1 - y)) {
            return *alpha;
        }
    }
    return Pixels()[(static_cast<std::size_t>(y) * Width + x) * 4 + 3];
}

void Texture::SetPixel(int aX, int aY, const glm::vec4& aColor) {
    if (aX < 0 || aY < 0 || aX >= Width || aY >= Height) {
        return;
    }
    std::uint8_t* p = &Pixels()[(static_cast<std::size_t>(aY) * Width + aX) * 4];
    for (int i = 0; i < 4; ++i) {
        // Clamped before the cast, as a value beyond a byte would wrap; 0.5 gives 127.5, which
        // rounds to 128.
        p[i] = static_cast<std::uint8_t>(std::lround(std::clamp(aColor[i], 0.0f, 1.0f) * 255.0f));
    }
}

std::shared_ptr<Texture> Texture::LoadPng(const std::filesystem::path& aFile, std::string& aError) {
    std::unique_ptr<PngFile> file = PngFile::Open(aFile, aError);
    if (!file) {
        return nullptr;
    }
    // Made 0 x 0, so no clear pixels of the picture's size are allocated; the real size follows
    // from the file.
    auto texture = std::make_shared<Texture>(aFile.filename().string(), 0, 0);
    texture->Width = file->Width();
    texture->Height = file->Height();
    texture->_undecoded = std::move(file);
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
