/*
 * Carries a hotspot through its showing: it appears, perhaps for a limited time, is confirmed by a
 * dwell of the gaze, and is hidden. One timer ends a temporary showing and another delays the
 * appear sound; Hide and InterestConfirmed both cancel the two. A lifetime that runs out raises
 * LifetimeDepletedEvent, calls its hook and then goes through Hide, so HideEvent follows as well.
 */
#include "interaction/Hotspot.h"

#include "engine/core/Transform.h"
#include "engine/media/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "interaction/ArrowPointer.h"

namespace Korvel::VRVideo::View::Interaction {

namespace {
// Runs aAction on the hotspot later only if it still exists then.
template <class F> std::function<void()> Guarded(Hotspot& aHotspot, F aAction) {
    // A timer can fire after the hotspot is destroyed, so the callback holds a reference that is
    // looked up when it runs, not a raw pointer.
    Engine::Ref<Hotspot> self(&aHotspot);
    return [self, aAction] {
        if (Hotspot* hotspot = self.Get()) {
            aAction(*hotspot);
        }
    };
}
} // namespace

void Hotspot::Awake() {
    Init();
}

void Hotspot::Init() {
    SetSelected(false);
    _lookConfirmedEvent = InteractableEvent();
    // Fresh events hold no callbacks, so a listener added before Awake is dropped; add listeners
    // after it.
    HideEvent = HotSpotEvent();
    LifetimeDepletedEvent = HotSpotEvent();
    OnInit();
}

void Hotspot::OnDestroy() {
    if (::ArrowPointer* arrow = ArrowPointer.Get()) {
        arrow->Kill();
    }
    _lifeTimer.Cancel();
    _appearSoundTimer.Cancel();
    KillSelectionTween();
    _lookConfirmedEvent.RemoveAllListeners();
    LifetimeDepletedEvent.RemoveAllListeners();
    OnOnDestroy();
}

void Hotspot::Show() {
    OnDeactivate();
    if (AppearSound) {
        _appearSoundTimer.Cancel();
        _appearSoundTimer =
            Engine::Timers::After(_appearSoundDelay, Guarded(*this, [](Hotspot& aHotspot) {
                                      if (Engine::AudioSource* sound = aHotspot.AppearSound.Get()) {
                                          sound->Play();
                                      }
                                  }));
    }
    if (::ArrowPointer* arrow = ArrowPointer.Get()) {
        arrow->Show();
    }
    OnShow();
}

void Hotspot::ShowTemporary(float aDuration) {
    Show();
    // Show leaves a running lifetime alone, so the old one is dropped here. Calling with 5 at
    // second 0 and again with 5 at second 2 ends the showing at second 7, not 5.
    _lifeTimer.Cancel();
    _lifeTimer = Engine::Timers::After(
        aDuration, Guarded(*this, [](Hotspot& aHotspot) { aHotspot.HandleLifetimeDepleted(); }));
}

void Hotspot::HandleLifetimeDepleted() {
    LifetimeDepletedEvent.Invoke(*this);
    OnLifetimeDepleted();
    Hide();
}

void Hotspot::Hide() {
    // A lifetime or sound still pending would otherwise act on a hotspot already hidden, or on
    // its next showing.
    _lifeTimer.Cancel();
    _appearSoundTimer.Cancel();
    // Raised before the selection is cleared, so a listener can still tell from IsSelected whether
    // the hotspot had been confirmed.
    HideEvent.Invoke(*this);
    SetSelected(false);
    OnHide();
}

void Hotspot::SetTint(const glm::vec4& aTint) {
    _tint = aTint;
    OnTintChange();
}

void Hotspot::StartTakingInterest() {
    StartDwell(
        LookConfirmDuration, [this] { OnSelectionProgressUpdate(); },
        [this] { InterestConfirmed(); });
    OnStartTakingInterest();
}

void Hotspot::InterestLost() {
    KillSelectionTween();
    OnInterestLost();
}

void Hotspot::InterestConfirmed() {
    OnActivate();
    SetSelected(true);
    _appearSoundTimer.Cancel();
    if (Engine::AudioSource* sound = SelectedSound.Get()) {
        sound->Play();
    }
    // Cancelled before the event is raised: a listener may call ShowTemporary and start a new
    // lifetime, which cancelling afterwards would end too.
    _lifeTimer.Cancel();
    KillSelectionTween();
    _lookConfirmedEvent.Invoke(*this);
    OnInterestConfirmed();
}

void Hotspot::InitAudio(std::shared_ptr<Engine::AudioClip> aAppearClip, float aAppearDelay,
                        std::shared_ptr<Engine::AudioClip> aSelectClip,
                        const glm::vec3& aPosition) {
    Engine::GameObject& holder = Engine::GameObject::Create(GetGameObject().GetName() + "_audio");
    auto addSource = [&holder](std::shared_ptr<Engine::AudioClip> aClip) -> Engine::AudioSource& {
        auto& source = holder.AddComponent<Engine::AudioSource>();
        source.PlayOnAwake = false;
        source.SpatialBlend = 1.0f;
        source.Clip = std::move(aClip);
        source.MinDistance = 0.5f;
        return source;
    };
    if (aAppearClip) {
        AppearSound = &addSource(std::move(aAppearClip));
        // The delay is stored together with a clip; an AppearSound set by a scene file keeps the
        // delay of 0.
        _appearSoundDelay = aAppearDelay;
    }
    if (aSelectClip) {
        SelectedSound = &addSource(std::move(aSelectClip));
    }
    holder.GetTransform().LocalPosition = aPosition;
}

void Hotspot::DestroyArrowPointer() {
    if (::ArrowPointer* arrow = ArrowPointer.Get()) {
        arrow->Kill();
    }
}

void Hotspot::BindFields(Engine::FieldBinder& aFields) {
    Engine::RegisterEnum<HotspotType>({{"TEXTURE", HotspotType::TEXTURE},
                                       {"SPHERICAL_AREA", HotspotType::SPHERICAL_AREA},
                                       {"SPATIAL", HotspotType::SPATIAL}});
    // The key `_belongsToInteractable` differs from the name of the member it fills, Owner, so
    // search for both when changing either.
    aFields.Inherits<Engine::Behaviour>()
        .Field("_belongsToInteractable", &Hotspot::Owner)
        .Field("Type", &Hotspot::Type)
        .Field("ArrowPointer", &Hotspot::ArrowPointer)
        .Field("LookConfirmDuration", &Hotspot::LookConfirmDuration)
        .Field("AppearSound", &Hotspot::AppearSound)
        .Field("SelectedSound", &Hotspot::SelectedSound);
}

} // namespace Korvel::VRVideo::View::Interaction
