#pragma once

#include <cstdint>

namespace Engine {

// The revision of what a watcher may keep of the scenes instead of looking at every object
// every frame: a count for the process that moves on whenever a component joins or leaves a
// scene (a load included), an object's activity in the hierarchy changes, a texture's pixels
// change, or a component announces a change of state that watchers read (Advance). What a
// watcher found holds while the revision it found it at is current. Plain fields that are
// written without an announcement are the watcher's to compare. Never 0, so that a watcher
// may keep 0 for "nothing found yet".
class Revision {
public:
    static std::uint64_t Current() { return gCurrent; }
    // After a change that a watcher may have kept; cheap enough to call on every change.
    static void Advance() { ++gCurrent; }

private:
    static inline std::uint64_t gCurrent = 1;
};

} // namespace Engine
