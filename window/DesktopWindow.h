#pragma once

#include "window/MouseHead.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace Desktop {

// The SDL window with its GL 3.3 core context. The mouse is the head (relative mouse mode
// while captured), the arrow keys too; keys go down to Engine::Input by lower-case name. Escape
// releases the mouse, a click captures it again, Escape with the mouse released closes the window.
class DesktopWindow {
public:
    static constexpr int kSamples = 4; // multisampling of the window's framebuffer
    struct Options {
        std::string Title = "Ostmere";
        int Width = 1280; // pixels
        int Height = 720;
        bool Hidden = false;      // tests draw without showing anything
        bool CaptureMouse = true; // relative mouse mode from the start
    };

    DesktopWindow() = default;
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Starts SDL video and makes the window and context current; false with aError.
    bool Open(const Options& aOptions, std::string& aError);
    // Handles pending events; false once the viewer closed the window.
    bool PumpEvents();
    // The keys pressed during the last PumpEvents, by Engine::Input name.
    const std::vector<std::string>& KeysPressed() const { return _keysPressed; }
    // Turns the head by the arrow keys held now, for a frame of aSeconds.
    void TurnByArrowKeys(float aSeconds);
    void Present();
    void DrawableSize(int& aWidth, int& aHeight) const;
    MouseHead& Head() { return _head; }

    // The Engine::Input name of an SDL key: lower case, e.g. "s", "1", "space", "escape".
    static std::string KeyName(SDL_Keycode aKey);

private:
    void SetMouseCaptured(bool aCaptured);

    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    bool _mouseCaptured = false;
    MouseHead _head;
    std::vector<std::string> _keysPressed;
};

} // namespace Desktop
