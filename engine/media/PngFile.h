#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace Engine {

// What the engine reads of PNG files itself, for the plainest files and quicker than the image
// library's whole decode; every other file, and any damage, is left to the library and its
// messages, so a file reads the same either way.

// The size of a PNG whose header is of the plain kind that the image library takes without
// question: 8 bits a sample, a colour type PNG defines, no side beyond 16384. False for every
// other file. One open and a 33-byte read.
bool ReadPlainPngSize(const std::filesystem::path& aFile, int& aWidth, int& aHeight);

// What keeps aFile from being a texture, found without decoding it: a folder, bytes that are no
// PNG (whatever else the image library might read), a side of 0 or above MOST_PNG_SIDE, a
// chunk that runs past the end or no end chunk (a file cut short). Nothing when none; the
// header's size in aWidth and aHeight. One open, and a read of each chunk's frame.
constexpr std::uint32_t MOST_PNG_SIDE = 16384;
std::optional<std::string> CheckPngFile(const std::filesystem::path& aFile, int& aWidth,
                                        int& aHeight);

struct FreeBytes {
    void operator()(std::uint8_t* aBytes) const { std::free(aBytes); }
};
// aWidth * aHeight alpha bytes, the top row first as files store them.
using AlphaPlane = std::unique_ptr<std::uint8_t[], FreeBytes>;

// The alpha bytes of a PNG of the plainest kind (8-bit RGBA, not interlaced, no chunks but the
// image's own and ancillary ones besides tRNS) of exactly aWidth x aHeight, without keeping its
// colours: a hit test reads a few pixels, and the whole RGBA picture costs it four times the
// memory and twice the fresh pages. Null for every other file and for any damage. A file that
// gives a plane gives the same alpha as the whole decode: both inflate with the library's own
// decoder.
AlphaPlane ReadPngAlpha(const std::filesystem::path& aFile, int aWidth, int aHeight);

// A picture in memory, freed by the function it was allocated for.
using Picture = std::unique_ptr<std::uint8_t, void (*)(void*)>;

// A PNG file whose structure is checked and whose size is known, read for its pixels only when
// they are asked for: what a texture keeps until its pixels are first used, so that pictures
// only a renderer reads cost a headless run neither time nor memory.
class PngFile {
public:
    // Checks aFile (see CheckPngFile) and reads its size; nullptr with aError when it is no
    // readable image.
    static std::unique_ptr<PngFile> Open(const std::filesystem::path& aFile, std::string& aError);

    const std::filesystem::path& Path() const { return _path; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    // Alpha byte (0-255) at (aX, aY), inside the picture, row 0 at the top as files store them:
    // from the file's alpha bytes alone where the file allows (ReadPngAlpha), read at the first
    // question. Nothing where it does not; then only the whole decode answers.
    std::optional<std::uint8_t> Alpha(int aX, int aY);
    // The whole RGBA8 picture, Width * Height * 4 bytes, the top row first; null, with aError,
    // when the file changed or broke since it was opened.
    Picture Decode(std::string& aError) const;

private:
    PngFile(std::filesystem::path aPath, int aWidth, int aHeight)
        : _path(std::move(aPath)), _width(aWidth), _height(aHeight) {}

    std::filesystem::path _path;
    int _width;
    int _height;
    AlphaPlane _alpha;
    bool _alphaRead = false; // _alpha is what the file gives, null for none
};

} // namespace Engine
