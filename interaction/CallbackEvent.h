#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace Korvel::VRVideo::View::Interaction {

// A list of callbacks taking the object that raised the event. Callbacks are told apart by the
// id AddListener returns.
template <class Sender> class CallbackEvent {
public:
    using Callback = std::function<void(Sender&)>;

    std::size_t AddListener(Callback aCallback) {
        _callbacks.push_back({_nextId, std::move(aCallback)});
        return _nextId++;
    }
    void RemoveListener(std::size_t aId) {
        std::erase_if(_callbacks, [aId](const Entry& aEntry) { return aEntry.Id == aId; });
    }
    void RemoveAllListeners() { _callbacks.clear(); }
    // Calls every callback registered when the call began, in registration order.
    void Invoke(Sender& aSender) const {
        const auto callbacks = _callbacks;
        for (const auto& entry : callbacks) {
            entry.Call(aSender);
        }
    }
    std::size_t ListenerCount() const { return _callbacks.size(); }

private:
    struct Entry {
        std::size_t Id;
        Callback Call;
    };
    std::vector<Entry> _callbacks;
    std::size_t _nextId = 1;
};

} // namespace Korvel::VRVideo::View::Interaction
