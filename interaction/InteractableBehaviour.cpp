/*
 * Stores the owner link as a component reference and runs the dwell as a tween on
 * _selectionProgress.
 */
#include "interaction/InteractableBehaviour.h"

namespace Korvel::VRVideo::View::Interaction {

IViewInteractable* InteractableBehaviour::BelongsToInteractable() const {
    // Yields nullptr both for an unset owner and for a component that is not an interactable.
    return dynamic_cast<IViewInteractable*>(Owner.Get());
}

void InteractableBehaviour::SetBelongsToInteractable(IViewInteractable* aOwner) {
    Owner = dynamic_cast<Engine::Component*>(aOwner);
}

void InteractableBehaviour::StartDwell(float aSeconds, std::function<void()> aOnUpdate,
                                       std::function<void()> aOnComplete) {
    // The old tween goes first, or it would keep writing the progress that is reset here for the
    // new run.
    KillSelectionTween();
    _selectionProgress = 0.0f;
    _selectionProgressTween = Engine::Tweens::To(_selectionProgress, 1.0f, aSeconds)
                                  .SetEase(Engine::Ease::SINE_IN)
                                  .SetTarget(*this)
                                  .OnUpdate(std::move(aOnUpdate))
                                  .OnComplete(std::move(aOnComplete));
}

void InteractableBehaviour::KillSelectionTween() {
    _selectionProgressTween.Kill();
    _selectionProgressTween = {};
}

} // namespace Korvel::VRVideo::View::Interaction
