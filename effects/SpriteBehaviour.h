#pragma once

// SEED: the scene effects' owner completes this class; the names below are what the gaze
// button, the phone and the TV rely on.

#include "engine/Component.h"
#include "engine/Texture.h"

#include <memory>
#include <string>
#include <vector>

enum class HueCycleMode { NONE = 0, CYCLE_ON_GAZE = 1, CYCLE_CONTINUOUS = 2 };

class SpriteBehaviour : public Engine::Behaviour {
public:
    bool PaintEnabled = true;
    ::HueCycleMode HueCycleMode = ::HueCycleMode::NONE; // field named after its type
    float HueCycleGoalSpeed = 1.0f;
    float HueCycleGoalRange = 1.0f;
    std::shared_ptr<Engine::Texture> PaintLayer;

    void ShowAnimated();
    void HideImmediate();
    void ShowPaint(bool aAnimated);
    void HidePaint(bool aAnimated);
    void SetHueCycleRange(float aRange, float aDuration);
    void SetHueCycleSpeed(float aSpeed, float aDuration);
    void StartHueCycle();
    void StopHueCycle();
};
