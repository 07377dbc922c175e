#pragma once

#include <optional>
#include <string>
#include <vector>

// `ostmere render`: plays the story headless (60 frames per second, as `play` does) to a time
// and writes the frame the window would show then as a PNG, drawn offscreen (SDL's offscreen
// video driver unless SDL_VIDEODRIVER names another). Exit 0 when written, 1 when no GL
// context could be made or the file not written whole, 2 for a usage or scene error or an
// --out that cannot be opened, 128 + the signal when SIGINT or SIGTERM stopped it.
struct RenderOptions {
    double At = 0.0;             // story seconds
    std::string Out;             // PNG file
    std::optional<double> Yaw;   // degrees, the head turned to this after playing to At
    std::optional<double> Pitch; // degrees, positive looks down
    bool Stereo = false;
    bool NoLens = false;
    bool Captions = false;            // the words of the narration that sounds at that time
    std::string ViewerProfile = "v2"; // v1, v2 or a profile file, in stereo
    float ScreenInches = 6.1f;        // the screen's diagonal in inches, in stereo
    std::string Size = "1280x720";    // WxH pixels
    std::string ViewerKind = "auto";
    std::string Scene;
    std::vector<std::string> Sets;
    std::string DataDir;
    // > 0: instead of writing a PNG, draws this many frames of the time reached and prints the
    // median and 99th-percentile frame time (drawing and waiting for the GPU).
    int BenchFrames = 0;
};

int RunRender(const RenderOptions& aOptions);

// "WxH" with both in [1, 8192]; false for anything else.
bool ParseFrameSize(const std::string& aText, int& aWidth, int& aHeight);
