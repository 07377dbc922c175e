#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace Engine {

class OutputFile;

// Captures the screen to a PNG file through a pluggable pixel backend: the window installs
// one; headless runs have none, and every capture then writes nothing and answers false.
// Main thread only; a process reset removes the backend.
class ScreenCapture {
public:
    // Writes the screen, enlarged aSuperSize times in each direction, to aPath; true when the
    // file was written.
    using Backend = std::function<bool(const std::string& aPath, int aSuperSize)>;

    static void SetBackend(Backend aBackend); // an empty function removes the backend
    static bool HasBackend();

    // aSuperSize below 1 counts as 1. False without a backend or when the backend fails.
    static bool CaptureScreenshot(const std::string& aPath, int aSuperSize = 1);

    // Writes aRgba (aWidth x aHeight pixels of 4 bytes, rows top to bottom) to aPath as a PNG,
    // each pixel enlarged to an aScale x aScale block, whole or not at all (Engine::OutputFile);
    // false when the file cannot be written, with the reason in LastFailure().
    // Throws ArgumentError when a size is below 1 or the buffer is not 4 * aWidth * aHeight
    // bytes.
    static bool WritePng(const std::string& aPath, int aWidth, int aHeight,
                         std::span<const std::uint8_t> aRgba, int aScale = 1);

    // The same into a file opened before the picture was made, e.g. to find an unwritable
    // folder before the work; commits it (or drops it on failure).
    static bool WritePng(OutputFile& aFile, int aWidth, int aHeight,
                         std::span<const std::uint8_t> aRgba, int aScale = 1);

    // Why the last CaptureScreenshot or WritePng that answered false failed, in the system's
    // words where it has them.
    static const std::string& LastFailure();
};

} // namespace Engine
