#include "engine/core/Timers.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <vector>

namespace Engine {

namespace {
// A pending timer lives in a pooled slot; the due heap refers to it by slot and sequence, so
// that a cancel only empties the slot (O(1)) and the heap skips the stale entry later.
// Sequences grow with registration: the sequence order is the registration order.
struct Slot {
    std::uint64_t sequence = 0; // 0: free
    std::function<void()> onComplete;
};

struct DueEntry {
    double due;
    std::uint64_t sequence;
    std::uint32_t slot;
};

// The heap's top is the earliest due time, ties by registration.
bool LaterThan(const DueEntry& aA, const DueEntry& aB) {
    return aA.due != aB.due ? aA.due > aB.due : aA.sequence > aB.sequence;
}

std::vector<Slot> gSlots;
std::vector<std::uint32_t> gFreeSlots;
std::vector<DueEntry> gDue;    // a min-heap under LaterThan
std::vector<DueEntry> gFiring; // kept for its capacity
std::size_t gPendingCount = 0;
std::uint64_t gNextSequence = 1;

void Clear() {
    gSlots.clear();
    gFreeSlots.clear();
    gDue.clear();
    gFiring.clear();
    gPendingCount = 0;
}

const bool kReset = ProcessState::OnReset(Clear);

bool IsLive(std::uint32_t aSlot, std::uint64_t aSequence) {
    return aSlot < gSlots.size() && gSlots[aSlot].sequence == aSequence;
}

std::function<void()> Release(std::uint32_t aSlot) {
    Slot& slot = gSlots[aSlot];
    std::function<void()> onComplete = std::move(slot.onComplete);
    slot.onComplete = nullptr;
    slot.sequence = 0;
    gFreeSlots.push_back(aSlot);
    --gPendingCount;
    return onComplete;
}

// Only timers registered before this update may fire in it, all of them in registration order
// whatever their due times: takes every due one off the heap first, then fires. A frame with no
// timer due does only the check before it.
[[gnu::noinline]] void FireDue(double aNow) {
    gFiring.clear();
    while (!gDue.empty() && gDue.front().due <= aNow) {
        std::pop_heap(gDue.begin(), gDue.end(), LaterThan);
        if (IsLive(gDue.back().slot, gDue.back().sequence)) {
            gFiring.push_back(gDue.back());
        }
        gDue.pop_back();
    }
    std::sort(gFiring.begin(), gFiring.end(),
              [](const DueEntry& aA, const DueEntry& aB) { return aA.sequence < aB.sequence; });
    // A callback may cancel a later timer of the batch, or all of them.
    for (std::size_t i = 0; i < gFiring.size(); ++i) {
        const DueEntry entry = gFiring[i];
        if (!IsLive(entry.slot, entry.sequence)) {
            continue;
        }
        std::function<void()> onComplete = Release(entry.slot);
        try {
            onComplete();
        } catch (const std::exception& error) {
            Log::Error(std::string("timer callback failed: ") + error.what());
        }
    }
}

} // namespace

void TimerHandle::Cancel() {
    if (IsPending()) {
        Release(_slot);
    }
}

bool TimerHandle::IsPending() const {
    return _sequence != 0 && IsLive(_slot, _sequence);
}

TimerHandle Timers::After(float aDelay, std::function<void()> aOnComplete) {
    std::uint32_t slot;
    if (gFreeSlots.empty()) {
        slot = static_cast<std::uint32_t>(gSlots.size());
        gSlots.emplace_back();
    } else {
        slot = gFreeSlots.back();
        gFreeSlots.pop_back();
    }
    const std::uint64_t sequence = gNextSequence++;
    gSlots[slot].sequence = sequence;
    gSlots[slot].onComplete = std::move(aOnComplete);
    ++gPendingCount;
    gDue.push_back({Time::Now() + std::max(0.0f, aDelay), sequence, slot});
    std::push_heap(gDue.begin(), gDue.end(), LaterThan);
    return TimerHandle(slot, sequence);
}

void Timers::CancelAll() {
    for (std::uint32_t slot = 0; slot < gSlots.size(); ++slot) {
        if (gSlots[slot].sequence != 0) {
            Release(slot);
        }
    }
    gDue.clear();
}

std::size_t Timers::PendingCount() {
    return gPendingCount;
}

void Timers::Update() {
    const double now = Time::Now() + kTimeEpsilon;
    // Most frames have nothing due: the heap's top says so.
    if (!gDue.empty() && gDue.front().due <= now) {
        FireDue(now);
    }
}

} // namespace Engine
