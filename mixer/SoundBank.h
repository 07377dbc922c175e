#pragma once

#include "engine/media/AudioClip.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Mixing {

// The sounds of the story's clips in one folder: NAME.ogg (mono Ogg Vorbis, as the generator
// makes them) or else NAME.wav (mono 16-bit PCM, as a user may bring them), decoded on first use.
// The core's clips carry only their length; the mixer plays the bank's copy, which has the
// samples. Decoded clips that nobody else holds any more are let go, least recently asked for
// first, once all decoded samples together pass kMostKeptBytes; clips in use are never let go,
// so a clip keeps one object while it plays. Each speaking clip also gets the span of its words
// from the folder's kSpokenFile. Main thread.
class SoundBank {
public:
    static constexpr std::size_t kMostKeptBytes = 24u << 20;

    explicit SoundBank(std::filesystem::path aFolder);

    // A copy of aClip with the samples of its file, the same object on every call while anyone
    // holds it; aClip itself when its file is missing or unreadable (one warning per clip).
    std::shared_ptr<const Engine::AudioClip>
    WithSamples(const std::shared_ptr<const Engine::AudioClip>& aClip);
    // The bytes of the decoded samples the bank holds now.
    std::size_t KeptBytes() const;

    // The folder's "spoken.json", {"NAME": {"from": s, "to": s}}: where in each speaking clip its
    // words sound.
    static constexpr const char* kSpokenFile = "spoken.json";

    // The mono samples of a WAV file (16-bit PCM) in [-1, 1] and its rate; false with aError.
    static bool ReadWav(const std::filesystem::path& aFile, Engine::AudioClip& aClip,
                        std::string& aError);
    // The mono samples of an Ogg Vorbis file, rounded to 16 bits as a WAV file holds them, in
    // [-1, 1], and its rate; false with aError.
    static bool ReadOgg(const std::filesystem::path& aFile, Engine::AudioClip& aClip,
                        std::string& aError);

private:
    struct Kept {
        std::shared_ptr<const Engine::AudioClip> Clip; // null: no readable file
        std::uint64_t LastAsked = 0;
    };
    struct Span {
        float From = 0.0f;
        float To = 0.0f;
    };

    std::shared_ptr<const Engine::AudioClip> Load(const Engine::AudioClip& aClip);
    // Makes room for aIncomingBytes more within kMostKeptBytes, as far as unused clips allow.
    void LetGoOfUnused(std::size_t aIncomingBytes);
    void ReadSpokenSpans(); // once; a broken file is warned about and read as none

    std::filesystem::path _folder;
    std::optional<std::map<std::string, Span>> _spoken;
    std::map<std::string, Kept> _clips;
    std::uint64_t _asked = 0; // counts WithSamples calls, for least recently asked
};

} // namespace Mixing
