#pragma once

#include "engine/core/Coroutine.h"

#include <exception>

namespace Engine {

class Component;

// A routine: a C++20 coroutine owned by a component. Write it as a member function returning
// Routine and start it with `Routines::Start(*this, MyRoutine())`: its first pass runs at once,
// inside Start, up to its first `co_await Routines::Wait(seconds)`; it resumes at the first
// routine update (once per frame, after the timers) at which the scaled clock has passed the
// wait (a wait of 0: the next frame). It ends when it returns or when its owner is destroyed.
// What it throws is logged at error level and ends it.
class Routine {
public:
    struct promise_type {
        double ResumeAt = 0.0;
        long SuspendedInFrame = 0;
        const Component* Owner = nullptr;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    explicit Routine(std::coroutine_handle<promise_type> aHandle) : _handle(aHandle) {}
    Routine(Routine&& aOther) noexcept : _handle(aOther._handle) { aOther._handle = {}; }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_handle) {
            _handle.destroy();
        }
    }

    std::coroutine_handle<promise_type> Release() {
        auto handle = _handle;
        _handle = {};
        return handle;
    }

private:
    std::coroutine_handle<promise_type> _handle;
};

// Handle of a started routine; Stop ends it where it waits.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(unsigned long aId) : _id(aId) {}
    void Stop();
    bool IsRunning() const;

private:
    unsigned long _id = 0;
};

// Starts, resumes and ends the routines of components; the frame loop runs the update.
class Routines {
public:
    struct WaitAwaiter {
        float Seconds;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<Routine::promise_type> aHandle) const;
        void await_resume() const noexcept {}
    };

    static RoutineHandle Start(const Component& aOwner, Routine aRoutine);
    static WaitAwaiter Wait(float aSeconds) { return {aSeconds}; }
    // Ends every routine of aOwner; the scene calls it when the owner is destroyed.
    static void StopAll(const Component& aOwner);
    // Frame loop only.
    static void Update();
};

} // namespace Engine
