#pragma once

#include "engine/core/Component.h"

// Base of components that follow the story clock: hands its speed factor down to the
// listeners on its object and below it before its first frame.
class ClockListener : public Engine::Behaviour {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    bool ApplyTimeFactorToChildren = false;               // kept for scenes; nothing reads it
    float TimeFactor = 1.0f; // speed factor handed to the listeners below

    // Calls OnClockListenerAwake.
    void Awake() override;
    // Sets TimeFactor of every active ClockListener here and below (itself included) to its
    // own, then calls OnClockListenerStart.
    void Start() override;

    virtual void OnClockListenerStart() {}
    virtual void OnClockListenerAwake() {}
};
