#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/BusListeners.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <any>
#include <cstddef>
#include <functional>
#include <string>

class ProgressBar;

namespace Engine {
class GameObject;
}

namespace Korvel::VRVideo::View::Interaction {

class IViewInteractable;

// Decides each frame what the viewer looks at, along its object's forward axis (put it on the
// head-tracked camera): a ray against the colliders of CollisionMask at most every 0.15 s, and,
// while no collider holds the gaze, the overlay hotspots under the gaze angles every frame.
// It tells the interactable in focus when the gaze arrives and leaves, mirrors its dwell on the
// progress bar and shows or hides the reticle. A collider that carries no interactable (on
// itself, its parent or its grandparent), or whose interactable is already selected, still holds
// the gaze but leaves whatever is in focus in focus. Interactables are never owned: a destroyed
// one simply stops being current.
class ViewInteractor : public Engine::Behaviour {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    static constexpr float kRayQueryInterval = 0.15f; // seconds; queries are strictly further apart
    static constexpr float kRayLength = 10000.0f;

    int CollisionMask = 0; // bit n = scene layer n
    bool EnableSpatialHotspotInteraction = true;
    bool EnableOverlayHotspotInteraction = true;
    Engine::Ref<::ProgressBar> ProgressBar;  // optional
    Engine::Ref<Engine::GameObject> Reticle; // required
    bool ShowReticleAlways = true;           // when false the reticle follows the spatial focus
    bool ReticleVisible = true;              // the last SHOW_RETICLE / HIDE_RETICLE

    IViewInteractable* CurrentInteractable() const;
    float Theta() const { return _theta; } // radians from straight up, [0..pi]
    float Phi() const { return _phi; }     // radians, [0..2pi); 0 looking along world -z
    bool SpatialObjectInFocus() const { return _spatialInFocus; }
    void SetSpatialObjectInFocus(bool aInFocus); // applies the reticle rule
    void HandleReadyForInteraction() { EnableSpatialHotspotInteraction = true; }

    // Told every change of the current interactable: its object's name, or nullptr when the
    // focus is released. For the trace; one observer per process.
    using FocusObserver = std::function<void(const std::string* aTargetName)>;
    static void SetFocusObserver(FocusObserver aObserver);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

protected:
    void RayQuery();
    void SphericalCoordinateQuery();
    void InteractableInFocus(IViewInteractable* aInteractable);
    void ReleaseCurrentInteractable();
    void HandleInteractableSelected(IViewInteractable& aInteractable);
    void OnSpatialObjectInFocusChange();
    void HandleEvents(const std::string& aEventType, const std::any& aData);

private:
    void ShowDwell(); // the current interactable's dwell on the progress bar
    void ComputeGazeAngles(const glm::quat& aRotation); // _theta and _phi
    // The interactable's side of a release: its interest lost, the subscription and the focus
    // dropped.
    void ForgetCurrentInteractable();

    Engine::Ref<Engine::Component> _currentInteractable;
    // _currentInteractable as the interactable it was given as; valid while the Ref is.
    IViewInteractable* _currentInterface = nullptr;
    bool _hasCurrent = false; // a current interactable was set, even if it has been destroyed since
    std::size_t _selectedSubscription = 0;
    float _theta = 0.0f;
    float _phi = 0.0f;
    glm::quat _gazeRotation{1.0f, 0.0f, 0.0f, 0.0f}; // that _theta and _phi were computed from
    bool _hasGazeAngles = false;
    bool _spatialInFocus = false;
    bool _overlayInFocus = false;
    double _rayQueryTimestamp = 0.0;
    Korvel::Events::BusListeners _listeners;
};

} // namespace Korvel::VRVideo::View::Interaction
