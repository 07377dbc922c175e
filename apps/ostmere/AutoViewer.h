#pragma once

#include "apps/ostmere/Viewer.h"
#include "engine/Component.h"
#include "engine/Ref.h"

// Looks like a person who wants the story to go on: turns towards the nearest gaze button that
// the story has unlocked (active, on the interactive layer) and keeps looking until it is
// selected, then moves on. Sell mode needs nothing special: every sellable object is unlocked.
class AutoViewer : public Viewer {
public:
    void Update(double aPlayerTime, float aSeconds) override;

private:
    Engine::Ref<Engine::Component> _target;
};
