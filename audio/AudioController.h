#pragma once

#include "audio/AudioConfig.h"
#include "engine/core/Component.h"
#include "engine/core/Timers.h"
#include "framework/BusListeners.h"

#include <any>
#include <map>
#include <string>
#include <vector>

// The one place where the story's sounds start, pause, stop and change level. Knows every
// audio source on its object and on its active descendants by the name of the object holding
// it (the audio id, compared exactly). Every request waits its delay (scaled seconds; 0 means
// the next timer update, never inside the call) and then fades the volume with the default
// easing, bound to the source. Unknown ids and other bad requests are ignored silently.
class AudioController : public Engine::Component {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    // The live controller, or none; neither creates one.
    static AudioController* Ins();
    static AudioController* GetSingleton() { return Ins(); }
    // The live controller; throws MissingObjectError naming the caller's need when there is none.
    static AudioController& Require();

    // Collects the sources; two sources of one name throw ArgumentError, and the sources after
    // it and the listeners are then not registered.
    void Awake() override;
    void OnDestroy() override;

    // PLAY_AUDIO, PAUSE_AUDIO, STOP_AUDIO with an AudioEventProperties* or a bare id (then
    // delay 0, fade 0.5 s).
    void HandleEvents(const std::string& aEventType, const std::any& aData);

    // From silence up to the scene's volume over aFadeTime. Ignored while the source plays
    // (also while it fades out); replaces a pending play request of the same id.
    void PlayAudio(const std::string& aId, float aDelay, float aFadeTime);
    // Fades to 0, then pauses or stops. Not withdrawn by KillTween or StopAllAudio.
    void PauseAudio(const std::string& aId, float aDelay, float aFadeTime);
    void StopAudio(const std::string& aId, float aDelay, float aFadeTime);
    // Fades to aVolume [0..1]; the play state and the scene's level stay.
    void SetVolume(const std::string& aId, float aVolume, float aDelay, float aFadeTime);
    // Abandons the source's running fades (no end value, no completion) and its pending play.
    void KillTween(const std::string& aId);
    // Stops every source at once and cancels the pending play requests.
    void StopAllAudio();

private:
    const AudioConfig* Find(const std::string& aId) const;
    void FadeOutThen(const std::string& aId, float aDelay, float aFadeTime, bool aPause);

    std::vector<std::string> _audioIds; // insertion order of _audioDict
    std::map<std::string, AudioConfig> _audioDict;
    std::map<std::string, Engine::TimerHandle> _audioDelayTimers;
    Korvel::Events::BusListeners _listeners;
};
