/*
 * Records each event and handler pair as it goes onto the process-wide bus, so that one call can
 * take the same pairs off again.
 */
#include "framework/BusListeners.h"

#include "framework/EventDispatcher.h"

namespace Korvel::Events {

void BusListeners::Add(std::initializer_list<const std::string*> aEvents,
                       const GameEventDelegate& aHandler) {
    EventDispatcher& bus = EventDispatcher::Ins();
    // Growing the list first leaves no allocation that could fail between a registration and its
    // record.
    _added.reserve(_added.size() + aEvents.size());
    for (const std::string* event : aEvents) {
        bus.AddEventListener(*event, aHandler);
        _added.emplace_back(event, aHandler);
    }
}

void BusListeners::RemoveAll() {
    EventDispatcher& bus = EventDispatcher::Ins();
    for (const auto& [event, handler] : _added) {
        bus.RemoveEventListener(*event, handler);
    }
    _added.clear();
}

} // namespace Korvel::Events
