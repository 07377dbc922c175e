/*
 * Serves screen captures by drawing a frame, reading it back and handing the pixels to the PNG
 * writer. Install wraps the given draw function in a backend that runs on each capture request.
 * ReadPixels turns GL's bottom-up rows into the top-down order of pictures.
 */
#include "window/FramebufferCapture.h"

#include "engine/core/Log.h"
#include "engine/platform/ScreenCapture.h"
#include "window/Gl.h"

#include <algorithm>

namespace Desktop {

void FramebufferCapture::Install(DrawFrame aDrawFrame) {
    Engine::ScreenCapture::SetBackend(
        [draw = std::move(aDrawFrame)](const std::string& aPath, int aSuperSize) {
            int width = 0;
            int height = 0;
            // Drawn anew because the back buffer's content is undefined after a swap. The size
            // comes from the draw call, so it matches what is read.
            draw(width, height);
            if (width < 1 || height < 1) {
                Engine::Log::Warning("screen capture to " + aPath + ": the window has no pixels");
                return false;
            }
            std::vector<std::uint8_t> pixels = ReadPixels(width, height);
            return Engine::ScreenCapture::WritePng(aPath, width, height, pixels, aSuperSize);
        });
}

std::vector<std::uint8_t> FramebufferCapture::ReadPixels(int aWidth, int aHeight) {
    const auto rowBytes = static_cast<std::size_t>(aWidth) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(aHeight));
    // Rows are packed without padding, as the buffer size assumes; the setting stays in the
    // context afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFinish();
    glReadPixels(0, 0, aWidth, aHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> topDown(bottomUp.size());
    for (int y = 0; y < aHeight; ++y) {
        // With a height of 3, row 0 of the result comes from row 2 of the GL data, row 1 from row
        // 1 and row 2 from row 0.
        std::copy_n(bottomUp.data() + static_cast<std::size_t>(aHeight - 1 - y) * rowBytes,
                    rowBytes, topDown.data() + static_cast<std::size_t>(y) * rowBytes);
    }
    // The window is opaque whatever alpha the blending left behind.
    for (std::size_t i = 3; i < topDown.size(); i += 4) {
        topDown[i] = 255;
    }
    return topDown;
}

} // namespace Desktop
