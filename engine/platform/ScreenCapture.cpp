/*
 * Passes screen captures to a replaceable backend and encodes RGBA pixels as PNG with
 * stb_image_write. The path form of WritePng opens an OutputFile and hands it to the other form,
 * which checks the sizes, enlarges the pixels, streams the encoded bytes into the file and then
 * commits or abandons it. The backend and the last failure text are shared by the whole process
 * and cleared by a reset.
 */
#include "engine/platform/ScreenCapture.h"

#include "engine/core/Errors.h"
#include "engine/platform/OutputFile.h"
#include "engine/core/ProcessState.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <vector>

namespace Engine {

namespace {
constexpr std::size_t kChannels = 4;

ScreenCapture::Backend gBackend;
// Meaningful only after a call that answered false: CaptureScreenshot fills it before the backend
// runs, and success does not clear it.
std::string gLastFailure;

const bool kReset = ProcessState::OnReset([] {
    gBackend = nullptr;
    gLastFailure.clear();
});

// stb calls this with each run of encoded bytes and the pointer given to stbi_write_png_to_func.
// The callback returns nothing, so WritePng takes the final outcome from Commit.
void AppendToFile(void* aFile, void* aBytes, int aCount) {
    static_cast<OutputFile*>(aFile)->Write(
        {static_cast<const char*>(aBytes), static_cast<std::size_t>(aCount)});
}

std::vector<std::uint8_t> Enlarge(std::span<const std::uint8_t> aRgba, std::size_t aWidth,
                                  std::size_t aHeight, std::size_t aScale) {
    const std::size_t rowBytes = aWidth * aScale * kChannels;
    // A 2 x 1 picture at scale 3 has rows of 2 * 3 * 4 = 24 bytes and needs 24 * 1 * 3 = 72 bytes
    // in all.
    std::vector<std::uint8_t> enlarged(rowBytes * aHeight * aScale);
    for (std::size_t y = 0; y < aHeight; ++y) {
        std::uint8_t* row = enlarged.data() + y * aScale * rowBytes;
        for (std::size_t x = 0; x < aWidth; ++x) {
            const std::uint8_t* pixel = aRgba.data() + (y * aWidth + x) * kChannels;
            for (std::size_t copy = 0; copy < aScale; ++copy) {
                // With scale 3, copy 2 of pixel x = 1 lands in column 5, at byte 20 of the row.
                std::copy_n(pixel, kChannels, row + (x * aScale + copy) * kChannels);
            }
        }
        // The first output row is already complete, so counting starts at 1 and whole rows are
        // copied below it. Scale 1 copies nothing more.
        for (std::size_t copy = 1; copy < aScale; ++copy) {
            std::copy_n(row, rowBytes, row + copy * rowBytes);
        }
    }
    return enlarged;
}
} // namespace

void ScreenCapture::SetBackend(Backend aBackend) {
    gBackend = std::move(aBackend);
}

bool ScreenCapture::HasBackend() {
    return static_cast<bool>(gBackend);
}

bool ScreenCapture::CaptureScreenshot(const std::string& aPath, int aSuperSize) {
    if (!gBackend) {
        gLastFailure = "no renderer can capture the screen";
        return false;
    }
    // The backend may replace itself while it runs.
    Backend backend = gBackend;
    // Set before the call, so that a more exact reason stored by the backend, for example through
    // WritePng, replaces this one.
    gLastFailure = "the renderer could not capture the screen";
    return backend(aPath, std::max(aSuperSize, 1));
}

bool ScreenCapture::WritePng(const std::string& aPath, int aWidth, int aHeight,
                             std::span<const std::uint8_t> aRgba, int aScale) {
    OutputFile file;
    // When Open fails, its reason is in gLastFailure and the sizes are not checked, so the answer
    // is false even for sizes that would throw.
    return file.Open(aPath, gLastFailure) && WritePng(file, aWidth, aHeight, aRgba, aScale);
}

bool ScreenCapture::WritePng(OutputFile& aFile, int aWidth, int aHeight,
                             std::span<const std::uint8_t> aRgba, int aScale) {
    const std::string name = aFile.Path().string();
    if (aWidth < 1 || aHeight < 1 || aScale < 1) {
        throw ArgumentError("WritePng(\"" + name + "\"): width " + std::to_string(aWidth) +
                            ", height " + std::to_string(aHeight) + " and scale " +
                            std::to_string(aScale) + " must all be 1 or more");
    }
    const auto width = static_cast<std::size_t>(aWidth);
    const auto height = static_cast<std::size_t>(aHeight);
    // A 2 x 3 picture needs exactly 2 * 3 * 4 = 24 bytes; the rows follow each other without
    // padding, as Enlarge relies on.
    if (aRgba.size() != width * height * kChannels) {
        throw ArgumentError("WritePng(\"" + name + "\"): " + std::to_string(aRgba.size()) +
                            " bytes given for " + std::to_string(aWidth) + " x " +
                            std::to_string(aHeight) + " RGBA pixels, which need " +
                            std::to_string(width * height * kChannels));
    }
    const auto scale = static_cast<std::size_t>(aScale);
    std::vector<std::uint8_t> pixels = Enlarge(aRgba, width, height, scale);
    const int outWidth = aWidth * aScale;
    const int outHeight = aHeight * aScale;
    // The last argument is the distance between row starts in bytes, here just the row's own
    // length.
    if (stbi_write_png_to_func(AppendToFile, &aFile, outWidth, outHeight,
                               static_cast<int>(kChannels), pixels.data(),
                               outWidth * static_cast<int>(kChannels)) == 0) {
        gLastFailure = "the picture could not be encoded";
        aFile.Abandon();
        return false;
    }
    // Encoding alone is not success: the answer is that of Commit, which also receives the failure
    // text to fill.
    return aFile.Commit(gLastFailure);
}

const std::string& ScreenCapture::LastFailure() {
    return gLastFailure;
}

} // namespace Engine
