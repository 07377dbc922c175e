#pragma once

#include "framework/GameEventDelegate.h"

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Korvel::Events {

// The process-wide event bus. Delivers an event at once to every listener of its name in
// registration order, or after a delay through the timer facility.
//
// Changes during a delivery: the delivery calls the listeners registered when it began, in
// order; a listener removed meanwhile is skipped, one added meanwhile is first called by the
// next delivery. A listener that throws ends the delivery and the error reaches the caller.
class EventDispatcher {
public:
    static EventDispatcher& Ins();
    static EventDispatcher& GetSingleton() { return Ins(); }
    // Drops every listener and forgets the bus; the next Ins() makes a new, empty one.
    static void Destroy();

    // Registers the listener once; an equal listener already registered is kept as it is.
    void AddEventListener(const std::string& aEventType,
                          const GameEventDelegate& aGameEventHandler);
    void RemoveEventListener(const std::string& aEventType,
                             const GameEventDelegate& aGameEventHandler);
    void DispatchEvent(const std::string& aEventType, const std::any& aData = {});
    // Delivers after aDelay seconds on the scaled clock (0 or less: the next timer update),
    // never inside this call. Only the timer facility's cancel-all withdraws it.
    void DispatchDelayedEvent(const std::string& aEventType, const std::any& aData, float aDelay);

    // Called once per delivery, immediate or delayed, before the listeners; for the trace.
    using DeliveryObserver = std::function<void(const std::string&, const std::any&)>;
    static void SetDeliveryObserver(DeliveryObserver aObserver);

    std::size_t ListenerCount(const std::string& aEventType) const;
    // Of every event type: a listener left behind by a destroyed component shows as growth.
    std::size_t ListenerCount() const;

private:
    struct DelegateHash {
        std::size_t operator()(const GameEventDelegate& aHandler) const { return aHandler.Hash(); }
    };
    // The listeners of one event in registration order. A delivery walks by index up to the
    // count it began with, so it needs no copy; a delegate reads nothing of its entry once its
    // call has begun, so listeners added meanwhile may move the entries. A removed entry is
    // silenced, keeps its index while deliveries run, and leaves once enough have gathered.
    struct Listeners {
        std::vector<GameEventDelegate::Call> entries;
        // The unremoved ones, with their index in entries.
        std::unordered_map<GameEventDelegate, std::size_t, DelegateHash> registered;
        std::size_t removedCount = 0;
        int deliveries = 0;      // running deliveries of this event, nested ones included
        std::uint64_t moves = 0; // reallocations of entries, so a delivery knows its pointer
        void Compact();
    };

    std::unordered_map<std::string, Listeners> _gameEventDictionary;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace Korvel::Events
