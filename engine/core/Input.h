#pragma once

#include <string>

namespace Engine {

// Key-down input by key name. The window (or the headless player, or a test) reports each key
// that goes down with PressKey; GetKeyDown answers true for it from then until the frame loop
// calls EndFrame at the end of the frame. Names are compared exactly; the window reports
// lower-case names: letters and digits as themselves ("s", "1"), others by name ("space",
// "escape", "return", "f1"). Main thread only.
class Input {
public:
    // Asked every frame, and nearly every frame has no key down: that answer is inline.
    static bool GetKeyDown(const std::string& aKeyName) {
        return _anyKeyDown && IsKeyDown(aKeyName);
    }
    static void PressKey(const std::string& aKeyName);

    // Frame loop only: forgets the keys that went down in this frame.
    static void EndFrame() {
        if (_anyKeyDown) {
            ForgetKeys();
        }
    }

private:
    static bool IsKeyDown(const std::string& aKeyName);
    static void ForgetKeys();

    static inline bool _anyKeyDown = false;
};

} // namespace Engine
