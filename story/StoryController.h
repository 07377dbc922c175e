#pragma once

// SEED: the story director's owner replaces this file; other subsystems rely only on Ins() and
// Transitions.

#include "engine/Component.h"
#include "engine/Ref.h"

class StoryController : public Engine::Behaviour {
public:
    bool Transitions = true; // animated transitions; read by the sprites and the motion controller

    static StoryController* Ins();
    static StoryController* GetSingleton() { return Ins(); }

    void Awake() override;
};
