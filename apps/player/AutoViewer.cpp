/*
 * Steers the viewer's head, frame by frame, to a gaze button that can be selected. Update
 * refreshes the candidate list, asks the cheap question whether any button waits at all, lets
 * Choose pick one and TurnTowards move the head, then writes the head's angles to the main camera.
 * The list holds plain gaze buttons first and text ones from _textButtonsFrom on, and that split
 * alone tells which class a candidate is cast to. The refresh has to come first, since the other
 * steps use indices into the list.
 */
#include "apps/player/AutoViewer.h"

#include "engine/media/Camera.h"
#include "engine/core/Collider.h"
#include "engine/core/SameBits.h"
#include "engine/core/SceneManager.h"
#include "interaction/GazeButton.h"
#include "interaction/GazeButtonText.h"

#include <limits>

using Korvel::VRVideo::ButtonStatesEnum;
using Korvel::VRVideo::View::Interaction::GazeButton;
using Korvel::VRVideo::View::Interaction::GazeButtonText;
using Korvel::VRVideo::View::Interaction::InteractableBehaviour;

namespace {

// Where to look at an interactable: the centre of its collider, else its object.
glm::vec3 AimPoint(const Engine::Component& aTarget, const Engine::Collider* aCollider) {
    // Center is in the collider's own space; the transform takes it into the world, where the eye
    // position is given too.
    if (aCollider) {
        return aCollider->GetTransform().TransformPoint(aCollider->Center);
    }
    return aTarget.GetTransform().Position();
}

// The cast is unchecked: aComponent must really be a Button, which callers ensure by the
// candidate's side of _textButtonsFrom.
template <class Button>
bool IsSelectable(const Engine::Component& aComponent, const Engine::Component* aCurrent) {
    const auto& button = static_cast<const Button&>(aComponent);
    // The state first: most buttons are locked most of the time. The button being looked at is
    // SELECTED while its dwell runs: keep looking at it.
    const ButtonStatesEnum state = button.State();
    // An UNLOCKED button passes, a SELECTED one only if it is aCurrent; any other state fails,
    // even for the current target.
    if (state != ButtonStatesEnum::UNLOCKED &&
        (&aComponent != aCurrent || state != ButtonStatesEnum::SELECTED)) {
        return false;
    }
    const Engine::GameObject& object = button.GetGameObject();
    // The SELECTED state lasts through the dwell, whereas IsSelected() ends the interest in a
    // button, so the viewer lets go of it then.
    return button.Enabled && object.ActiveInHierarchy() &&
           object.Layer == Button::InteractiveLayer && !button.IsSelected();
}

// Looser than IsSelectable: it takes any SELECTED button and ignores Enabled, the layer and
// IsSelected(). So false rules out every target, while true may still leave Choose with kNone.
template <class Button> bool IsAwaitingGaze(const Engine::Component& aComponent) {
    const auto& button = static_cast<const Button&>(aComponent);
    const ButtonStatesEnum state = button.State();
    return (state == ButtonStatesEnum::UNLOCKED || state == ButtonStatesEnum::SELECTED) &&
           button.GetGameObject().ActiveInHierarchy();
}

} // namespace

void AutoViewer::RescanButtons(const Engine::Scene& aScene) {
    _scannedVersion = aScene.ComponentsVersion();
    _lookedAt = 0;
    _candidates.clear();
    // Old indices mean nothing in the new list. _target itself is kept, so ConsiderRange can find
    // the same button again and still prefer it.
    _targetIndex = kNone;
    // One walk of the scene for both classes; the text gaze buttons join after the others.
    std::vector<Candidate> textButtons;
    const auto collect = [&](const Engine::GameObject& aObject) {
        for (Engine::Component* component : aObject.Components()) {
            // Most components are no interactable: one cast tells.
            auto* interactable = dynamic_cast<InteractableBehaviour*>(component);
            if (!interactable) {
                continue;
            }
            if (auto* button = dynamic_cast<GazeButton*>(interactable)) {
                _candidates.push_back({button, aObject.GetComponent<Engine::Collider>()});
            } else if (auto* text = dynamic_cast<GazeButtonText*>(interactable)) {
                textButtons.push_back({text, aObject.GetComponent<Engine::Collider>()});
            }
        }
        return true;
    };
    for (const Engine::GameObject* root : aScene.Roots()) {
        root->VisitHierarchy(true, collect);
    }
    // Taken before the text buttons are appended: with 3 plain and 2 text buttons it is 3, and
    // indices 3 and 4 are text.
    _textButtonsFrom = _candidates.size();
    _candidates.insert(_candidates.end(), textButtons.begin(), textButtons.end());
}

void AutoViewer::LookForAwaitingButton() {
    _anyAwaiting = false;
    for (std::size_t i = 0; i < _candidates.size() && !_anyAwaiting; ++i) {
        // A component may be gone since the scan, which leaves its reference null; such an entry
        // is passed over.
        const Engine::Component* button = _candidates[i].Button.Get();
        _anyAwaiting = button && (i < _textButtonsFrom ? IsAwaitingGaze<GazeButton>(*button)
                                                       : IsAwaitingGaze<GazeButtonText>(*button));
    }
}

bool AutoViewer::IsSelectableAt(std::size_t aIndex, const Engine::Component* aCurrent) const {
    const Engine::Component* button = _candidates[aIndex].Button.Get();
    if (!button) {
        return false;
    }
    return aIndex < _textButtonsFrom ? IsSelectable<GazeButton>(*button, aCurrent)
                                     : IsSelectable<GazeButtonText>(*button, aCurrent);
}

template <class Button>
void AutoViewer::ConsiderRange(std::size_t aFrom, std::size_t aTo, const Engine::Transform& aCamera,
                               std::size_t& aChosen, float& aNearest) const {
    const Engine::Component* current = _target.Get();
    for (std::size_t i = aFrom; i < aTo; ++i) {
        const Candidate& candidate = _candidates[i];
        const Engine::Component* button = candidate.Button.Get();
        if (!button || !IsSelectable<Button>(*button, current)) {
            continue;
        }
        // A length is never negative, so -1 puts the current target ahead of all others.
        // Otherwise, with the head at (10, 0) and a button at (13, 4), the distance is 5.
        float distance = button == current
                             ? -1.0f
                             : glm::length(HeadControl::AnglesTowards(
                                               aCamera, AimPoint(*button, candidate.Aim.Get())) -
                                           _head.Angles());
        // Strictly less, so on a tie the earlier candidate stays: plain before text, then scene
        // order.
        if (distance < aNearest) {
            aNearest = distance;
            aChosen = i;
        }
    }
}

std::size_t AutoViewer::Choose(const Engine::Transform& aCamera) const {
    const Engine::Component* current = _target.Get();
    // The usual case while a button is being looked at: no other candidate is measured. After a
    // rescan the index is kNone and the full search below runs.
    if (current && _targetIndex != kNone && _candidates[_targetIndex].Button.Get() == current &&
        IsSelectableAt(_targetIndex, current)) {
        return _targetIndex;
    }
    std::size_t chosen = kNone;
    // Carried through both calls, so the second range has to beat the best of the first.
    float nearest = std::numeric_limits<float>::max();
    ConsiderRange<GazeButton>(0, _textButtonsFrom, aCamera, chosen, nearest);
    ConsiderRange<GazeButtonText>(_textButtonsFrom, _candidates.size(), aCamera, chosen, nearest);
    return chosen;
}

void AutoViewer::Update(double, float aSeconds) {
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) {
        return;
    }
    RefreshButtons(Engine::SceneManager::Current());
    Engine::Transform& head = camera->GetTransform();
    const std::size_t chosen = MayHaveTarget() ? Choose(head) : kNone;
    if (chosen != kNone) {
        // After a rescan _target can be set while _targetIndex is kNone, so both are checked
        // before letting go.
        TurnTowards(chosen, head, aSeconds);
    } else if (_targetIndex != kNone || _target.Get()) {
        _target = nullptr;
        _targetIndex = kNone;
    }
    // Runs without a target too, so the camera keeps the head's last angles.
    _head.ApplyTo(head);
}

void AutoViewer::TurnTowards(std::size_t aChosen, const Engine::Transform& aCamera,
                             float aSeconds) {
    const Candidate& candidate = _candidates[aChosen];
    const Engine::Component& button = *candidate.Button.Get();
    if (aChosen != _targetIndex || _target.Get() != &button) {
        _target = candidate.Button;
        _targetIndex = aChosen;
    }
    const Sight sight{aCamera.Position(), AimPoint(button, candidate.Aim.Get())};
    // _hasGoal is needed because the zeroed _goalSight could equal a real sight. A change of
    // target needs no reset, as the goal depends on eye and point alone.
    if (!_hasGoal || !Engine::SameBits(sight, _goalSight)) {
        _hasGoal = true;
        _goalSight = sight;
        _goal = HeadControl::AnglesFrom(sight.Eye, sight.Point);
    }
    _head.TurnTowards(_goal.x, _goal.y, aSeconds);
}
