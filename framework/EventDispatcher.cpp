/*
 * Delivers named events to the listeners kept in one indexed list per event, at once or through a
 * timer. Adding appends to the list and removing only silences an entry. Compact drops the
 * silenced entries when no delivery of that event is running, so indices hold while a delivery
 * walks the list. The bus is created on first use, and the process reset drops it together with
 * the observer.
 */
#include "framework/EventDispatcher.h"

#include "engine/core/ProcessState.h"
#include "engine/core/Timers.h"

#include <algorithm>
#include <cstdint>

namespace Korvel::Events {

namespace {
std::unique_ptr<EventDispatcher> gInstance;
EventDispatcher::DeliveryObserver gObserver;

const bool kReset = Engine::ProcessState::OnReset([] {
    EventDispatcher::Destroy();
    gObserver = nullptr;
});
} // namespace

EventDispatcher& EventDispatcher::Ins() {
    if (!gInstance) {
        gInstance = std::make_unique<EventDispatcher>();
    }
    return *gInstance;
}

void EventDispatcher::Destroy() {
    gInstance.reset();
}

void EventDispatcher::Listeners::Compact() {
    // Erasing moves the entries that stay: their delegates learn their new index.
    std::vector<std::size_t> newIndex(entries.size());
    // With three entries and the second silenced, newIndex becomes 0, 1, 1: the first stays and
    // the third moves from 2 to 1. The silenced entry's value is never read, because its delegate
    // has already left registered.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        newIndex[i] = kept;
        if (!entries[i].IsSilenced()) {
            entries[kept++] = entries[i];
        }
    }
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(kept), entries.end());
    for (auto& [handler, index] : registered) {
        index = newIndex[index];
    }
    removedCount = 0;
}

void EventDispatcher::AddEventListener(const std::string& aEventType,
                                       const GameEventDelegate& aGameEventHandler) {
    Listeners& listeners = _gameEventDictionary[aEventType];
    if (listeners.registered.contains(aGameEventHandler)) {
        return;
    }
    listeners.registered.emplace(aGameEventHandler, listeners.entries.size());
    if (listeners.entries.size() == listeners.entries.capacity()) {
        ++listeners.moves; // the push below reallocates
    }
    listeners.entries.push_back(aGameEventHandler.GetCall());
}

void EventDispatcher::RemoveEventListener(const std::string& aEventType,
                                          const GameEventDelegate& aGameEventHandler) {
    auto found = _gameEventDictionary.find(aEventType);
    if (found == _gameEventDictionary.end()) {
        return;
    }
    Listeners& listeners = found->second;
    auto entry = listeners.registered.find(aGameEventHandler);
    if (entry == listeners.registered.end()) {
        return;
    }
    // Erasing here would shift the later entries under a running delivery and make their stored
    // indices wrong. The silenced entry is not revived: adding the same delegate again appends it
    // at the end of the order.
    listeners.entries[entry->second].Silence();
    listeners.registered.erase(entry);
    ++listeners.removedCount;
    // Amortised: a removal costs O(1) however many listeners the event has.
    if (listeners.deliveries == 0 && listeners.removedCount * 2 > listeners.entries.size()) {
        listeners.Compact();
    }
}

void EventDispatcher::DispatchEvent(const std::string& aEventType, const std::any& aData) {
    // The observer runs before the lookup, so it also sees events that have no listeners.
    if (gObserver) {
        gObserver(aEventType, aData);
    }
    auto found = _gameEventDictionary.find(aEventType);
    if (found == _gameEventDictionary.end()) {
        return;
    }
    // References to unordered_map elements survive a rehash, so a listener may add other event
    // types during the walk.
    Listeners& listeners = found->second;
    // Listeners added from here on are appended past the count and wait for the next delivery.
    const std::size_t count = listeners.entries.size();
    if (count == 0) {
        return;
    }
    // The destructor also runs when a listener throws, so the delivery count always falls back.
    // For a nested delivery of the same event only the outermost scope compacts, and there a
    // single removed entry is enough.
    struct DeliveryScope {
        Listeners& listeners;
        explicit DeliveryScope(Listeners& aListeners) : listeners(aListeners) {
            ++listeners.deliveries;
        }
        ~DeliveryScope() {
            if (--listeners.deliveries == 0 && listeners.removedCount > 0) {
                listeners.Compact();
            }
        }
    } scope(listeners);
    // The calls are read through a pointer kept in a register, taken again only when a
    // listener added during the delivery moved the list.
    const GameEventDelegate::Call* calls = listeners.entries.data();
    std::uint64_t moves = listeners.moves;
    for (std::size_t i = 0; i < count; ++i) {
        calls[i](aEventType, aData);
        if (listeners.moves != moves) {
            moves = listeners.moves;
            calls = listeners.entries.data();
        }
    }
}

void EventDispatcher::DispatchDelayedEvent(const std::string& aEventType, const std::any& aData,
                                           float aDelay) {
    std::weak_ptr<bool> bus = _alive;
    // The name and payload are captured by copy, because the caller's references may be gone when
    // the timer fires. For a payload that is a pointer only the pointer is copied, so the record
    // must outlive the delay.
    Engine::Timers::After(aDelay, [this, bus, aEventType, aData] {
        // A bus destroyed meanwhile has no listeners left to deliver to.
        if (!bus.expired()) {
            DispatchEvent(aEventType, aData);
        }
    });
}

void EventDispatcher::SetDeliveryObserver(DeliveryObserver aObserver) {
    // The observer is kept outside the bus object, so it survives Destroy and serves the next bus
    // too. An empty function turns it off.
    gObserver = std::move(aObserver);
}

std::size_t EventDispatcher::ListenerCount(const std::string& aEventType) const {
    auto found = _gameEventDictionary.find(aEventType);
    // Counting registered rather than entries leaves out the silenced listeners still waiting for
    // Compact.
    return found == _gameEventDictionary.end() ? 0 : found->second.registered.size();
}

std::size_t EventDispatcher::ListenerCount() const {
    std::size_t count = 0;
    for (const auto& [type, listeners] : _gameEventDictionary) {
        count += listeners.registered.size();
    }
    return count;
}

} // namespace Korvel::Events
