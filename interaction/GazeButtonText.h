#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Tween.h"
#include "interaction/ButtonStatesEnum.h"
#include "interaction/IViewInteractable.h"

#include <glm/glm.hpp>

#include <string>

namespace Engine {
class AudioSource;
class Text;
} // namespace Engine

namespace Korvel::VRVideo::View::Interaction {

// A gaze button shown as a text label. Unlike GazeButton it has no lock flags, sprites or
// paint, ignores `unlock`, plays its sound on every gaze arrival and, once confirmed, stays on
// layer 9: it fires once unless something calls EnableInteraction.
class GazeButtonText : public Engine::Behaviour, public IViewInteractable {
public:
    float LookConfirmDuration = 2.0f; // seconds of dwell
    std::string Id;
    glm::vec4 LockedColor{0.0f};
    glm::vec4 UnlockedColor{0.0f};
    glm::vec4 SelectedColor{0.0f};

    static inline int InteractiveLayer = 8;
    static inline int NonInteractiveLayer = 9;

    InteractableEvent& LookConfirmedEvent() override { return _lookConfirmedEvent; }
    void SetLookConfirmedEvent(InteractableEvent aEvent) override {
        _lookConfirmedEvent = std::move(aEvent);
    }
    IViewInteractable* BelongsToInteractable() const override;
    void SetBelongsToInteractable(IViewInteractable* aOwner) override;
    bool AllowsRecticle() const override { return _allowsRecticle; }
    void SetAllowsRecticle(bool aAllows) override { _allowsRecticle = aAllows; }
    bool IsSelected() const override { return _selected; }
    float SelectionProgress() const override { return _selectionProgress; }

    void StartTakingInterest() override;
    void InterestLost() override;

    ButtonStatesEnum State() const { return _state; }
    void SetState(ButtonStatesEnum aState); // stores it and updates the look; no layer change
    void EnableInteraction();
    void DisableInteraction();

    void Awake() override;
    void OnDestroy() override;

protected:
    virtual void OnAwake() {}
    virtual void OnOnDestroy() {}
    virtual void UpdateVisual();
    void Init();

private:
    void InterestConfirmed();
    void KillSelectionTween();

    InteractableEvent _lookConfirmedEvent;
    Engine::Ref<Engine::Component> _belongsToInteractable;
    bool _allowsRecticle = true;
    float _selectionProgress = 0.0f;
    ButtonStatesEnum _state = ButtonStatesEnum::UNLOCKED;
    Engine::TweenHandle _selectionProgressTween;
    Engine::Ref<Engine::Text> _text;
    Engine::Ref<Engine::AudioSource> _audio;
    bool _selected = false;
};

} // namespace Korvel::VRVideo::View::Interaction
