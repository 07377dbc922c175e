#include "interaction/ViewInteractor.h"

#include "engine/core/Collider.h"
#include "engine/core/FieldBinding.h"
#include "engine/core/GameObject.h"
#include "engine/core/Physics.h"
#include "engine/core/ProcessState.h"
#include "engine/core/SameBits.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/AppEvents.h"
#include "framework/EventDispatcher.h"
#include "interaction/GazeButton.h"
#include "interaction/Hotspot.h"
#include "interaction/HotspotController.h"
#include "interaction/ProgressBar.h"

#include <cmath>
#include <numbers>

namespace Korvel::VRVideo::View::Interaction {

namespace {
using Controller::HotspotController;
using Korvel::Events::AppEvents;
using Korvel::Events::EventDispatcher;
using Korvel::Events::GameEventDelegate;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;
constexpr int kInteractableSearchLevels = 3; // the hit object, its parent, its grandparent

ViewInteractor::FocusObserver gFocusObserver;
const bool kReset = Engine::ProcessState::OnReset([] { gFocusObserver = nullptr; });

void ReportFocus(const std::string* aTargetName) {
    if (gFocusObserver) {
        gFocusObserver(aTargetName);
    }
}

IViewInteractable* FindInteractable(Engine::GameObject& aHitObject) {
    Engine::Transform* level = &aHitObject.GetTransform();
    for (int i = 0; i < kInteractableSearchLevels && level; ++i, level = level->Parent()) {
        if (auto* found = level->GetGameObject().GetComponent<IViewInteractable>()) {
            return found;
        }
    }
    return nullptr;
}
} // namespace

void ViewInteractor::SetFocusObserver(FocusObserver aObserver) {
    gFocusObserver = std::move(aObserver);
}

IViewInteractable* ViewInteractor::CurrentInteractable() const {
    return _currentInteractable.Get() ? _currentInterface : nullptr;
}

void ViewInteractor::SetSpatialObjectInFocus(bool aInFocus) {
    _spatialInFocus = aInFocus;
    OnSpatialObjectInFocusChange();
}

void ViewInteractor::Start() {
    Reticle->SetActive(ShowReticleAlways);
    _listeners.Add({&AppEvents::SHOW_RETICLE, &AppEvents::HIDE_RETICLE},
                   GameEventDelegate::Bind<&ViewInteractor::HandleEvents>(this));
}

void ViewInteractor::OnDestroy() {
    if (IViewInteractable* current = CurrentInteractable()) {
        current->LookConfirmedEvent().RemoveAllListeners();
    }
    _currentInteractable = nullptr;
    _hasCurrent = false;
    _listeners.RemoveAll();
}

void ViewInteractor::HandleEvents(const std::string& aEventType, const std::any&) {
    if (aEventType == AppEvents::SHOW_RETICLE) {
        ReticleVisible = true;
        Reticle->SetActive(true);
    } else if (aEventType == AppEvents::HIDE_RETICLE) {
        ReticleVisible = false;
        Reticle->SetActive(false);
    }
}

void ViewInteractor::Update() {
    const double now = Engine::Time::Now();
    if (EnableSpatialHotspotInteraction &&
        now - _rayQueryTimestamp > kRayQueryInterval + Engine::kTimeEpsilon) {
        _rayQueryTimestamp = now;
        RayQuery();
    }
    if (EnableOverlayHotspotInteraction && !_spatialInFocus) {
        SphericalCoordinateQuery();
    }
    // Nothing is current between a release and the next focus: most frames.
    if (_hasCurrent) {
        ShowDwell();
    }
}

void ViewInteractor::ShowDwell() {
    IViewInteractable* current = CurrentInteractable();
    ::ProgressBar* bar = ProgressBar.Get();
    if (current && current->AllowsRecticle() && !current->IsSelected() && bar) {
        bar->SetProgress(current->SelectionProgress());
    }
}

void ViewInteractor::ComputeGazeAngles(const glm::quat& aRotation) {
    _hasGazeAngles = true;
    _gazeRotation = aRotation;
    const glm::vec3 d = aRotation * glm::vec3(0.0f, 0.0f, 1.0f); // the head's forward axis
    _theta = std::acos(d.y / glm::length(d));
    float azimuth = std::atan2(d.x, d.z);
    if (azimuth < 0.0f) {
        azimuth += kTwoPi;
    }
    _phi = std::fmod(azimuth + kPi, kTwoPi);
}

void ViewInteractor::RayQuery() {
    const glm::vec3 origin = GetTransform().Position();
    const glm::vec3 direction = GetTransform().Forward();
    Engine::RaycastHit hit;
    Engine::GameObject* hitObject = nullptr;
    if (Engine::Physics::Raycast(origin, direction, hit, kRayLength, CollisionMask)) {
        Engine::GameObject& object = hit.HitCollider->GetGameObject();
        if (glm::dot(direction, object.GetTransform().Position() - origin) > 0.0f) {
            hitObject = &object;
        }
    }
    if (!hitObject) {
        SetSpatialObjectInFocus(false);
        if (!_overlayInFocus) {
            ReleaseCurrentInteractable();
        }
        return;
    }
    // A collider with no interactable, or one already selected, leaves the current
    // interactable in focus (and dwelling): InteractableInFocus ignores both.
    InteractableInFocus(FindInteractable(*hitObject));
    // Set after the focus change, whose release clears both flags: the collider holds the gaze
    // (and hides the overlays) until a ray query misses, and a fresh focus must not be
    // released by the next frame's overlay query.
    _overlayInFocus = false;
    SetSpatialObjectInFocus(true);
}

void ViewInteractor::SphericalCoordinateQuery() {
    // A head at rest keeps its angles: the same rotation, bit for bit, gives the same forward
    // axis. A root head's world rotation is its local one.
    const Engine::Transform& head = GetTransform();
    const glm::quat rotation = head.Parent() ? head.Rotation() : head.LocalRotation;
    if (!_hasGazeAngles || !Engine::SameBits(rotation, _gazeRotation)) {
        ComputeGazeAngles(rotation);
    }
    HotspotController* controller = HotspotController::Instance();
    if (!controller) {
        return;
    }
    if (Hotspot* hotspot = controller->CheckHotspotHit({_phi, _theta})) {
        InteractableInFocus(hotspot);
        // After the focus change, as in the ray query: a release of the previous hotspot
        // clears the flag, and the next ray miss would then release the new one.
        _overlayInFocus = true;
        SetSpatialObjectInFocus(false);
        return;
    }
    _overlayInFocus = false;
    ReleaseCurrentInteractable();
}

void ViewInteractor::InteractableInFocus(IViewInteractable* aInteractable) {
    if (!aInteractable || aInteractable == CurrentInteractable() || aInteractable->IsSelected()) {
        return;
    }
    if (_hasCurrent) {
        ReleaseCurrentInteractable();
    }
    auto* component = dynamic_cast<Engine::Component*>(aInteractable);
    _currentInteractable = component;
    _currentInterface = aInteractable;
    _hasCurrent = true;
    _selectedSubscription = aInteractable->LookConfirmedEvent().AddListener(
        [this](IViewInteractable& aSender) { HandleInteractableSelected(aSender); });
    ReportFocus(component ? &component->GetGameObject().GetName() : nullptr);
    aInteractable->StartTakingInterest();
    ::ProgressBar* bar = ProgressBar.Get();
    if (aInteractable->AllowsRecticle() && bar) {
        bar->SetProgress(0.0f);
        bar->FadeIn();
    }
}

void ViewInteractor::ReleaseCurrentInteractable() {
    // Nothing is current between a release and the next focus (the gaze mostly misses): only
    // the flags and the bar's fade remain to do.
    if (_hasCurrent) {
        ForgetCurrentInteractable();
    }
    _spatialInFocus = false;
    _overlayInFocus = false;
    if (::ProgressBar* bar = ProgressBar.Get()) {
        bar->FadeOut();
    }
}

void ViewInteractor::ForgetCurrentInteractable() {
    if (IViewInteractable* current = CurrentInteractable()) {
        current->InterestLost();
        current->LookConfirmedEvent().RemoveListener(_selectedSubscription);
    }
    // Asked again: what the interactable did on losing interest may have released it already.
    if (_hasCurrent) {
        _currentInteractable = nullptr;
        _hasCurrent = false;
        ReportFocus(nullptr);
    }
}

void ViewInteractor::HandleInteractableSelected(IViewInteractable& aInteractable) {
    ::ProgressBar* bar = ProgressBar.Get();
    if (CurrentInteractable() && bar) {
        bar->SetProgress(1.0f);
    }
    if (dynamic_cast<GazeButton*>(&aInteractable)) {
        return;
    }
    ReleaseCurrentInteractable();
}

void ViewInteractor::OnSpatialObjectInFocusChange() {
    if (!ShowReticleAlways) {
        Reticle->SetActive(_spatialInFocus);
    }
}

void ViewInteractor::BindFields(Engine::FieldBinder& aFields) {
    aFields.Inherits<Engine::Behaviour>()
        .Field("CollisionMask", &ViewInteractor::CollisionMask)
        .Field("EnableSpatialHotspotInteraction", &ViewInteractor::EnableSpatialHotspotInteraction)
        .Field("EnableOverlayHotspotInteraction", &ViewInteractor::EnableOverlayHotspotInteraction)
        .Field("ProgressBar", &ViewInteractor::ProgressBar)
        .RequiredField("Reticle", &ViewInteractor::Reticle)
        .Field("ShowReticleAlways", &ViewInteractor::ShowReticleAlways)
        .Field("ReticleVisible", &ViewInteractor::ReticleVisible);
}

} // namespace Korvel::VRVideo::View::Interaction
