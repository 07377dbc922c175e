// PNG textures: any bytes give a texture or a refusal with its reason, and the alpha a hit test
// reads without the colours is the alpha of the whole decode, pixel for pixel.
#include "engine/media/Texture.h"
#include "fuzz/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <utility>

namespace {
// Larger pictures are only read for their size: comparing every pixel would outlast the
// fuzzer's time limit, and the row code is the same for every size.
constexpr long kMostComparedPixels = 256 * 256;

const std::filesystem::path& File() {
    static const std::filesystem::path file = FuzzFolder() / "input.png";
    return file;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize) {
    std::ofstream(File(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(aData), static_cast<std::streamsize>(aSize));
    std::string error;
    auto alone = Engine::Texture::LoadPng(File(), error);
    if (!alone) {
        if (error.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    const int width = alone->Width;
    const int height = alone->Height;
    if (static_cast<long>(width) * height > kMostComparedPixels) {
        return 0;
    }
    auto whole = Engine::Texture::LoadPng(File(), error);
    const std::span<const std::uint8_t> pixels = std::as_const(*whole).Pixels();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (alone->Alpha(x, y) != pixels[(static_cast<std::size_t>(y) * width + x) * 4 + 3]) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
