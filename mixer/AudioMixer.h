#pragma once

#include "engine/media/AudioClip.h"
#include "mixer/HeadModel.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Mixing {

// Mixes the playing audio sources into interleaved stereo floats. The main thread hands over
// what it needs each frame (Update); the audio thread mixes (Mix) from its own play positions,
// which follow the sources' virtual playheads and jump to them when they drift apart (a seek, a
// restart). The core is never touched from the audio thread.
// A clip without samples is heard as a stand-in so that a person notices it plays: a soft
// noise when it loops (ambience), a quiet tone otherwise (narration, effects); pitch and noise
// colour come from the clip's name, so each clip sounds different. Both peak below 0.1.
// A voice's hearing (gains, delays, dullness) changes smoothly over one Mix call, so a fade or
// a turn of the head neither clicks nor steps.
// While the words of a speaking clip sound (from a little before), every voice that does not
// speak is lowered by kDuckDb, with linear ramps of kDuckRampSeconds: the story's own volumes
// leave the voice too little room above its music and effects.
class AudioMixer {
public:
    static constexpr int kChannels = 2;
    static constexpr double kResyncSeconds = 0.15; // drift after which a voice jumps
    static constexpr float kDuckDb = -13.0f;
    static constexpr double kDuckRampSeconds = 0.3;
    // The duck is down when the words begin.
    static constexpr double kDuckLeadSeconds = kDuckRampSeconds;

    struct Voice {
        std::uint64_t SourceId = 0; // the source's instance id
        float Volume = 1.0f;        // [0..1]
        float Playhead = 0.0f;      // seconds into the clip
        bool Loop = false;
        std::shared_ptr<const Engine::AudioClip> Clip;
        Hearing Heard; // from the listener's place
    };

    explicit AudioMixer(int aSampleRate);

    // Main thread: the voices to mix from now on; voices left out fall silent.
    void Update(std::vector<Voice> aVoices);
    // Audio thread: overwrites aFrames stereo frames (2 * aFrames floats) with the mix; when
    // aSpeech is given, it gets as many frames of the speaking voices' share of the mix.
    void Mix(float* aOut, int aFrames, float* aSpeech = nullptr);
    // How often a playing voice jumped to its source's playhead: each jump repeats or skips
    // sound, so a mix fed in step with the story has none but where the story seeks.
    long Jumps() const { return _jumps; }

    int SampleRate() const { return _sampleRate; }

private:
    // The last samples of a voice, to read each ear's delayed copy from.
    static constexpr std::size_t kHistory = 64;
    struct Track {
        Voice Source;
        double Position = 0.0; // seconds into the clip
        float NoiseState = 0.0f;
        std::optional<Hearing> Last; // the hearing at the end of the last Mix
        float Dull = 0.0f;           // the low-passed sound behind the head
        std::array<float, kHistory> History{};
        std::size_t Newest = 0;
        std::uint32_t Seed = 0;
    };

    float NextSample(Track& aTrack) const;
    void MixTrack(Track& aTrack, int aFrames, float* aOut, float* aSpeech);
    // The duck's gain for each of the next aFrames frames, into _duckGains.
    void FollowSpeech(int aFrames);

    const int _sampleRate;
    const float _dullCoefficient; // of the one-pole low-pass behind the head
    std::mutex _lock;
    std::unordered_map<std::uint64_t, Track> _tracks;
    long _jumps = 0; // main thread
    float _duck = 1.0f;
    std::vector<float> _duckGains;
    std::vector<const Track*> _speaking; // the tracks whose clips have words, for FollowSpeech
};

} // namespace Mixing
