/*
 * Runs coroutines cooperatively on the main update: Start resumes a routine at once, and Update
 * resumes it again when its wait has passed. Running routines sit in one list under increasing
 * ids, and Finish takes an entry out and destroys its coroutine frame. Handles carry just the id,
 * so one whose routine has ended finds nothing.
 */
#include "engine/Routine.h"

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "engine/Time.h"

#include <algorithm>
#include <vector>

namespace Engine {

namespace {
struct Running {
    unsigned long id;
    std::coroutine_handle<Routine::promise_type> handle;
};

std::vector<Running> gRoutines;
unsigned long gNextRoutineId = 1;

void DestroyAll() {
    // The list is emptied before any frame is destroyed, because destructors of a routine's locals
    // may call Stop or StopAll, which search and erase in gRoutines.
    auto routines = std::move(gRoutines);
    gRoutines.clear();
    for (auto& routine : routines) {
        routine.handle.destroy();
    }
}

const bool kReset = ProcessState::OnReset(DestroyAll);

// Resumes one routine; returns false when it has ended.
bool Resume(std::coroutine_handle<Routine::promise_type> aHandle) {
    aHandle.resume();
    return !aHandle.done();
}

void Finish(unsigned long aId) {
    auto it = std::find_if(gRoutines.begin(), gRoutines.end(),
                           [aId](const Running& r) { return r.id == aId; });
    if (it != gRoutines.end()) {
        auto handle = it->handle;
        // The entry goes first for the same reason: destroy() can run code that changes the list
        // and invalidates the iterator.
        gRoutines.erase(it);
        handle.destroy();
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
    // Update asks for a later frame as well as a reached time, so a wait of 0 seconds still gives
    // up the rest of this frame.
    aHandle.promise().SuspendedInFrame = Time::FrameCount();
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
    return std::any_of(gRoutines.begin(), gRoutines.end(),
                       [this](const Running& r) { return r.id == _id; });
}

void Routines::StopAll(const Component& aOwner) {
    // Ids are gathered first, since Finish erases from the list this loop walks.
    std::vector<unsigned long> owned;
    for (const Running& routine : gRoutines) {
        if (routine.handle.promise().Owner == &aOwner) {
            owned.push_back(routine.id);
        }
    }
    for (unsigned long id : owned) {
        Finish(id);
    }
}

void Routines::Update() {
    const double now = Time::Now() + kTimeEpsilon;
    // Routines started during this update wait for the next one.
    const unsigned long startedBefore = gNextRoutineId;
    // Ids rather than iterators: a resumed routine may start or stop others, so each one is looked
    // up again just before its turn.
    std::vector<unsigned long> due;
    for (const Running& routine : gRoutines) {
        const auto& promise = routine.handle.promise();
        if (routine.id < startedBefore && promise.ResumeAt <= now &&
            promise.SuspendedInFrame < Time::FrameCount()) {
            due.push_back(routine.id);
        }
    }
    for (unsigned long id : due) {
        auto it = std::find_if(gRoutines.begin(), gRoutines.end(),
                               [id](const Running& r) { return r.id == id; });
        if (it != gRoutines.end() && !Resume(it->handle)) {
            Finish(id);
        }
    }
}

} // namespace Engine
