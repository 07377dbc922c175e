/*
 * Renders voices into limited stereo blocks, with one lasting track per source id behind a single
 * mutex. Update rebuilds the track map and carries over the state of voices that continue; Mix
 * holds the same lock for a whole block. The ducking gains come first, because they are worked out
 * from play positions that rendering then advances. Each track's sample is then dulled, stored in
 * a short history and read back for each ear at its own delay.
 */
#include "mixer/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Mixing {

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr float kToneLevel = 0.08f;
constexpr float kNoiseLevel = 0.09f;
constexpr double kEdgeSeconds = 0.02; // fade at the clip's ends against clicks
// Behind the head the sound is low-passed from here: most of what is above 4 kHz is lost.
constexpr double kDullCutoffHz = 2000.0;

std::uint32_t NameHash(const std::string& aName) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : aName) {
        hash = (hash ^ c) * 16777619u;
    }
    return hash;
}

// Each step is reversible, so a nonzero state never reaches zero, but a zero state would stay
// zero.
std::uint32_t NextRandom(std::uint32_t& aState) {
    aState ^= aState << 13;
    aState ^= aState >> 17;
    aState ^= aState << 5;
    return aState;
}

double Length(const Engine::AudioClip& aClip) {
    if (!aClip.Samples.empty() && aClip.SampleRate > 0) {
        return static_cast<double>(aClip.Samples.size()) / aClip.SampleRate;
    }
    return aClip.Length;
}

// Distance between two positions on a loop of aLength seconds (plain distance when not looping).
double Drift(double aA, double aB, double aLength, bool aLoop) {
    double d = std::abs(aA - aB);
    if (aLoop && aLength > 0.0) {
        // The shorter way round counts: on a 10 s loop, 9.95 and 0.05 are 9.9 apart directly but
        // 0.1 across the seam, which is below kResyncSeconds.
        d = std::fmod(d, aLength);
        d = std::min(d, aLength - d);
    }
    return d;
}

// The sample aDelay samples (fractional, below the history's length) before the newest.
template <std::size_t N>
float Delayed(const std::array<float, N>& aHistory, std::size_t aNewest, float aDelay) {
    // A delay of 2.25 takes 0.75 of the sample two back and 0.25 of the one three back. Adding N
    // before subtracting keeps the unsigned index from wrapping below zero.
    const auto whole = static_cast<std::size_t>(aDelay);
    const float fraction = aDelay - static_cast<float>(whole);
    const float later = aHistory[(aNewest + N - whole) % N];
    const float earlier = aHistory[(aNewest + N - whole - 1) % N];
    return later + (earlier - later) * fraction;
}

float Recorded(const Engine::AudioClip& aClip, double aSeconds) {
    double at = aSeconds * aClip.SampleRate;
    auto index = static_cast<std::size_t>(at);
    if (index >= aClip.Samples.size()) {
        return 0.0f;
    }
    float next = index + 1 < aClip.Samples.size() ? aClip.Samples[index + 1] : aClip.Samples[index];
    auto fraction = static_cast<float>(at - static_cast<double>(index));
    return aClip.Samples[index] + (next - aClip.Samples[index]) * fraction;
}
} // namespace

AudioMixer::AudioMixer(int aSampleRate)
    : _sampleRate(aSampleRate),
      _dullCoefficient(static_cast<float>(
          1.0 - std::exp(-kTwoPi * kDullCutoffHz / static_cast<double>(aSampleRate)))) {}

void AudioMixer::Update(std::vector<Voice> aVoices) {
    std::lock_guard guard(_lock);
    std::unordered_map<std::uint64_t, Track> tracks;
    for (Voice& voice : aVoices) {
        auto found = _tracks.find(voice.SourceId);
        Track track;
        // A source that kept its clip keeps its position, filter state and delay history; a new
        // source or a changed clip starts at the playhead with none of them.
        if (found != _tracks.end() && found->second.Source.Clip == voice.Clip) {
            track = std::move(found->second);
        } else {
            track.Position = voice.Playhead;
            // The low bit is forced on because NextRandom cannot leave a zero state.
            track.Seed = NameHash(voice.Clip->Name) | 1u;
        }
        double length = Length(*voice.Clip);
        if (Drift(track.Position, voice.Playhead, length, voice.Loop) > kResyncSeconds) {
            track.Position = voice.Playhead;
            ++_jumps;
        }
        track.Source = std::move(voice);
        tracks.emplace(track.Source.SourceId, std::move(track));
    }
    _tracks.swap(tracks);
}

float AudioMixer::NextSample(Track& aTrack) const {
    const Engine::AudioClip& clip = *aTrack.Source.Clip;
    const double length = Length(clip);
    if (aTrack.Source.Loop && length > 0.0 && aTrack.Position >= length) {
        aTrack.Position = std::fmod(aTrack.Position, length);
    }
    const double at = aTrack.Position;
    // Time advances by one output frame whatever the clip's own rate, so Recorded also resamples.
    aTrack.Position += 1.0 / _sampleRate;
    // A one-shot is silent from its end on, while a loop without a length has no end to reach and
    // plays on.
    if (at >= length && !(aTrack.Source.Loop && length <= 0.0)) {
        return 0.0f;
    }
    if (!clip.Samples.empty()) {
        return Recorded(clip, at);
    }
    const std::uint32_t hash = NameHash(clip.Name);
    float sample = 0.0f;
    if (aTrack.Source.Loop) {
        // Noise through a one-pole low-pass whose cut-off the name picks.
        float white = static_cast<float>(NextRandom(aTrack.Seed)) / 4294967295.0f * 2.0f - 1.0f;
        // Ranges from 0.02 to 0.09. A smaller value smooths more and leaves weaker noise, so
        // dividing by its square root below keeps the loudness about even between names.
        float smoothing = 0.02f + static_cast<float>(hash % 8u) * 0.01f;
        aTrack.NoiseState += smoothing * (white - aTrack.NoiseState);
        sample = aTrack.NoiseState * kNoiseLevel / std::sqrt(smoothing);
    } else {
        // A pentatonic pitch from the name, with a slow swell so it reads as a stand-in.
        static const int kSteps[] = {0, 3, 5, 7, 10, 12, 15, 17};
        // Step 3 gives 220 * 2^(3/12), about 262 Hz; the highest step gives about 587 Hz.
        double frequency = 220.0 * std::pow(2.0, kSteps[hash % 8u] / 12.0);
        double swell = 0.75 + 0.25 * std::sin(kTwoPi * 0.5 * at);
        sample = static_cast<float>(kToneLevel * swell * std::sin(kTwoPi * frequency * at));
    }
    if (!aTrack.Source.Loop && length > 0.0) {
        // 0.01 s from either end gives half level; a clip shorter than 0.04 s never reaches full
        // level.
        double edge = std::min({at, length - at, kEdgeSeconds}) / kEdgeSeconds;
        sample *= static_cast<float>(std::clamp(edge, 0.0, 1.0));
    }
    return std::clamp(sample, -kNoiseLevel, kNoiseLevel);
}

void AudioMixer::FollowSpeech(int aFrames) {
    _duckGains.resize(static_cast<std::size_t>(aFrames));
    const float down = std::pow(10.0f, kDuckDb / 20.0f);
    // -13 dB is a gain of about 0.224, so the step spreads the remaining 0.776 over the ramp's
    // samples.
    const auto step = static_cast<float>((1.0 - down) / (kDuckRampSeconds * _sampleRate));
    _speaking.clear();
    for (const auto& [id, track] : _tracks) {
        if (!track.Source.Clip->Text.empty()) {
            _speaking.push_back(&track);
        }
    }
    for (int frame = 0; frame < aFrames; ++frame) {
        const double later = static_cast<double>(frame) / _sampleRate;
        bool words = false;
        for (const Track* speaking : _speaking) {
            const Track& track = *speaking;
            const double at = track.Position + later;
            // The lead covers the start as long as words last longer than it, as they do.
            words = words || track.Source.Clip->SpeaksAt(at) ||
                    track.Source.Clip->SpeaksAt(at + kDuckLeadSeconds);
        }
        const float target = words ? down : 1.0f;
        // _duck lives on between blocks, so a ramp cut by a block's end continues in the next, and
        // one whose target changes midway turns round without a jump.
        _duck += std::clamp(target - _duck, -step, step);
        _duckGains[static_cast<std::size_t>(frame)] = _duck;
    }
}

void AudioMixer::MixTrack(Track& aTrack, int aFrames, float* aOut, float* aSpeech) {
    const bool speaks = !aTrack.Source.Clip->Text.empty();
    Hearing target = aTrack.Source.Heard;
    // Volume is folded into the gain so that a volume change is ramped across the block too.
    target.Gain *= std::clamp(aTrack.Source.Volume, 0.0f, 1.0f);
    target.Delay = glm::clamp(target.Delay, 0.0f, HeadModel::kMostDelay);
    // A track's first block has no earlier hearing to ramp from, so it starts right at its target.
    const Hearing from = aTrack.Last.value_or(target);
    for (int frame = 0; frame < aFrames; ++frame) {
        const float along = static_cast<float>(frame + 1) / static_cast<float>(aFrames);
        const float dullness = glm::mix(from.Dullness, target.Dullness, along);
        const float dry = NextSample(aTrack);
        // The filter runs even at dullness 0, so its state is current when the sound moves behind
        // the head.
        aTrack.Dull += _dullCoefficient * (dry - aTrack.Dull);
        aTrack.Newest = (aTrack.Newest + 1) % kHistory;
        aTrack.History[aTrack.Newest] = dry + dullness * (aTrack.Dull - dry);
        // Seconds become samples, held to 62 because Delayed also reads one sample further back in
        // the 64 slots. The longest delay, about 0.66 ms, is 31.5 samples at 48000 Hz but nearly
        // 63 at 96000 Hz.
        const glm::vec2 delay =
            glm::min(glm::mix(from.Delay, target.Delay, along) * static_cast<float>(_sampleRate),
                     glm::vec2(static_cast<float>(kHistory - 2)));
        glm::vec2 gain = glm::mix(from.Gain, target.Gain, along);
        if (!speaks) {
            gain *= _duckGains[static_cast<std::size_t>(frame)];
        }
        const auto at = static_cast<std::size_t>(frame) * kChannels;
        for (int ear = 0; ear < kChannels; ++ear) {
            const float heard = Delayed(aTrack.History, aTrack.Newest, delay[ear]) * gain[ear];
            aOut[at + static_cast<std::size_t>(ear)] += heard;
            if (speaks && aSpeech) {
                aSpeech[at + static_cast<std::size_t>(ear)] += heard;
            }
        }
    }
    aTrack.Last = target;
}

void AudioMixer::Mix(float* aOut, int aFrames, float* aSpeech) {
    const auto count = static_cast<std::ptrdiff_t>(aFrames) * kChannels;
    std::fill(aOut, aOut + count, 0.0f);
    if (aSpeech) {
        std::fill(aSpeech, aSpeech + count, 0.0f);
    }
    std::lock_guard guard(_lock);
    FollowSpeech(aFrames);
    for (auto& [id, track] : _tracks) {
        MixTrack(track, aFrames, aOut, aSpeech);
    }
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        aOut[i] = std::clamp(aOut[i], -1.0f, 1.0f);
    }
}

} // namespace Mixing
