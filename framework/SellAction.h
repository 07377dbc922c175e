#pragma once

#include "engine/core/FieldBinder.h"

#include <string>

// One sellable object of the living room: the director's ItemsToSell holds them, sell mode
// unlocks and sells them, and the sold object's sprite reads how fast to vanish.
struct SellAction {
    static void
    BindFields(Engine::FieldBinderFor<SellAction>& aFields); // the fields scene files may set
    std::string ItemToSell;                                  // id of the object's gaze button
    float UnlockDelay = 0.0f;       // seconds from the start of sell mode to the unlock
    float DisappearDuration = 5.0f; // seconds the sold sprite takes to vanish
};
