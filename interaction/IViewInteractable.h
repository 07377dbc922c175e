#pragma once

#include "interaction/InteractableEvent.h"

namespace Korvel::VRVideo::View::Interaction {

// Anything the viewer selects by looking at it: gaze buttons, text gaze buttons, hotspots and
// the phone. The view interactor drives it through these operations only.
class IViewInteractable {
public:
    virtual ~IViewInteractable() = default;

    // Raised once when a dwell completes, with the interactable itself.
    virtual InteractableEvent& LookConfirmedEvent() = 0;
    virtual void SetLookConfirmedEvent(InteractableEvent aEvent) = 0;
    // The interactable this one is a part of, or nullptr.
    virtual IViewInteractable* BelongsToInteractable() const = 0;
    virtual void SetBelongsToInteractable(IViewInteractable* aOwner) = 0;
    // Whether the view interactor shows the progress bar for it.
    virtual bool AllowsRecticle() const = 0;
    virtual void SetAllowsRecticle(bool aAllows) = 0;
    // A confirmed selection is standing; the view interactor never focuses such an interactable.
    virtual bool IsSelected() const = 0;
    // Progress of the running dwell, [0..1].
    virtual float SelectionProgress() const = 0;
    virtual void StartTakingInterest() = 0;
    virtual void InterestLost() = 0;
};

} // namespace Korvel::VRVideo::View::Interaction
