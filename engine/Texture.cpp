#include "engine/Texture.h"

#include "engine/Log.h"

#include <stb/stb_image.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <utility>

namespace Engine {

Texture::Texture(std::string aName, int aWidth, int aHeight)
    : Name(std::move(aName)), Width(aWidth), Height(aHeight),
      _pixels(static_cast<std::size_t>(aWidth) * static_cast<std::size_t>(aHeight) * 4, 0) {}

std::vector<std::uint8_t>& Texture::Pixels() {
    Decode();
    ++_version;
    return _pixels;
}

const std::vector<std::uint8_t>& Texture::Pixels() const {
    Decode();
    return _pixels;
}

void Texture::DecodeFile() const {
    const std::filesystem::path file = std::exchange(_undecodedFile, {});
    const std::size_t size = static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height) * 4;
    int width = 0;
    int height = 0;
    int channels = 0;
    // Files store the top row first; textures keep row 0 at the bottom.
    stbi_set_flip_vertically_on_load(1);
    unsigned char* data = stbi_load(file.c_str(), &width, &height, &channels, 4);
    if (data && width == Width && height == Height) {
        _pixels.assign(data, data + size);
    } else {
        // The file changed or broke after its size was read: the texture stays clear.
        Log::Warning("cannot decode image " + file.string() + ": " +
                     (data ? "its size changed" : stbi_failure_reason()));
        _pixels.assign(size, 0);
    }
    stbi_image_free(data);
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
    return Pixels()[(static_cast<std::size_t>(y) * Width + x) * 4 + 3];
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

namespace {
const unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The signature, the first chunk's length and type, and the header chunk's fields.
constexpr std::size_t kPngHeaderSize = 33;

// The size of a PNG file from one open and one short read. A PNG's size is in its first bytes,
// which is all the image library reads of it for the size, so the answer is the library's.
// False for anything else (no such file, not a PNG, a header the library refuses), which is
// left to the library's own look at the file and its message.
bool ReadPngSize(const std::filesystem::path& aFile, int& aWidth, int& aHeight) {
    const int file = ::open(aFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return false;
    }
    std::array<unsigned char, kPngHeaderSize> header{};
    ssize_t count = 0;
    do {
        count = ::read(file, header.data(), header.size());
    } while (count < 0 && errno == EINTR);
    ::close(file);
    int channels = 0;
    return count == static_cast<ssize_t>(header.size()) &&
           std::equal(std::begin(kPngSignature), std::end(kPngSignature), header.begin()) &&
           stbi_info_from_memory(header.data(), static_cast<int>(header.size()), &aWidth, &aHeight,
                                 &channels) != 0;
}
} // namespace

std::shared_ptr<Texture> Texture::LoadPng(const std::filesystem::path& aFile, std::string& aError) {
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!ReadPngSize(aFile, width, height) &&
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
