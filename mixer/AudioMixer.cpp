#include "mixer/AudioMixer.h"

#include "engine/media/AudioSource.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Mixing {

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr float kToneLevel = 0.08f;
constexpr float kNoiseLevel = 0.09f;
constexpr double kEdgeSeconds = 0.02; // fade at the clip's ends against clicks

std::uint32_t NameHash(const std::string& aName) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : aName) {
        hash = (hash ^ c) * 16777619u;
    }
    return hash;
}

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
        d = std::fmod(d, aLength);
        d = std::min(d, aLength - d);
    }
    return d;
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

AudioMixer::AudioMixer(int aSampleRate) : _sampleRate(aSampleRate) {}

glm::vec2 AudioMixer::StereoGain(const Engine::AudioSource& aSource,
                                 const Engine::Transform& aListener) {
    const float blend = std::clamp(aSource.SpatialBlend, 0.0f, 1.0f);
    if (blend <= 0.0f) {
        return glm::vec2(1.0f);
    }
    const glm::vec3 offset = aSource.GetTransform().Position() - aListener.Position();
    const float distance = glm::length(offset);
    const float minimum = std::max(aSource.MinDistance, 1e-3f);
    const float attenuation = distance > minimum ? minimum / distance : 1.0f;
    // Right of the listener is +x in its own frame; a source at the listener is ahead.
    const glm::vec3 local = glm::inverse(aListener.Rotation()) * offset;
    const float side = distance > 1e-6f ? std::clamp(local.x / distance, -1.0f, 1.0f) : 0.0f;
    const float angle = (side + 1.0f) * static_cast<float>(kTwoPi) / 8.0f; // 0 left, pi/2 right
    const glm::vec2 spatial =
        std::sqrt(2.0f) * attenuation * glm::vec2(std::cos(angle), std::sin(angle));
    return glm::mix(glm::vec2(1.0f), spatial, blend);
}

void AudioMixer::Update(std::vector<Voice> aVoices) {
    std::lock_guard guard(_lock);
    std::unordered_map<std::uint64_t, Track> tracks;
    for (Voice& voice : aVoices) {
        auto found = _tracks.find(voice.SourceId);
        Track track;
        if (found != _tracks.end() && found->second.Source.Clip == voice.Clip) {
            track = std::move(found->second);
        } else {
            track.Position = voice.Playhead;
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
    aTrack.Position += 1.0 / _sampleRate;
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
        float smoothing = 0.02f + static_cast<float>(hash % 8u) * 0.01f;
        aTrack.NoiseState += smoothing * (white - aTrack.NoiseState);
        sample = aTrack.NoiseState * kNoiseLevel / std::sqrt(smoothing);
    } else {
        // A pentatonic pitch from the name, with a slow swell so it reads as a stand-in.
        static const int kSteps[] = {0, 3, 5, 7, 10, 12, 15, 17};
        double frequency = 220.0 * std::pow(2.0, kSteps[hash % 8u] / 12.0);
        double swell = 0.75 + 0.25 * std::sin(kTwoPi * 0.5 * at);
        sample = static_cast<float>(kToneLevel * swell * std::sin(kTwoPi * frequency * at));
    }
    if (!aTrack.Source.Loop && length > 0.0) {
        double edge = std::min({at, length - at, kEdgeSeconds}) / kEdgeSeconds;
        sample *= static_cast<float>(std::clamp(edge, 0.0, 1.0));
    }
    return std::clamp(sample, -kNoiseLevel, kNoiseLevel);
}

void AudioMixer::Mix(float* aOut, int aFrames) {
    std::fill(aOut, aOut + static_cast<std::ptrdiff_t>(aFrames) * kChannels, 0.0f);
    std::lock_guard guard(_lock);
    for (auto& [id, track] : _tracks) {
        const glm::vec2 target = std::clamp(track.Source.Volume, 0.0f, 1.0f) * track.Source.Gain;
        const glm::vec2 from = track.Heard.x < 0.0f ? target : track.Heard;
        for (int frame = 0; frame < aFrames; ++frame) {
            const float along = static_cast<float>(frame + 1) / static_cast<float>(aFrames);
            const glm::vec2 gain = glm::mix(from, target, along);
            const float sample = NextSample(track);
            const auto at = static_cast<std::size_t>(frame) * kChannels;
            aOut[at] += sample * gain.x;
            aOut[at + 1] += sample * gain.y;
        }
        track.Heard = target;
    }
    for (int i = 0; i < aFrames * kChannels; ++i) {
        aOut[i] = std::clamp(aOut[i], -1.0f, 1.0f);
    }
}

} // namespace Mixing
