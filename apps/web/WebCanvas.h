#pragma once

#include <emscripten/html5.h>

#include <string>

// The page's canvas with its WebGL 2 context. The drawing buffer follows the canvas's size on
// the page times the device pixel ratio times a render scale, so the picture stays as sharp as
// the phone can hold. The context
// keeps its drawing buffer between frames, so a screenshot or a pixel read shows the last
// frame drawn.
class WebCanvas {
public:
    explicit WebCanvas(std::string aSelector) : _selector(std::move(aSelector)) {}
    ~WebCanvas();
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // Makes the context and makes it current; false with aError when the browser has no WebGL 2.
    // After the browser gave a lost context back, makes a new one in place of the old.
    bool Open(std::string& aError);
    // Resizes the drawing buffer to the canvas's present size at aScale (0, 1] of the device's
    // pixels; its pixels.
    void FitDrawingBuffer(double aScale, int& aWidth, int& aHeight);

private:
    std::string _selector;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE _context = 0;
};
