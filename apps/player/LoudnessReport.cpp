/*
 * Feeds each block of the mix to libebur128 meters and turns their readings into figures and
 * printed text. Two meters run from start to end, one on the whole mix and one on the mix without
 * narration; a second pair exists only while a clip is speaking. Add opens and closes that pair as
 * the speaking clip changes, and Finish closes the last one before it reads the totals. Minus
 * infinity stands for silence throughout.
 */
#include "apps/player/LoudnessReport.h"

#include <ebur128.h>

#include <cstdio>
#include <new>
#include <ostream>

namespace {
constexpr int kChannels = 2;

double Measured(int (*aMeasure)(ebur128_state*, double*), ebur128_state* aState) {
    // Stays minus infinity if the library returns an error without writing a value.
    double value = -HUGE_VAL;
    aMeasure(aState, &value);
    return value;
}

std::string Decibels(double aValue, const char* aUnit) {
    // Also catches the NaN that comes from subtracting one minus infinity from another.
    if (!std::isfinite(aValue)) {
        return std::string("silent");
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", aValue, aUnit);
    return text;
}

struct MeterDeleter {
    void operator()(ebur128_state* aState) const { ebur128_destroy(&aState); }
};
using Meter = std::unique_ptr<ebur128_state, MeterDeleter>;

// The library answers none only when it runs out of memory.
Meter NewMeter(int aSampleRate, int aMode) {
    Meter meter(ebur128_init(kChannels, static_cast<unsigned long>(aSampleRate), aMode));
    if (!meter) {
        throw std::bad_alloc();
    }
    return meter;
}
} // namespace

struct LoudnessReport::Meters {
    Meter Programme;
    Meter Rest;
    Meter StretchNarration; // none between stretches
    Meter StretchRest;
};

// A meter answers only the measurements its mode asks for: range and true peak are read from the
// programme alone, short-term loudness from the rest alone.
LoudnessReport::LoudnessReport(int aSampleRate)
    : _sampleRate(aSampleRate),
      _meters(new Meters{
          NewMeter(aSampleRate, EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK),
          NewMeter(aSampleRate, EBUR128_MODE_S), nullptr, nullptr}) {}

// Defined here because the unique_ptr needs the complete Meters type to delete it.
LoudnessReport::~LoudnessReport() = default;

void LoudnessReport::Add(const float* aMix, const float* aNarration, int aFrames, double aSeconds,
                         const std::string& aSpeaking) {
    const auto frames = static_cast<std::size_t>(aFrames);
    _restFrames.resize(frames * kChannels);
    for (std::size_t i = 0; i < _restFrames.size(); ++i) {
        // Holds only if aNarration is exactly the share that went into aMix, at the same gain and
        // frame for frame; any mismatch would count as music and effects.
        _restFrames[i] = aMix[i] - aNarration[i];
    }
    ebur128_add_frames_float(_meters->Programme.get(), aMix, frames);
    ebur128_add_frames_float(_meters->Rest.get(), _restFrames.data(), frames);
    // Short-term loudness is read ten times a second, as meters show it.
    _sinceShortTerm += frames;
    // Checked once per block: at 48000 Hz the threshold is 4800 frames, so blocks of 1024 give a
    // reading at every fifth, after 5120.
    if (_sinceShortTerm >= static_cast<std::size_t>(_sampleRate / 10)) {
        _sinceShortTerm = 0;
        _loudestRest =
            std::max(_loudestRest, Measured(ebur128_loudness_shortterm, _meters->Rest.get()));
    }

    // The open meter is tested as well as the name, so a clip that speaks, pauses and speaks again
    // gets two stretches.
    const bool sameStretch = !_figures.Stretches.empty() && _meters->StretchNarration &&
                             _figures.Stretches.back().Clip == aSpeaking;
    if (!sameStretch) {
        // Must come before the push_back, since EndStretch writes its results into the last
        // stretch in the list.
        EndStretch();
        if (!aSpeaking.empty()) {
            _figures.Stretches.push_back({aSeconds, aSeconds, aSpeaking});
            _meters->StretchNarration = NewMeter(_sampleRate, EBUR128_MODE_I);
            _meters->StretchRest = NewMeter(_sampleRate, EBUR128_MODE_I);
        }
    }
    if (_meters->StretchNarration) {
        ebur128_add_frames_float(_meters->StretchNarration.get(), aNarration, frames);
        ebur128_add_frames_float(_meters->StretchRest.get(), _restFrames.data(), frames);
        // The end moves with each block: 480 frames at 48000 Hz from second 2.0 put it at 2.01.
        _figures.Stretches.back().To = aSeconds + static_cast<double>(aFrames) / _sampleRate;
    }
}

// Does nothing when no stretch is open, so Add can call it on every silent block and Finish
// without a check.
void LoudnessReport::EndStretch() {
    if (!_meters->StretchNarration) {
        return;
    }
    Stretch& stretch = _figures.Stretches.back();
    stretch.NarrationLufs = Measured(ebur128_loudness_global, _meters->StretchNarration.get());
    stretch.RestLufs = Measured(ebur128_loudness_global, _meters->StretchRest.get());
    _meters->StretchNarration.reset();
    _meters->StretchRest.reset();
}

LoudnessReport::Figures LoudnessReport::Finish() {
    EndStretch();
    _figures.IntegratedLufs = Measured(ebur128_loudness_global, _meters->Programme.get());
    _figures.RangeLu = Measured(ebur128_loudness_range, _meters->Programme.get());
    double peak = 0.0;
    for (unsigned channel = 0; channel < kChannels; ++channel) {
        double channelPeak = 0.0;
        ebur128_true_peak(_meters->Programme.get(), channel, &channelPeak);
        peak = std::max(peak, channelPeak);
    }
    // A peak of 0.5 gives about -6.0; a peak of 0 gives minus infinity, printed as silent.
    _figures.TruePeakDbtp = 20.0 * std::log10(peak);
    _figures.LoudestRestLufs = _loudestRest;
    return _figures;
}

void LoudnessReport::Print(const Figures& aFigures, std::ostream& aOut) {
    aOut << "loudness: integrated " << Decibels(aFigures.IntegratedLufs, "LUFS") << ", range "
         << Decibels(aFigures.RangeLu, "LU") << ", true peak "
         << Decibels(aFigures.TruePeakDbtp, "dBTP") << '\n';
    aOut << "loudest music and effects (3 s): " << Decibels(aFigures.LoudestRestLufs, "LUFS")
         << ", " << Decibels(aFigures.LoudestRestLufs - aFigures.IntegratedLufs, "LU")
         << " above the programme\n";
    aOut << "narration over the rest, per spoken stretch:\n";
    for (const Stretch& stretch : aFigures.Stretches) {
        char times[48];
        std::snprintf(times, sizeof times, "%8.2f - %8.2f s  ", stretch.From, stretch.To);
        aOut << "  " << times << stretch.Clip << "  "
             << (std::isfinite(stretch.RestLufs) ? Decibels(stretch.NarrationOverRest(), "LU")
                                                 : std::string("nothing else sounds"))
             << '\n';
    }
}
