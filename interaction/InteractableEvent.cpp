/*
 * Keeps listeners under increasing ids and calls them in the order they were added.
 */
#include "interaction/InteractableEvent.h"

#include <algorithm>

namespace Korvel::VRVideo::View::Interaction {

std::size_t InteractableEvent::AddListener(Callback aCallback) {
    _callbacks.push_back({_nextId, std::move(aCallback)});
    return _nextId++;
}

void InteractableEvent::RemoveListener(std::size_t aId) {
    std::erase_if(_callbacks, [aId](const Entry& e) { return e.Id == aId; });
}

void InteractableEvent::RemoveAllListeners() {
    _callbacks.clear();
}

void InteractableEvent::Invoke(IViewInteractable& aSender) const {
    // Iterates over a copy, since a listener may remove itself while running; one removed
    // mid-raise is still called this time.
    const auto callbacks = _callbacks;
    for (const auto& entry : callbacks) {
        entry.Call(aSender);
    }
}

} // namespace Korvel::VRVideo::View::Interaction
