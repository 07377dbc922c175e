/*
 * Turns audio requests, from the event bus or from direct calls, into delayed volume fades on the
 * scene's sources. Awake builds the table of ids that every request is looked up in, and
 * HandleEvents only unpacks an event and passes it to the matching method. A request then waits on
 * a timer whose callback starts the tween. Only the timers of plays are kept by id, which is what
 * lets KillTween and StopAllAudio cancel them.
 */
#include "audio/AudioController.h"

#include "framework/AudioEventProperties.h"
#include "engine/core/FieldBinding.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/media/ObjectTweens.h"
#include "engine/core/ProcessState.h"
#include "framework/AppEvents.h"
#include "framework/EventDispatcher.h"

using Korvel::Events::AppEvents;
using Korvel::Events::EventDispatcher;
using Korvel::Events::GameEventDelegate;

namespace {
Engine::Ref<AudioController> gInstance;
// The constant is there for its initializer, which registers the reset at program start so that no
// instance outlives a process-state reset.
const bool kReset = Engine::ProcessState::OnReset([] { gInstance = nullptr; });
constexpr float kEventFadeTime = 0.5f;
} // namespace

AudioController* AudioController::Ins() {
    return gInstance.Get();
}

AudioController& AudioController::Require() {
    if (AudioController* controller = Ins()) {
        return *controller;
    }
    throw Engine::MissingObjectError("no AudioController in the scene: audio cues need one");
}

void AudioController::Awake() {
    // Set before the sources are collected, so Ins finds this controller even when a duplicate
    // name makes the loop below throw.
    gInstance = this;
    for (Engine::AudioSource* source :
         GetGameObject().GetComponentsInChildren<Engine::AudioSource>()) {
        const std::string& id = source->GetGameObject().GetName();
        if (_audioDict.contains(id)) {
            throw Engine::ArgumentError("AudioController on \"" + GetGameObject().Path() +
                                        "\": two audio sources are named \"" + id +
                                        "\"; audio ids must be unique");
        }
        // The volume is copied now because fades overwrite the source's own; a source set to 0.8
        // in the scene is faded back up to 0.8 after any stop.
        _audioDict.emplace(id, AudioConfig{source, source->Volume});
        _audioIds.push_back(id);
    }
    _listeners.Add({&AppEvents::PLAY_AUDIO, &AppEvents::PAUSE_AUDIO, &AppEvents::STOP_AUDIO},
                   GameEventDelegate::Bind<&AudioController::HandleEvents>(this));
}

void AudioController::OnDestroy() {
    _audioDict.clear();
    _audioIds.clear();
    _audioDelayTimers.clear();
    gInstance = nullptr;
    // The listeners are bound to this object, so they must not stay on the bus after it.
    _listeners.RemoveAll();
}

void AudioController::HandleEvents(const std::string& aEventType, const std::any& aData) {
    std::string id;
    float delay = 0.0f;
    float fadeTime = kEventFadeTime;
    // Tries the payload as each known type without throwing; a null properties pointer falls
    // through to the text case and leaves the default delay and fade.
    if (auto* const* properties = std::any_cast<AudioEventProperties*>(&aData);
        properties && *properties) {
        id = (*properties)->Id;
        delay = (*properties)->Delay;
        fadeTime = (*properties)->FadeTime;
    } else if (const auto* text = std::any_cast<std::string>(&aData)) {
        id = *text;
    }
    if (aEventType == AppEvents::PLAY_AUDIO) {
        PlayAudio(id, delay, fadeTime);
    } else if (aEventType == AppEvents::PAUSE_AUDIO) {
        PauseAudio(id, delay, fadeTime);
    } else if (aEventType == AppEvents::STOP_AUDIO) {
        StopAudio(id, delay, fadeTime);
    }
}

const AudioConfig* AudioController::Find(const std::string& aId) const {
    auto found = _audioDict.find(aId);
    return found == _audioDict.end() ? nullptr : &found->second;
}

void AudioController::PlayAudio(const std::string& aId, float aDelay, float aFadeTime) {
    const AudioConfig* config = Find(aId);
    if (!config || !config->AudioSource || config->AudioSource->IsPlaying()) {
        return;
    }
    // Must come before the new timer is stored, since it cancels and erases whatever timer the id
    // has.
    KillTween(aId);
    // The callback gets its own reference and values, not the config pointer: by the time it runs,
    // the table may be cleared or the source destroyed.
    Engine::Ref<Engine::AudioSource> source = config->AudioSource;
    float maxVolume = config->MaxVolume;
    _audioDelayTimers[aId] = Engine::Timers::After(aDelay, [source, maxVolume, aFadeTime] {
        if (Engine::AudioSource* playing = source.Get()) {
            // Silenced before Play, so the sound does not start at the level it last had.
            playing->Volume = 0.0f;
            playing->Play();
            Engine::TweenVolume(*playing, maxVolume, aFadeTime);
        }
    });
}

void AudioController::PauseAudio(const std::string& aId, float aDelay, float aFadeTime) {
    FadeOutThen(aId, aDelay, aFadeTime, true);
}

void AudioController::StopAudio(const std::string& aId, float aDelay, float aFadeTime) {
    FadeOutThen(aId, aDelay, aFadeTime, false);
}

// The timer is deliberately not recorded: a pause or stop cannot be withdrawn by a later play.
void AudioController::FadeOutThen(const std::string& aId, float aDelay, float aFadeTime,
                                  bool aPause) {
    const AudioConfig* config = Find(aId);
    if (!config) {
        return;
    }
    Engine::Ref<Engine::AudioSource> source = config->AudioSource;
    // There are two waits in a row: with a delay of 1 s and a fade of 0.5 s, the source pauses or
    // stops 1.5 s after the request. It can be destroyed during either, so the reference is
    // checked after both.
    Engine::Timers::After(aDelay, [source, aFadeTime, aPause] {
        if (Engine::AudioSource* fading = source.Get()) {
            Engine::TweenVolume(*fading, 0.0f, aFadeTime).OnComplete([source, aPause] {
                if (Engine::AudioSource* done = source.Get()) {
                    aPause ? done->Pause() : done->Stop();
                }
            });
        }
    });
}

void AudioController::SetVolume(const std::string& aId, float aVolume, float aDelay,
                                float aFadeTime) {
    const AudioConfig* config = Find(aId);
    if (!config) {
        return;
    }
    Engine::Ref<Engine::AudioSource> source = config->AudioSource;
    Engine::Timers::After(aDelay, [source, aVolume, aFadeTime] {
        if (Engine::AudioSource* target = source.Get()) {
            // MaxVolume is left alone: after a fade to 0.3, a source whose scene volume is 0.8
            // goes up to 0.8 again on its next play.
            Engine::TweenVolume(*target, aVolume, aFadeTime);
        }
    });
}

void AudioController::KillTween(const std::string& aId) {
    const AudioConfig* config = Find(aId);
    if (!config) {
        return;
    }
    // The source may be gone while its id is still in the table; the pending timer below is
    // cancelled in either case.
    if (Engine::AudioSource* source = config->AudioSource.Get()) {
        Engine::Tweens::KillTarget(*source);
    }
    if (auto timer = _audioDelayTimers.find(aId); timer != _audioDelayTimers.end()) {
        timer->second.Cancel();
        _audioDelayTimers.erase(timer);
    }
}

void AudioController::StopAllAudio() {
    for (const std::string& id : _audioIds) {
        // at cannot miss here, as Awake adds each id to the table and the list together and
        // OnDestroy clears both.
        if (Engine::AudioSource* source = _audioDict.at(id).AudioSource.Get()) {
            source->Stop();
        }
    }
    // The handles stay in the map after the cancel; the next accepted play of an id erases its old
    // one through KillTween.
    for (auto& [id, timer] : _audioDelayTimers) {
        timer.Cancel();
    }
}

// No fields of its own in scene files.
void AudioController::BindFields(Engine::FieldBinder&) {}
