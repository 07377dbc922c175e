#pragma once

#include <string>
#include <vector>

// `ostmere view`: the story in a desktop window, watched and heard by a person. The mouse (or
// the arrow keys) is the head, unless a simulated or scripted viewer looks around instead; keys
// go to the story (the screenshot key among them), Escape releases the mouse and a second
// Escape closes the window, as SIGINT and SIGTERM do. Frames run on measured time. Exit 0 when
// the window closed, 1 when the capture or the recording could not be written whole, 2 for a
// usage or scene error, an output that cannot be opened, or when no window can be opened.
struct ViewOptions {
    std::string Scene;             // scene file
    std::vector<std::string> Sets; // [OBJECTPATH:]Type.Field=JSON, before load
    std::string DataDir;
    double QuitAfter = 0.0; // wall-clock seconds until the window closes by itself; 0: never
    std::string Capture;    // PNG of the last frame, written when the window closes
    bool Stereo = false;    // side-by-side eyes for a phone in a headset
    bool NoLens = false;    // stereo without the lens pass
    bool Captions = false;  // the narration's words below the centre
    std::string ViewerProfile = "v2"; // v1, v2 or a profile file, in stereo
    float ScreenInches = 6.1f;        // the screen's diagonal in inches, in stereo
    std::string ViewerKind;           // empty: the person; auto or a viewer file
    std::string Record;               // viewer script of the person's head path and keys, on close
    int BenchFrames = 0; // > 0: time this many offscreen frames of the living room instead
};

int RunView(const ViewOptions& aOptions);
