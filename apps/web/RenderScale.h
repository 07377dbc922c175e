#pragma once

// The share of the device's pixels the page draws at, chosen from measured frame times: a phone
// whose frames come slower than kSlowMs draws fewer pixels, one that holds the display's rate
// draws more again, though not at a scale that was too slow until kCalmBeforeRetry smooth
// judgements have passed since, so the picture does not swing between two sizes. Each judgement
// is on the mean time of kFramesPerJudgement frames.
class RenderScale {
public:
    static constexpr double kSlowMs = 20.0;   // below 50 frames a second
    static constexpr double kSmoothMs = 17.5; // a 60 Hz display's rate, with its jitter
    static constexpr int kFramesPerJudgement = 30;
    static constexpr int kCalmBeforeRetry = 20;
    static constexpr double kLowest = 0.5;
    static constexpr double kStepDown = 0.8;
    static constexpr double kStepUp = 0.1;

    // The time between this animation frame and the last, milliseconds.
    void FrameTook(double aMs);
    // Of the device pixel ratio, [kLowest, 1].
    double Scale() const { return _scale; }

private:
    void Judge(double aMeanMs);

    double _scale = 1.0;
    double _tooSlow = 2.0; // the lowest scale found too slow lately; above 1: none
    int _calm = 0;         // smooth judgements since the last slow one
    double _sumMs = 0.0;
    int _frames = 0;
};
