#include "engine/core/Object.h"

#include <vector>

namespace Engine {

namespace {
std::uint64_t gNextInstanceId = 1;
std::size_t gLiveCount = 0;

// Never destroyed: objects held by other statics may outlive any static of this file.
std::vector<std::uint64_t>& SlotIds() {
    static auto* ids = new std::vector<std::uint64_t>;
    return *ids;
}

std::vector<std::uint32_t>& FreeSlots() {
    static auto* slots = new std::vector<std::uint32_t>;
    return *slots;
}

std::uint32_t TakeSlot() {
    std::vector<std::uint32_t>& free = FreeSlots();
    if (!free.empty()) {
        std::uint32_t slot = free.back();
        free.pop_back();
        return slot;
    }
    SlotIds().push_back(0);
    // Room for every slot to come free, so that a destructor never allocates.
    free.reserve(SlotIds().size());
    return static_cast<std::uint32_t>(SlotIds().size() - 1);
}
} // namespace

Object::Object() : _instanceId(gNextInstanceId++), _aliveSlot(TakeSlot()) {
    SlotIds()[_aliveSlot] = _instanceId;
    gSlotIds = SlotIds().data();
    ++gLiveCount;
}

Object::~Object() {
    SlotIds()[_aliveSlot] = 0;
    FreeSlots().push_back(_aliveSlot);
    --gLiveCount;
}

std::size_t Object::LiveCount() {
    return gLiveCount;
}

} // namespace Engine
