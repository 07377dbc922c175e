#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace Korvel::VRVideo::View::Interaction {

class Hotspot;

// A list of callbacks taking the hotspot that raised the event. Callbacks are told apart by the
// id AddListener returns.
class HotSpotEvent {
public:
    using Callback = std::function<void(Hotspot&)>;

    std::size_t AddListener(Callback aCallback);
    void RemoveListener(std::size_t aId);
    void RemoveAllListeners();
    // Calls every callback registered when the call began, in registration order.
    void Invoke(Hotspot& aSender) const;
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
