#pragma once

namespace Engine {

// The scaled frame clock that timers, routines and tweens measure. Scene time restarts at 0 on
// every scene load; the frame loop advances it once per frame, before any step runs.
class Time {
public:
    static double Now();      // seconds of scene time, scaled
    static float DeltaTime(); // seconds the current frame advanced, scaled
    static float TimeScale(); // 1 unless changed; nothing in the story changes it
    static void SetTimeScale(float aScale);
    static long FrameCount(); // frames since process start

    // Frame loop only.
    static void Advance(float aUnscaledSeconds);
    static void RestartSceneTime();
};

} // namespace Engine

namespace Engine {
// Comparisons of scene times treat values this close as equal, so that a sum of 1/60 s frames
// reaches a delay that is a whole number of frames on the frame it should.
inline constexpr double kTimeEpsilon = 1e-6;
} // namespace Engine
