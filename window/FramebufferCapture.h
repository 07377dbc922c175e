#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace Desktop {

// The window's screen-capture backend: draws a fresh frame into the back buffer, reads it
// with glReadPixels and writes it with Engine::ScreenCapture::WritePng, each pixel enlarged to
// a super-size x super-size block. Main thread, with the window's GL context current.
class FramebufferCapture {
public:
    // aDrawFrame draws the current scene into the bound framebuffer and gives its width and
    // height in pixels.
    using DrawFrame = std::function<void(int& aWidth, int& aHeight)>;

    // Registers the backend with Engine::ScreenCapture.
    static void Install(DrawFrame aDrawFrame);
    // The bound framebuffer's pixels, RGBA rows from top to bottom.
    static std::vector<std::uint8_t> ReadPixels(int aWidth, int aHeight);
};

} // namespace Desktop
