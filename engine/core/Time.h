#pragma once

namespace Engine {

// The scaled frame clock that timers, routines and tweens measure. Scene time restarts at 0 on
// every scene load; the frame loop advances it once per frame, before any step runs.
class Time {
public:
    static double Now() { return _now; }        // seconds of scene time, scaled
    static float DeltaTime() { return _delta; } // seconds the current frame advanced, scaled
    static float TimeScale() { return _scale; } // 1 unless changed; nothing in the story does
    static void SetTimeScale(float aScale) { _scale = aScale; }
    static long FrameCount() { return _frames; } // frames since process start

    // Frame loop only, once a frame.
    static void Advance(float aUnscaledSeconds) {
        _delta = aUnscaledSeconds * _scale;
        _now += _delta;
        ++_frames;
    }
    static void RestartSceneTime();

private:
    friend struct TimeReset;
    // Read every frame by many steps, so the reads are inline. Scene time is kept in double so
    // that hour-long runs do not lose frame resolution.
    static inline double _now = 0.0;
    static inline float _delta = 0.0f;
    static inline float _scale = 1.0f;
    static inline long _frames = 0;
};

} // namespace Engine

namespace Engine {
// Comparisons of scene times treat values this close as equal, so that a sum of 1/60 s frames
// reaches a delay that is a whole number of frames on the frame it should.
inline constexpr double kTimeEpsilon = 1e-6;
} // namespace Engine
