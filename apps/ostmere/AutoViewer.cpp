/*
 * Each frame, gathers the selectable buttons of both gaze button classes from the current scene,
 * picks one and turns the head towards it. The pick is kept in _target between frames, so a button
 * whose dwell is running goes on winning until it stops being selectable. Without a main camera
 * the frame is skipped and the target stays as it was.
 */
#include "apps/ostmere/AutoViewer.h"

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

void AutoViewer::Update(double, float aSeconds) {
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) {
        return;
    }
    Engine::Scene& scene = Engine::SceneManager::Current();
    const Engine::Component* current = _target.Get();
    std::vector<const Engine::Component*> candidates;
    for (const GazeButton* button : scene.FindObjectsOfType<GazeButton>()) {
        if (IsSelectable(*button, current)) {
            candidates.push_back(button);
        }
    }
    for (const GazeButtonText* button : scene.FindObjectsOfType<GazeButtonText>()) {
        if (IsSelectable(*button, current)) {
            candidates.push_back(button);
        }
    }
    const Engine::Component* chosen = nullptr;
    float nearest = std::numeric_limits<float>::max();
    for (const Engine::Component* candidate : candidates) {
        // The current target wins whatever its distance, so a button that becomes selectable
        // closer by cannot pull the head away in mid-dwell.
        if (candidate == current) {
            chosen = candidate;
            break;
        }
        glm::vec2 angles = HeadControl::AnglesTowards(camera->GetTransform(), AimPoint(*candidate));
        float distance = glm::length(angles - _head.Angles());
        // Strictly less: of two equally near buttons the first collected stays, so a GazeButton
        // beats a GazeButtonText on a tie.
        if (distance < nearest) {
            nearest = distance;
            chosen = candidate;
        }
    }
    // Null when nothing is selectable, which drops the former target.
    _target = const_cast<Engine::Component*>(chosen);
    if (chosen) {
        glm::vec2 goal = HeadControl::AnglesTowards(camera->GetTransform(), AimPoint(*chosen));
        _head.TurnTowards(goal.x, goal.y, aSeconds);
    }
    // Runs without a target too, so the head's angles are applied in every frame that has a
    // camera.
    _head.Apply();
}
