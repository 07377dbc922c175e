#include "framework/EventDispatcher.h"

#include "engine/ProcessState.h"
#include "engine/Timers.h"

#include <algorithm>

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

void EventDispatcher::AddEventListener(const std::string& aEventType,
                                       const GameEventDelegate& aGameEventHandler) {
    EntryList& list = _gameEventDictionary[aEventType];
    bool registered = std::any_of(list.begin(), list.end(), [&](const auto& entry) {
        return entry->handler == aGameEventHandler;
    });
    if (!registered) {
        list.push_back(std::make_shared<Entry>(Entry{aGameEventHandler}));
    }
}

void EventDispatcher::RemoveEventListener(const std::string& aEventType,
                                          const GameEventDelegate& aGameEventHandler) {
    auto found = _gameEventDictionary.find(aEventType);
    if (found == _gameEventDictionary.end()) {
        return;
    }
    EntryList& list = found->second;
    auto entry = std::find_if(list.begin(), list.end(), [&](const auto& candidate) {
        return candidate->handler == aGameEventHandler;
    });
    if (entry != list.end()) {
        (*entry)->removed = true;
        list.erase(entry);
    }
}

void EventDispatcher::DispatchEvent(const std::string& aEventType, const std::any& aData) {
    if (gObserver) {
        gObserver(aEventType, aData);
    }
    auto found = _gameEventDictionary.find(aEventType);
    if (found == _gameEventDictionary.end() || found->second.empty()) {
        return;
    }
    // A snapshot, so that listeners may add and remove listeners while it runs.
    const EntryList snapshot = found->second;
    for (const auto& entry : snapshot) {
        if (!entry->removed) {
            entry->handler(aEventType, aData);
        }
    }
}

void EventDispatcher::DispatchDelayedEvent(const std::string& aEventType, const std::any& aData,
                                           float aDelay) {
    std::weak_ptr<bool> bus = _alive;
    Engine::Timers::After(aDelay, [this, bus, aEventType, aData] {
        // A bus destroyed meanwhile has no listeners left to deliver to.
        if (!bus.expired()) {
            DispatchEvent(aEventType, aData);
        }
    });
}

void EventDispatcher::SetDeliveryObserver(DeliveryObserver aObserver) {
    gObserver = std::move(aObserver);
}

std::size_t EventDispatcher::ListenerCount(const std::string& aEventType) const {
    auto found = _gameEventDictionary.find(aEventType);
    return found == _gameEventDictionary.end() ? 0 : found->second.size();
}

std::size_t EventDispatcher::ListenerCount() const {
    std::size_t count = 0;
    for (const auto& [type, entries] : _gameEventDictionary) {
        count += entries.size();
    }
    return count;
}

} // namespace Korvel::Events
