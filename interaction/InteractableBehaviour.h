#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Tween.h"
#include "interaction/IViewInteractable.h"

#include <cstdint>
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
    // Final, so that a caller holding a derived type reads the flag without a virtual call:
    // the gaze and the simulated viewer ask every frame.
    bool AllowsRecticle() const final { return _allowsRecticle; }
    void SetAllowsRecticle(bool aAllows) override { _allowsRecticle = aAllows; }
    bool IsSelected() const final { return _selected; }
    float SelectionProgress() const final { return _selectionProgress; }
    // Changes whenever a button of any class stores a state, so that a watcher of many buttons
    // knows when to look at them again.
    static std::uint64_t StatesVersion() { return gStatesVersion; }

protected:
    explicit InteractableBehaviour(bool aAllowsRecticle) : _allowsRecticle(aAllowsRecticle) {}

    // Stops a running dwell and starts a new one: the progress from 0 to 1 over aSeconds with
    // sine-in easing, aOnUpdate on every tick, aOnComplete at the end. Bound to this component.
    void StartDwell(float aSeconds, std::function<void()> aOnUpdate,
                    std::function<void()> aOnComplete);
    // Stops the running dwell, if any, without completing it; the progress keeps its value.
    void KillSelectionTween();
    static void NoteStateStored() { ++gStatesVersion; }

    InteractableEvent _lookConfirmedEvent;
    bool _allowsRecticle;
    float _selectionProgress = 0.0f;
    bool _selected = false;
    Engine::TweenHandle _selectionProgressTween;

private:
    static inline std::uint64_t gStatesVersion = 0;
};

} // namespace Korvel::VRVideo::View::Interaction
