#pragma once

#include "apps/player/Viewer.h"
#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "interaction/GazeButton.h"
#include "interaction/GazeButtonText.h"

#include <cstdint>
#include <vector>

// Looks like a person who wants the story to go on: turns towards the nearest gaze button that
// the story has unlocked (active, on the interactive layer) and keeps looking until it is
// selected, then moves on. Sell mode needs nothing special: every sellable object is unlocked.
class AutoViewer : public Viewer {
public:
    void Update(double aPlayerTime, float aSeconds) override;

private:
    // A gaze button with the collider it is aimed at, if it has one.
    struct Candidate {
        Engine::Ref<Engine::Component> Button;
        Engine::Ref<Engine::Collider> Aim;
    };

    // Every gaze button of the scene, found again only when components join the scene (a load
    // above all): walking the whole scene every frame would dominate the headless run.
    void RefreshButtons();
    template <class Button> void Collect(const Engine::Scene& aScene);
    // Keeps aButton as the choice when it is selectable and nearer than aNearest (degrees).
    template <class Button>
    void Consider(const Button& aButton, const Candidate& aCandidate,
                  const Engine::Transform& aCamera, const Candidate*& aChosen,
                  float& aNearest) const;

    Engine::Ref<Engine::Component> _target;
    std::vector<Candidate> _buttons;
    std::vector<Candidate> _textButtons;
    std::uint64_t _scannedVersion = 0;
};
