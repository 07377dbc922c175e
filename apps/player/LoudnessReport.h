#pragma once

#include <cmath>
#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

// `play --loudness`: the loudness of the soundtrack as it is mixed, measured by libebur128
// (EBU R 128, ITU-R BS.1770 K-weighting and gating): the programme's integrated loudness,
// loudness range and true peak, the loudest three seconds of everything but the narration, and
// per spoken stretch (the time in which one clip's words sound) how far the narration stands
// above the rest.
class LoudnessReport {
public:
    struct Stretch {
        double From = 0.0; // story seconds
        double To = 0.0;
        std::string Clip;
        double NarrationLufs = 0.0;
        double RestLufs = 0.0; // -infinity: nothing else sounds
        double NarrationOverRest() const { return NarrationLufs - RestLufs; } // LU
    };
    struct Figures {
        double IntegratedLufs = 0.0;
        double RangeLu = 0.0;
        double TruePeakDbtp = 0.0;
        double LoudestRestLufs = 0.0; // short-term (3 s), music and effects
        std::vector<Stretch> Stretches;
    };

    explicit LoudnessReport(int aSampleRate);
    ~LoudnessReport();
    LoudnessReport(const LoudnessReport&) = delete;
    LoudnessReport& operator=(const LoudnessReport&) = delete;

    // aFrames stereo frames of the mix and of its narration share, from story second aSeconds;
    // aSpeaking names the clip whose words sound in them (empty: none).
    void Add(const float* aMix, const float* aNarration, int aFrames, double aSeconds,
             const std::string& aSpeaking);
    // The figures of everything added; ends the stretch in progress.
    Figures Finish();
    static void Print(const Figures& aFigures, std::ostream& aOut);

private:
    struct Meters; // the library's states
    void EndStretch();

    int _sampleRate;
    std::unique_ptr<Meters> _meters;
    double _loudestRest = -HUGE_VAL;
    std::vector<float> _restFrames;
    std::size_t _sinceShortTerm = 0; // frames
    Figures _figures;
};
