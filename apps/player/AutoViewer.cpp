#include "apps/player/AutoViewer.h"

#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/SceneManager.h"
#include "interaction/GazeButton.h"
#include "interaction/GazeButtonText.h"

#include <limits>

using Korvel::VRVideo::ButtonStatesEnum;
using Korvel::VRVideo::View::Interaction::GazeButton;
using Korvel::VRVideo::View::Interaction::GazeButtonText;

namespace {

// Where to look at an interactable: the centre of its collider, else its object.
glm::vec3 AimPoint(const Engine::Component& aTarget) {
    if (auto* collider = aTarget.GetComponent<Engine::Collider>()) {
        return collider->GetTransform().TransformPoint(collider->Center);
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

void AutoViewer::RefreshButtons(double aPlayerTime) {
    Engine::Scene& scene = Engine::SceneManager::Current();
    if (&scene == _scannedScene && aPlayerTime - _scannedAt < 1.0) {
        return;
    }
    _scannedScene = &scene;
    _scannedAt = aPlayerTime;
    _buttons.clear();
    for (GazeButton* button : scene.FindObjectsOfType<GazeButton>(true)) {
        _buttons.emplace_back(button);
    }
    _textButtons.clear();
    for (GazeButtonText* button : scene.FindObjectsOfType<GazeButtonText>(true)) {
        _textButtons.emplace_back(button);
    }
}

template <class Button>
void AutoViewer::Consider(const Engine::Ref<Button>& aButton, const Engine::Transform& aCamera,
                          const Engine::Component*& aChosen, float& aNearest) const {
    const Button* button = aButton.Get();
    if (!button || !IsSelectable(*button, _target.Get())) {
        return;
    }
    // Keep looking at the button whose dwell runs; otherwise turn to the nearest one.
    float distance =
        button == _target.Get()
            ? -1.0f
            : glm::length(HeadControl::AnglesTowards(aCamera, AimPoint(*button)) - _head.Angles());
    if (distance < aNearest) {
        aNearest = distance;
        aChosen = button;
    }
}

void AutoViewer::Update(double aPlayerTime, float aSeconds) {
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) {
        return;
    }
    RefreshButtons(aPlayerTime);
    const Engine::Component* chosen = nullptr;
    float nearest = std::numeric_limits<float>::max();
    for (const auto& button : _buttons) {
        Consider(button, camera->GetTransform(), chosen, nearest);
    }
    for (const auto& button : _textButtons) {
        Consider(button, camera->GetTransform(), chosen, nearest);
    }
    _target = const_cast<Engine::Component*>(chosen);
    if (chosen) {
        glm::vec2 goal = HeadControl::AnglesTowards(camera->GetTransform(), AimPoint(*chosen));
        _head.TurnTowards(goal.x, goal.y, aSeconds);
    }
    _head.Apply();
}
