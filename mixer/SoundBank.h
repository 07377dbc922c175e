#pragma once

#include "engine/media/AudioClip.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Mixing {

// The generated sounds of the story's clips: NAME.wav (mono 16-bit PCM) in one folder, read on
// first use and kept for the bank's life, with the span of each speaking clip's words. The
// core's clips carry only their length; the mixer plays the bank's copy, which has the samples.
// Main thread.
class SoundBank {
public:
    explicit SoundBank(std::filesystem::path aFolder);

    // A copy of aClip with the samples of its file, the same object on every call; aClip itself
    // when its file is missing or unreadable (one warning per clip).
    std::shared_ptr<const Engine::AudioClip>
    WithSamples(const std::shared_ptr<const Engine::AudioClip>& aClip);

    // The folder's "spoken.json", {"NAME": {"from": s, "to": s}}: where in each speaking clip its
    // words sound.
    static constexpr const char* kSpokenFile = "spoken.json";

    // The mono samples of a WAV file (16-bit PCM) in [-1, 1] and its rate; false with aError.
    static bool ReadWav(const std::filesystem::path& aFile, Engine::AudioClip& aClip,
                        std::string& aError);

private:
    struct Span {
        float From = 0.0f;
        float To = 0.0f;
    };
    void ReadSpokenSpans(); // once; a broken file is warned about and read as none

    std::filesystem::path _folder;
    std::optional<std::map<std::string, Span>> _spoken;
    std::map<std::string, std::shared_ptr<const Engine::AudioClip>> _clips; // null: no file
};

} // namespace Mixing
