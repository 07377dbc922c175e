/*
 * Owns the WebGL context of one canvas element and keeps that element's pixel size in step with
 * its size on the page. A context handle above zero is a live one, and both the destructor and a
 * second Open destroy it.
 */
#include "apps/web/WebCanvas.h"

#include <algorithm>
#include <cmath>

WebCanvas::~WebCanvas() {
    if (_context > 0) {
        emscripten_webgl_destroy_context(_context);
    }
}

bool WebCanvas::Open(std::string& aError) {
    if (_context > 0) {
        emscripten_webgl_destroy_context(_context);
        _context = 0;
    }
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.antialias = EM_TRUE; // smooth edges in mono and with the lens off
    attributes.preserveDrawingBuffer = EM_TRUE;
    _context = emscripten_webgl_create_context(_selector.c_str(), &attributes);
    // Emscripten reports failure as zero or a negative code, which the tests for > 0 elsewhere
    // then pass over.
    if (_context <= 0) {
        aError = "this browser offers no WebGL 2 context on " + _selector;
        return false;
    }
    emscripten_webgl_make_context_current(_context);
    return true;
}

void WebCanvas::FitDrawingBuffer(double aScale, int& aWidth, int& aHeight) {
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    emscripten_get_element_css_size(_selector.c_str(), &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio() * aScale;
    // A canvas 400 CSS pixels wide at device ratio 3 and scale 0.5 gets 600 pixels; one without a
    // layout size still gets 1.
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    int currentWidth = 0;
    int currentHeight = 0;
    emscripten_get_canvas_element_size(_selector.c_str(), &currentWidth, &currentHeight);
    // Setting a canvas's size clears its drawing buffer even when the size is the same, so it is
    // set on a change only.
    if (width != currentWidth || height != currentHeight) {
        emscripten_set_canvas_element_size(_selector.c_str(), width, height);
    }
    aWidth = width;
    aHeight = height;
}
