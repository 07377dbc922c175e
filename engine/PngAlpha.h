#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace Engine {

struct FreeBytes {
    void operator()(std::uint8_t* aBytes) const { std::free(aBytes); }
};
// aWidth * aHeight alpha bytes, the top row first as files store them.
using AlphaPlane = std::unique_ptr<std::uint8_t[], FreeBytes>;

// The alpha bytes of a PNG of the plainest kind (8-bit RGBA, not interlaced, no chunks but the
// image's own and ancillary ones besides tRNS) of exactly aWidth x aHeight, without keeping its
// colours: a hit test reads a few pixels, and the whole RGBA picture costs it four times the
// memory and twice the fresh pages. Null for every other file and for any damage, which the
// image library's whole decode then reports; a file that gives a plane gives the same alpha
// there, as both inflate with the library's own decoder.
AlphaPlane ReadPngAlpha(const std::filesystem::path& aFile, int aWidth, int aHeight);

} // namespace Engine
