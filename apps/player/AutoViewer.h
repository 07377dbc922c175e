#pragma once

#include "apps/player/Viewer.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "interaction/GazeButton.h"
#include "interaction/GazeButtonText.h"

#include <vector>

// Looks like a person who wants the story to go on: turns towards the nearest gaze button that
// the story has unlocked (active, on the interactive layer) and keeps looking until it is
// selected, then moves on. Sell mode needs nothing special: every sellable object is unlocked.
class AutoViewer : public Viewer {
public:
    void Update(double aPlayerTime, float aSeconds) override;

private:
    // Every gaze button of the scene; found again after a load and once a second, since
    // walking the whole scene every frame would dominate the headless run.
    void RefreshButtons(double aPlayerTime);
    // Keeps aButton as the choice when it is selectable and nearer than aNearest (degrees).
    template <class Button>
    void Consider(const Engine::Ref<Button>& aButton, const Engine::Transform& aCamera,
                  const Engine::Component*& aChosen, float& aNearest) const;

    Engine::Ref<Engine::Component> _target;
    std::vector<Engine::Ref<Korvel::VRVideo::View::Interaction::GazeButton>> _buttons;
    std::vector<Engine::Ref<Korvel::VRVideo::View::Interaction::GazeButtonText>> _textButtons;
    const Engine::Scene* _scannedScene = nullptr;
    double _scannedAt = -1.0;
};
