#pragma once

#include "mixer/SoundBank.h"
#include "mixer/VoiceFinder.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// `play --captions-out`: the run's captions as a WebVTT file, one cue per spoken stretch, its
// identifier the clip's name, its times story time (to the frame), its text the clip's words in
// at most two lines. Written whole when the run ends.
class CaptionsRecorder {
public:
    static constexpr int kFramesPerSecond = 60;

    struct Cue {
        double From = 0.0; // story seconds
        double To = 0.0;
        std::string Clip;
        std::string Text;
    };

    explicit CaptionsRecorder(const std::filesystem::path& aSounds) : _sounds(aSounds) {}

    // After the load and after each frame: notes the words that sound then.
    void RecordFrame();
    const std::vector<Cue>& Cues() const { return _cues; }
    // The cues as WebVTT text.
    static std::string Vtt(const std::vector<Cue>& aCues);
    // Ends the cue in progress and writes aPath whole; the failure's reason, or none.
    std::optional<std::string> Write(const std::filesystem::path& aPath);

private:
    Mixing::SoundBank _sounds;
    Mixing::VoiceFinder _voices;
    std::vector<Cue> _cues;
    bool _open = false; // the last cue goes on
    long _frames = 0;
};
