#include "apps/player/AutoViewer.h"

#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/SceneManager.h"
#include "interaction/GazeButton.h"
#include "interaction/GazeButtonText.h"

#include <limits>
#include <type_traits>

using Korvel::VRVideo::ButtonStatesEnum;
using Korvel::VRVideo::View::Interaction::GazeButton;
using Korvel::VRVideo::View::Interaction::GazeButtonText;

namespace {

// Where to look at an interactable: the centre of its collider, else its object.
glm::vec3 AimPoint(const Engine::Component& aTarget, const Engine::Collider* aCollider) {
    if (aCollider) {
        return aCollider->GetTransform().TransformPoint(aCollider->Center);
    }
    return aTarget.GetTransform().Position();
}

template <class Button>
bool IsSelectable(const Button& aButton, const Engine::Component* aCurrent) {
    if (!aButton.IsActiveAndEnabled() ||
        aButton.GetGameObject().Layer != Button::InteractiveLayer || aButton.IsSelected()) {
        return false;
    }
    // The button being looked at is SELECTED while its dwell runs: keep looking at it.
    return aButton.State() == ButtonStatesEnum::UNLOCKED ||
           (&aButton == aCurrent && aButton.State() == ButtonStatesEnum::SELECTED);
}

} // namespace

template <class Button> void AutoViewer::Collect(const Engine::Scene& aScene) {
    auto& list = std::is_same_v<Button, GazeButton> ? _buttons : _textButtons;
    list.clear();
    for (Button* button : aScene.FindObjectsOfType<Button>(true)) {
        list.push_back({button, button->template GetComponent<Engine::Collider>()});
    }
}

void AutoViewer::RefreshButtons() {
    const Engine::Scene& scene = Engine::SceneManager::Current();
    if (scene.ComponentsVersion() == _scannedVersion) {
        return;
    }
    _scannedVersion = scene.ComponentsVersion();
    Collect<GazeButton>(scene);
    Collect<GazeButtonText>(scene);
}

template <class Button>
void AutoViewer::Consider(const Button& aButton, const Candidate& aCandidate,
                          const Engine::Transform& aCamera, const Candidate*& aChosen,
                          float& aNearest) const {
    if (!IsSelectable(aButton, _target.Get())) {
        return;
    }
    // Keep looking at the button whose dwell runs; otherwise turn to the nearest one.
    float distance = &aButton == _target.Get()
                         ? -1.0f
                         : glm::length(HeadControl::AnglesTowards(
                                           aCamera, AimPoint(aButton, aCandidate.Aim.Get())) -
                                       _head.Angles());
    if (distance < aNearest) {
        aNearest = distance;
        aChosen = &aCandidate;
    }
}

void AutoViewer::Update(double, float aSeconds) {
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) {
        return;
    }
    RefreshButtons();
    const Engine::Transform& head = camera->GetTransform();
    const Candidate* chosen = nullptr;
    float nearest = std::numeric_limits<float>::max();
    for (const Candidate& candidate : _buttons) {
        if (auto* button = static_cast<const GazeButton*>(candidate.Button.Get())) {
            Consider(*button, candidate, head, chosen, nearest);
        }
    }
    for (const Candidate& candidate : _textButtons) {
        if (auto* button = static_cast<const GazeButtonText*>(candidate.Button.Get())) {
            Consider(*button, candidate, head, chosen, nearest);
        }
    }
    _target = chosen ? chosen->Button.Get() : nullptr;
    if (chosen) {
        glm::vec2 goal =
            HeadControl::AnglesTowards(head, AimPoint(*chosen->Button.Get(), chosen->Aim.Get()));
        _head.TurnTowards(goal.x, goal.y, aSeconds);
    }
    _head.Apply();
}
