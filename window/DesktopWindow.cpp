/*
 * Owns the window and its GL context and turns SDL input into head movement and engine key
 * presses. Open must succeed before the other instance methods that use the window. In a frame,
 * PumpEvents collects the input, TurnByArrowKeys adds the keys still held, and Present swaps the
 * drawn picture in. The _mouseCaptured flag links these: it decides whether motion turns the head
 * and what Escape does.
 */
#include "window/DesktopWindow.h"

#include "engine/core/Input.h"

#include <algorithm>
#include <cctype>

namespace Desktop {

DesktopWindow::~DesktopWindow() {
    // The context goes before the window it was made for. After a failed Open both are null and
    // the video subsystem is already shut down, so nothing is done twice.
    if (_context) {
        SDL_GL_DeleteContext(_context);
    }
    if (_window) {
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool DesktopWindow::Open(const Options& aOptions, std::string& aError) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        aError = std::string("no video: ") + SDL_GetError();
        return false;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before the loop below.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (aOptions.Hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    // Four samples a pixel smooth the edges on a display; a driver without them gets a plain
    // framebuffer. SDL's offscreen driver (tests, renders) gets none: Mesa keeps memory of its
    // multisampled surfaces past the window's end, and the eyes' pictures are multisampled
    // anyway.
    const char* driver = SDL_GetCurrentVideoDriver();
    const int wanted = driver && std::string(driver) == "offscreen" ? 0 : kSamples;
    std::string error;
    // On a display this tries 4 samples, then 0. The error kept is that of the last attempt.
    for (int samples : {wanted, 0}) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        _window = SDL_CreateWindow(aOptions.Title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, aOptions.Width, aOptions.Height, flags);
        if (!_window) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            continue;
        }
        _context = SDL_GL_CreateContext(_window);
        if (_context) {
            break;
        }
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        // The sample count belongs to the window's pixel format, so the next attempt needs a new
        // window, not just a new context.
        SDL_DestroyWindow(_window);
        _window = nullptr;
    }
    if (!_context) {
        aError = error;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_GL_MakeCurrent(_window, _context);
    SDL_GL_SetSwapInterval(1);
    // A hidden window never takes the mouse, whatever CaptureMouse says.
    SetMouseCaptured(aOptions.CaptureMouse && !aOptions.Hidden);
    return true;
}

void DesktopWindow::SetMouseCaptured(bool aCaptured) {
    // True only when capture was asked for and SDL granted it. Where relative mode is refused it
    // stays false, and the first Escape then closes the window.
    _mouseCaptured = SDL_SetRelativeMouseMode(aCaptured ? SDL_TRUE : SDL_FALSE) == 0 && aCaptured;
}

bool DesktopWindow::PumpEvents() {
    SDL_Event event;
    bool open = true;
    // The list covers one call only, so KeysPressed has to be read before the next PumpEvents.
    _keysPressed.clear();
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            // The loop goes on after a quit, so the events still queued are handled as well.
            open = false;
            break;
        case SDL_MOUSEMOTION:
            if (_mouseCaptured) {
                _head.Turn(static_cast<float>(event.motion.xrel),
                           static_cast<float>(event.motion.yrel));
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (!_mouseCaptured) {
                SetMouseCaptured(true);
            }
            break;
        case SDL_KEYDOWN:
            // Auto-repeat is skipped: a key held down counts as one press.
            if (event.key.repeat != 0) {
                break;
            }
            if (event.key.keysym.sym == SDLK_ESCAPE) {
                // Tested before the release below; the other way round, the first Escape would
                // already close the window. Escape is also passed on as a key.
                if (!_mouseCaptured) {
                    open = false;
                }
                SetMouseCaptured(false);
            }
            _keysPressed.push_back(KeyName(event.key.keysym.sym));
            Engine::Input::PressKey(_keysPressed.back());
            break;
        default:
            break;
        }
    }
    return open;
}

void DesktopWindow::TurnByArrowKeys(float aSeconds) {
    const Uint8* held = SDL_GetKeyboardState(nullptr);
    // Each entry is 1 while held and 0 otherwise, so an axis gives -1, 0 or 1, and opposite keys
    // cancel out.
    _head.Hold(held[SDL_SCANCODE_RIGHT] - held[SDL_SCANCODE_LEFT],
               held[SDL_SCANCODE_DOWN] - held[SDL_SCANCODE_UP], aSeconds);
}

void DesktopWindow::Present() {
    // With the swap interval of 1 set in Open, this may wait for the display's refresh.
    SDL_GL_SwapWindow(_window);
}

void DesktopWindow::DrawableSize(int& aWidth, int& aHeight) const {
    // Pixels, not window units: on a high-DPI display scaled by 2, a 1280 x 720 window can give
    // 2560 x 1440.
    SDL_GL_GetDrawableSize(_window, &aWidth, &aHeight);
}

std::string DesktopWindow::KeyName(SDL_Keycode aKey) {
    std::string name = SDL_GetKeyName(aKey);
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char of a non-ASCII name can have.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

} // namespace Desktop
