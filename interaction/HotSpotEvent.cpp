/*
 * Keeps a list of callbacks under increasing ids and calls them in the order they were added.
 */
#include "interaction/HotSpotEvent.h"

namespace Korvel::VRVideo::View::Interaction {

std::size_t HotSpotEvent::AddListener(Callback aCallback) {
    _callbacks.push_back({_nextId, std::move(aCallback)});
    return _nextId++;
}

void HotSpotEvent::RemoveListener(std::size_t aId) {
    std::erase_if(_callbacks, [aId](const Entry& e) { return e.Id == aId; });
}

void HotSpotEvent::RemoveAllListeners() {
    _callbacks.clear();
}

void HotSpotEvent::Invoke(Hotspot& aSender) const {
    // Iterating over a copy lets a callback add or remove listeners; such changes count from the
    // next Invoke.
    const auto callbacks = _callbacks;
    for (const auto& entry : callbacks) {
        entry.Call(aSender);
    }
}

} // namespace Korvel::VRVideo::View::Interaction
