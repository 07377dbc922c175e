#pragma once

#include "engine/media/AudioClip.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace Engine {
class AudioSource;
class Transform;
} // namespace Engine

namespace Mixing {

// Mixes the playing audio sources into interleaved stereo floats. The main thread hands over
// what it needs each frame (Update); the audio thread mixes (Mix) from its own play positions,
// which follow the sources' virtual playheads and jump to them when they drift apart (a seek, a
// restart). The core is never touched from the audio thread.
// A clip without samples is heard as a stand-in so that a person notices it plays: a soft
// noise when it loops (ambience), a quiet tone otherwise (narration, effects); pitch and noise
// colour come from the clip's name, so each clip sounds different. Both peak below 0.1.
// A voice's channel gains change smoothly over one Mix call, so a fade or a turn of the head
// does not click.
class AudioMixer {
public:
    static constexpr int kChannels = 2;
    static constexpr double kResyncSeconds = 0.15; // drift after which a voice jumps

    struct Voice {
        std::uint64_t SourceId = 0; // the source's instance id
        float Volume = 1.0f;        // [0..1]
        float Playhead = 0.0f;      // seconds into the clip
        bool Loop = false;
        std::shared_ptr<const Engine::AudioClip> Clip;
        glm::vec2 Gain{1.0f}; // left, right: the pan and distance attenuation
    };

    explicit AudioMixer(int aSampleRate);

    // The channel gains of aSource heard from aListener: flat (1, 1) for a spatial blend of 0;
    // fully spatial, an equal-power pan by the direction in the listener's frame (sqrt 2 into
    // the near channel at the side, 1 and 1 ahead) times MinDistance / distance beyond the
    // minimum distance; blends in between mix the two.
    static glm::vec2 StereoGain(const Engine::AudioSource& aSource,
                                const Engine::Transform& aListener);
    // Main thread: the voices to mix from now on; voices left out fall silent.
    void Update(std::vector<Voice> aVoices);
    // Audio thread: overwrites aFrames stereo frames (2 * aFrames floats) with the mix.
    void Mix(float* aOut, int aFrames);
    // How often a playing voice jumped to its source's playhead: each jump repeats or skips
    // sound, so a mix fed in step with the story has none but where the story seeks.
    long Jumps() const { return _jumps; }

    int SampleRate() const { return _sampleRate; }

private:
    struct Track {
        Voice Source;
        double Position = 0.0; // seconds into the clip
        float NoiseState = 0.0f;
        glm::vec2 Heard{-1.0f}; // the channel gains at the end of the last Mix; < 0: none yet
        std::uint32_t Seed = 0;
    };

    float NextSample(Track& aTrack) const;

    const int _sampleRate;
    std::mutex _lock;
    std::unordered_map<std::uint64_t, Track> _tracks;
    long _jumps = 0; // main thread
};

} // namespace Mixing
