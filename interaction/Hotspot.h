#pragma once

#include "engine/media/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Timers.h"
#include "engine/core/Tween.h"
#include "interaction/HotSpotEvent.h"
#include "interaction/HotspotType.h"
#include "interaction/InteractableBehaviour.h"

#include <glm/glm.hpp>

#include <memory>

class ArrowPointer;

namespace Engine {
class AudioSource;
}

namespace Korvel::VRVideo::View::Interaction {

// A marked spot of the scene that is shown (with an optional sound and arrow), selected by a
// dwell of the gaze and hidden again, explicitly or when a temporary showing runs out. Unlike a
// gaze button it dispatches nothing on the bus: its selection is reported through
// LookConfirmedEvent and the hooks. Subclasses fill in the empty On* hooks.
class Hotspot : public InteractableBehaviour {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    HotspotType Type = HotspotType::TEXTURE;      // set by the hotspot controller when it makes one
    Engine::Ref<::ArrowPointer> ArrowPointer;     // optional, shown with the hotspot
    float LookConfirmDuration = 1.0f;             // seconds of dwell
    HotSpotEvent LifetimeDepletedEvent;           // a temporary showing ran out
    HotSpotEvent HideEvent;                       // Hide() ran
    Engine::Ref<Engine::AudioSource> AppearSound; // optional
    Engine::Ref<Engine::AudioSource> SelectedSound; // optional

    Hotspot() : InteractableBehaviour(false) {}

    // A confirmation stands until Hide().
    // Restarts the dwell: 0 to 1 over LookConfirmDuration, sine in.
    void StartTakingInterest() override;
    void InterestLost() override;

    // Selectable again (OnDeactivate), appear sound after its delay, arrow shown, OnShow.
    // A second showing replaces a pending appear sound.
    void Show();
    // Show, then HandleLifetimeDepleted after aDuration seconds unless confirmed or hidden
    // first; replaces a pending lifetime.
    void ShowTemporary(float aDuration);
    // HideEvent, clears IsSelected, OnHide; cancels a pending lifetime and appear sound.
    void Hide();
    void HandleLifetimeDepleted(); // LifetimeDepletedEvent, OnLifetimeDepleted, Hide
    void Activate() { OnActivate(); }
    void Deactivate() { OnDeactivate(); }
    glm::vec4 Tint() const { return _tint; }
    void SetTint(const glm::vec4& aTint);
    // Makes "<name>_audio", an unparented object at aPosition (world) with positional sources
    // for the clips that are given; the appear sound then plays aAppearDelay seconds after Show.
    void InitAudio(std::shared_ptr<Engine::AudioClip> aAppearClip, float aAppearDelay,
                   std::shared_ptr<Engine::AudioClip> aSelectClip, const glm::vec3& aPosition);
    void DestroyArrowPointer(); // ArrowPointer->Kill(); the field keeps its reference

    void Awake() override;
    void OnDestroy() override;

protected:
    void Init();
    virtual void OnSelectionProgressUpdate() {}
    // OnActivate, selected, sounds and lifetime settled, LookConfirmedEvent, OnInterestConfirmed.
    virtual void InterestConfirmed();

    virtual void OnTintChange() {}
    virtual void OnInit() {}
    virtual void OnOnDestroy() {}
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void OnStartTakingInterest() {}
    virtual void OnInterestLost() {}
    virtual void OnInterestConfirmed() {}
    virtual void OnLifetimeDepleted() {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}

private:
    glm::vec4 _tint{0.0f};
    Engine::TimerHandle _lifeTimer;
    float _appearSoundDelay = 0.0f;
    Engine::TimerHandle _appearSoundTimer;
};

} // namespace Korvel::VRVideo::View::Interaction
