#pragma once

#include "engine/media/AudioClip.h"
#include "engine/core/Component.h"

#include <functional>
#include <memory>

namespace Engine {

// Plays a clip with a virtual playhead advanced by the scaled clock, so headless runs know
// when a one-shot clip ends. The source loops when Loop or its clip's Loop is set.
// Transitions ("play", "pause", "stop", "end") are reported to an observer, for the trace.
class AudioSource : public Behaviour {
public:
    static void BindFields(FieldBinder& aFields); // the fields scene files may set
    std::shared_ptr<AudioClip> Clip;
    float Volume = 1.0f; // [0..1]
    bool Loop = false;
    bool PlayOnAwake = false;
    float SpatialBlend = 0.0f; // 0 = flat, 1 = fully positional
    float MinDistance = 1.0f;  // metres; full volume inside it

    AudioSource(); // idle until it plays
    void Awake() override;
    void Update() override;

    // Starts from the beginning, or resumes where a pause left it.
    void Play();
    void Pause();
    void Stop();
    bool IsPlaying() const { return _playing; }
    bool IsPaused() const { return _paused; }
    bool IsLooping() const;
    float Playhead() const { return _playhead; } // seconds into the clip

    using Observer = std::function<void(const AudioSource&, const char* aAction)>;
    static void SetObserver(Observer aObserver);

private:
    void Report(const char* aAction) const;
    void SetPlaying(bool aPlaying); // Update only advances a playing source
    void ReachEnd(float aLength);   // the playhead reached aLength: wraps or ends

    bool _playing = false;
    bool _paused = false;
    float _playhead = 0.0f;
};

} // namespace Engine
