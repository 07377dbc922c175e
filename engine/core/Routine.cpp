#include "engine/core/Routine.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace Engine {

namespace {
struct Running {
    unsigned long id;
    std::coroutine_handle<Routine::promise_type> handle; // null once finished
};

// In start order, so in id order: a lookup by id is a binary search. Finished routines leave
// a null handle until the end of the next update, so that an update can walk by index.
std::vector<Running> gRoutines;
unsigned long gNextRoutineId = 1;
bool gHasFinished = false;
// No waiting routine resumes before this time; it may be earlier than every wait (a stopped
// routine's time stays until the next walk), never later. Most frames end the update with it.
double gEarliestResumeAt = std::numeric_limits<double>::infinity();

void DestroyAll() {
    auto routines = std::move(gRoutines);
    gRoutines.clear();
    gHasFinished = false;
    gEarliestResumeAt = std::numeric_limits<double>::infinity();
    for (auto& routine : routines) {
        if (routine.handle) {
            routine.handle.destroy();
        }
    }
}

const bool kReset = ProcessState::OnReset(DestroyAll);

// Resumes one routine; returns false when it has ended.
bool Resume(std::coroutine_handle<Routine::promise_type> aHandle) {
    aHandle.resume();
    return !aHandle.done();
}

Running* FindRunning(unsigned long aId) {
    auto it = std::lower_bound(gRoutines.begin(), gRoutines.end(), aId,
                               [](const Running& r, unsigned long id) { return r.id < id; });
    return it != gRoutines.end() && it->id == aId && it->handle ? &*it : nullptr;
}

void Finish(Running& aRunning) {
    auto handle = aRunning.handle;
    aRunning.handle = {};
    gHasFinished = true;
    handle.destroy();
}

void Finish(unsigned long aId) {
    if (Running* running = FindRunning(aId)) {
        Finish(*running);
    }
}

// The walk of a frame with a routine due; a frame with none does only the check before it.
[[gnu::noinline]] void ResumeDue(double aNow) {
    const long frame = Time::FrameCount();
    // Routines started during this update wait for the next one; they are appended, so
    // walking the routines there were at the start is enough. A resumed routine may start or
    // stop others: finished ones keep their place until the walk is over. The earliest time
    // is gathered anew: from the routines that go on waiting, and from every wait begun
    // meanwhile.
    gEarliestResumeAt = std::numeric_limits<double>::infinity();
    const std::size_t count = gRoutines.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto handle = gRoutines[i].handle;
        if (!handle) {
            continue;
        }
        const auto& promise = handle.promise();
        if (!(promise.ResumeAt <= aNow && promise.SuspendedInFrame < frame)) {
            gEarliestResumeAt = std::min(gEarliestResumeAt, promise.ResumeAt);
        } else if (!Resume(handle)) {
            Finish(gRoutines[i]);
        }
    }
    if (gHasFinished) {
        std::erase_if(gRoutines, [](const Running& r) { return !r.handle; });
        gHasFinished = false;
    }
}
} // namespace

void Routine::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& error) {
        Log::Error(std::string("routine failed: ") + error.what(), Owner);
    }
}

void Routines::WaitAwaiter::await_suspend(
    std::coroutine_handle<Routine::promise_type> aHandle) const {
    aHandle.promise().ResumeAt = Time::Now() + Seconds;
    aHandle.promise().SuspendedInFrame = Time::FrameCount();
    gEarliestResumeAt = std::min(gEarliestResumeAt, aHandle.promise().ResumeAt);
}

RoutineHandle Routines::Start(const Component& aOwner, Routine aRoutine) {
    auto handle = aRoutine.Release();
    handle.promise().Owner = &aOwner;
    unsigned long id = gNextRoutineId++;
    gRoutines.push_back({id, handle});
    if (!Resume(handle)) {
        Finish(id);
        return {};
    }
    return RoutineHandle(id);
}

void RoutineHandle::Stop() {
    Finish(_id);
}

bool RoutineHandle::IsRunning() const {
    return FindRunning(_id) != nullptr;
}

void Routines::StopAll(const Component& aOwner) {
    for (Running& routine : gRoutines) {
        if (routine.handle && routine.handle.promise().Owner == &aOwner) {
            Finish(routine);
        }
    }
}

void Routines::Update() {
    const double now = Time::Now() + kTimeEpsilon;
    if (gEarliestResumeAt <= now || gHasFinished) {
        ResumeDue(now);
    }
}

} // namespace Engine
