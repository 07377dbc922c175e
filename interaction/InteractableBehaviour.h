#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Revision.h"
#include "engine/core/Tween.h"
#include "interaction/IViewInteractable.h"

#include <functional>

namespace Korvel::VRVideo::View::Interaction {

// What gaze buttons, text gaze buttons and hotspots share: the confirmation event, the owner,
// the reticle flag, the standing selection and the dwell that drives the selection progress.
class InteractableBehaviour : public Engine::Behaviour, public IViewInteractable {
public:
    // The scene value behind BelongsToInteractable ("_belongsToInteractable" in scene files).
    Engine::Ref<Engine::Component> Owner;

    InteractableEvent& LookConfirmedEvent() override { return _lookConfirmedEvent; }
    void SetLookConfirmedEvent(InteractableEvent aEvent) override {
        _lookConfirmedEvent = std::move(aEvent);
    }
    IViewInteractable* BelongsToInteractable() const override;
    void SetBelongsToInteractable(IViewInteractable* aOwner) override;
    // Final: the flags and the progress are the interactable's own, the same for every class.
    bool AllowsRecticle() const final { return _allowsRecticle; }
    void SetAllowsRecticle(bool aAllows) override { _allowsRecticle = aAllows; }
    bool IsSelected() const final { return _selected; }
    float SelectionProgress() const final { return _selectionProgress; }

protected:
    explicit InteractableBehaviour(bool aAllowsRecticle) : _allowsRecticle(aAllowsRecticle) {}

    // Stops a running dwell and starts a new one: the progress from 0 to 1 over aSeconds with
    // sine-in easing, aOnUpdate on every tick, aOnComplete at the end. Bound to this component.
    void StartDwell(float aSeconds, std::function<void()> aOnUpdate,
                    std::function<void()> aOnComplete);
    // Stops the running dwell, if any, without completing it; the progress keeps its value.
    void KillSelectionTween();
    // What watchers of many interactables read changed (a button's state, the selection): the
    // revision of the scenes moves on.
    static void NoteWatchedChange() { Engine::Revision::Advance(); }
    void SetSelected(bool aSelected) {
        _selected = aSelected;
        NoteWatchedChange();
    }

    InteractableEvent _lookConfirmedEvent;
    bool _allowsRecticle;
    float _selectionProgress = 0.0f;
    bool _selected = false;
    Engine::TweenHandle _selectionProgressTween;
};

} // namespace Korvel::VRVideo::View::Interaction
