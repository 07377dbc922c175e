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
glm::vec3 AimPoint(const Engine::Component& aTarget, const Engine::Collider* aCollider) {
    if (aCollider) {
        return aCollider->GetTransform().TransformPoint(aCollider->Center);
    }
    return aTarget.GetTransform().Position();
}

template <class Button>
bool IsSelectable(const Engine::Component& aComponent, const Engine::Component* aCurrent) {
    const auto& button = static_cast<const Button&>(aComponent);
    // The state first: most buttons are locked most of the time. The button being looked at is
    // SELECTED while its dwell runs: keep looking at it.
    const ButtonStatesEnum state = button.State();
    if (state != ButtonStatesEnum::UNLOCKED &&
        (&aComponent != aCurrent || state != ButtonStatesEnum::SELECTED)) {
        return false;
    }
    const Engine::GameObject& object = button.GetGameObject();
    return button.Enabled && object.ActiveInHierarchy() &&
           object.Layer == Button::InteractiveLayer && !button.IsSelected();
}

} // namespace

template <class Button> void AutoViewer::Collect(const Engine::Scene& aScene) {
    for (Button* button : aScene.FindObjectsOfType<Button>(true)) {
        _candidates.push_back(
            {button, button->template GetComponent<Engine::Collider>(), &IsSelectable<Button>});
    }
}

void AutoViewer::RefreshButtons() {
    const Engine::Scene& scene = Engine::SceneManager::Current();
    if (scene.ComponentsVersion() == _scannedVersion) {
        return;
    }
    _scannedVersion = scene.ComponentsVersion();
    _candidates.clear();
    _targetIndex = kNone;
    Collect<GazeButton>(scene);
    Collect<GazeButtonText>(scene);
}

std::size_t AutoViewer::Choose(const Engine::Transform& aCamera) const {
    const Engine::Component* current = _target.Get();
    if (current && _targetIndex != kNone) {
        const Candidate& target = _candidates[_targetIndex];
        if (target.Button.Get() == current && target.IsSelectable(*current, current)) {
            return _targetIndex;
        }
    }
    std::size_t chosen = kNone;
    float nearest = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < _candidates.size(); ++i) {
        const Candidate& candidate = _candidates[i];
        const Engine::Component* button = candidate.Button.Get();
        if (!button || !candidate.IsSelectable(*button, current)) {
            continue;
        }
        float distance = button == current
                             ? -1.0f
                             : glm::length(HeadControl::AnglesTowards(
                                               aCamera, AimPoint(*button, candidate.Aim.Get())) -
                                           _head.Angles());
        if (distance < nearest) {
            nearest = distance;
            chosen = i;
        }
    }
    return chosen;
}

void AutoViewer::Update(double, float aSeconds) {
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) {
        return;
    }
    RefreshButtons();
    const Engine::Transform& head = camera->GetTransform();
    const std::size_t chosen = Choose(head);
    if (chosen == kNone) {
        _target = nullptr;
        _targetIndex = kNone;
    } else {
        const Candidate& candidate = _candidates[chosen];
        const Engine::Component& button = *candidate.Button.Get();
        if (chosen != _targetIndex || _target.Get() != &button) {
            _target = candidate.Button;
            _targetIndex = chosen;
        }
        glm::vec2 goal = HeadControl::AnglesTowards(head, AimPoint(button, candidate.Aim.Get()));
        _head.TurnTowards(goal.x, goal.y, aSeconds);
    }
    _head.Apply();
}
