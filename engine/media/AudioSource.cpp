/*
 * Moves each source between playing, paused and stopped, never playing and paused at once. Play,
 * Pause and Stop change state through SetPlaying, which also switches the per-frame Update on or
 * off, then report to the one observer all sources share. Update advances the playhead and hands
 * over to ReachEnd at the clip's length.
 */
#include "engine/media/AudioSource.h"

#include "engine/core/FieldBinding.h"

#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"

#include <cmath>

namespace Engine {

namespace {
AudioSource::Observer gObserver;
const bool kReset = ProcessState::OnReset([] { gObserver = nullptr; });
} // namespace

void AudioSource::SetObserver(Observer aObserver) {
    gObserver = std::move(aObserver);
}

void AudioSource::Report(const char* aAction) const {
    if (gObserver) {
        gObserver(*this, aAction);
    }
}

AudioSource::AudioSource() {
    SetUpdateIdle(true);
}

void AudioSource::SetPlaying(bool aPlaying) {
    _playing = aPlaying;
    SetUpdateIdle(!aPlaying);
}

bool AudioSource::IsLooping() const {
    return Loop || (Clip && Clip->Loop);
}

void AudioSource::Awake() {
    if (PlayOnAwake) {
        Play();
    }
}

void AudioSource::Update() {
    if (!_playing) {
        return;
    }
    _playhead += Time::DeltaTime();
    const float length = Clip ? Clip->Length : 0.0f;
    // The tolerance counts a sum of frame times that rounding left just short of the length as the
    // end. Without a clip the length is 0, so the first update ends playback.
    if (_playhead + static_cast<float>(kTimeEpsilon) < length) {
        return;
    }
    ReachEnd(length);
}

// The clip's end; the frames between its start and its end do only the check above.
[[gnu::noinline]] void AudioSource::ReachEnd(float aLength) {
    // Wrapping keeps the overshoot: 2.1 s into a 2 s clip becomes 0.1 s. fmod by zero would give
    // NaN, so a source without length ends even when looping.
    if (IsLooping() && aLength > 0.0f) {
        _playhead = std::fmod(_playhead, aLength);
        return;
    }
    SetPlaying(false);
    _playhead = 0.0f;
    Report("end");
}

void AudioSource::Play() {
    if (_playing) {
        // Playing again restarts the clip.
        _playhead = 0.0f;
        // No report, since the source was already playing.
        return;
    }
    if (!_paused) {
        _playhead = 0.0f;
    }
    SetPlaying(true);
    _paused = false;
    Report("play");
}

void AudioSource::Pause() {
    if (!_playing) {
        return;
    }
    SetPlaying(false);
    _paused = true;
    Report("pause");
}

void AudioSource::Stop() {
    // A paused source can still be stopped, which discards its resume point.
    if (!_playing && !_paused) {
        return;
    }
    SetPlaying(false);
    _paused = false;
    _playhead = 0.0f;
    Report("stop");
}

void AudioSource::BindFields(FieldBinder& aFields) {
    aFields.Field("Clip", &AudioSource::Clip)
        .Field("Volume", &AudioSource::Volume)
        .Field("Loop", &AudioSource::Loop)
        .Field("PlayOnAwake", &AudioSource::PlayOnAwake)
        .Field("SpatialBlend", &AudioSource::SpatialBlend)
        .Field("MinDistance", &AudioSource::MinDistance)
        .Inherits<Behaviour>();
}

} // namespace Engine
