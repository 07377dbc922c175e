/*
 * Builds the scene that gaze tests run in and offers helpers that place things for the camera to
 * look at. SetUp wires the interactor to its mask, reticle and bar. A test then creates targets,
 * turns the camera with Face and lets time pass. What the interactor did can be read back from two
 * lists: Focus, filled by the focus observer, and Journal, filled by the spies. The helpers that
 * turn the camera go through Interactor, so they work only after SetUp has run.
 */
#pragma once

#include "engine/core/Transform.h"
#include "engine/media/Camera.h"
#include "engine/core/Collider.h"
#include "engine/media/SpriteRenderer.h"
#include "interaction/GazeButton.h"
#include "interaction/IViewInteractable.h"
#include "interaction/ProgressBar.h"
#include "interaction/ViewInteractor.h"
#include "tests/support/EngineTest.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <vector>

namespace Testing {

// An interactable that writes every call the interactor makes into a shared journal.
class SpyInteractable : public Engine::Behaviour,
                        public Korvel::VRVideo::View::Interaction::IViewInteractable {
public:
    using InteractableEvent = Korvel::VRVideo::View::Interaction::InteractableEvent;
    using IViewInteractable = Korvel::VRVideo::View::Interaction::IViewInteractable;

    // Not owned. While it is null, calls are dropped without a record.
    std::vector<std::string>* Journal = nullptr;
    // The spy never changes Selected or Progress itself, so a test sets them to decide what the
    // interactor is told.
    bool Selected = false;
    bool Reticle = true;
    float Progress = 0.0f;

    InteractableEvent& LookConfirmedEvent() override { return _event; }
    void SetLookConfirmedEvent(InteractableEvent aEvent) override { _event = std::move(aEvent); }
    IViewInteractable* BelongsToInteractable() const override { return nullptr; }
    void SetBelongsToInteractable(IViewInteractable*) override {}
    bool AllowsRecticle() const override { return Reticle; }
    void SetAllowsRecticle(bool aAllows) override { Reticle = aAllows; }
    bool IsSelected() const override { return Selected; }
    float SelectionProgress() const override { return Progress; }
    void StartTakingInterest() override { Write("StartTakingInterest"); }
    void InterestLost() override { Write("InterestLost"); }

private:
    // An entry is the call, a space and the object's name, such as "InterestLost Left" for an
    // object named Left.
    void Write(const std::string& aCall) {
        if (Journal) {
            Journal->push_back(aCall + " " + GetGameObject().GetName());
        }
    }
    InteractableEvent _event;
};

// A camera at the origin carrying the view interactor, a reticle and a progress bar; the ray
// sees the gaze buttons' and spatial hotspots' interactive layers.
class GazeFixture : public EngineTest {
protected:
    using GazeButton = Korvel::VRVideo::View::Interaction::GazeButton;
    using ViewInteractor = Korvel::VRVideo::View::Interaction::ViewInteractor;

    // Bits 8 and 10, so 256 + 1024 = 1280. MakeTarget puts its objects on layer 8, which the first
    // bit covers.
    static constexpr int kMask = (1 << 8) | (1 << 10);

    void SetUp() override {
        EngineTest::SetUp();
        Engine::GameObject& reticle = CreateObject("Reticle");
        Engine::GameObject& bar = CreateObject("ProgressBar");
        Bar = &bar.AddComponent<ProgressBar>();
        Engine::GameObject& camera = CreateObject("Camera");
        camera.AddComponent<Engine::Camera>();
        Interactor = &camera.AddComponent<ViewInteractor>();
        Interactor->CollisionMask = kMask;
        Interactor->Reticle = &reticle;
        Interactor->ProgressBar = Bar;
        // The observer is set on the class, not on this one interactor. A null name means that
        // focus was released and is stored as "-", so releases keep their place in the order.
        ViewInteractor::SetFocusObserver(
            [this](const std::string* aName) { Focus.push_back(aName ? *aName : "-"); });
    }

    Engine::Transform& CameraTransform() { return Interactor->GetTransform(); }
    void Face(const glm::vec3& aPoint) { CameraTransform().LookAt(aPoint); }

    // An active object with a unit box collider at aPosition; aSetUp runs before it is active.
    Engine::GameObject& MakeTarget(const std::string& aName, const glm::vec3& aPosition,
                                   const std::function<void(Engine::GameObject&)>& aSetUp = {},
                                   Engine::Transform* aParent = nullptr) {
        Engine::GameObject& object = CreateObject(aName, aParent);
        // Kept inactive while it is put together, so that the component fields written by aSetUp
        // are in place at activation.
        object.SetActive(false);
        // Set before aSetUp runs, so a callback can still move the object to another layer, for
        // example 10. The same goes for the position and the collider.
        object.Layer = 8;
        object.GetTransform().SetPosition(aPosition);
        object.AddComponent<Engine::BoxCollider>();
        if (aSetUp) {
            aSetUp(object);
        }
        object.SetActive(true);
        return object;
    }

    // MakeTarget runs the callback before it returns, so the captured pointer is filled by the
    // time it is dereferenced. The Id is written before aSetUp, which may therefore replace it.
    GazeButton& MakeButton(const std::string& aName, const std::string& aId,
                           const glm::vec3& aPosition,
                           const std::function<void(GazeButton&)>& aSetUp = {}) {
        GazeButton* button = nullptr;
        MakeTarget(aName, aPosition, [&](Engine::GameObject& aObject) {
            aObject.AddComponent<Engine::SpriteRenderer>();
            button = &aObject.AddComponent<GazeButton>();
            button->Id = aId;
            if (aSetUp) {
                aSetUp(*button);
            }
        });
        return *button;
    }

    SpyInteractable& MakeSpy(const std::string& aName, const glm::vec3& aPosition) {
        SpyInteractable* spy = nullptr;
        MakeTarget(aName, aPosition, [&](Engine::GameObject& aObject) {
            spy = &aObject.AddComponent<SpyInteractable>();
            // Every spy made here writes to the same list, so the order of calls across several
            // spies can be checked.
            spy->Journal = &Journal;
        });
        return *spy;
    }

    // Counts deliveries of one type whose text equals the payload exactly; a partial match adds
    // nothing.
    int Count(const std::string& aType, const std::string& aPayload) const {
        int count = 0;
        for (const auto& delivery : Deliveries(aType)) {
            count += delivery.Text() == aPayload ? 1 : 0;
        }
        return count;
    }

    ViewInteractor* Interactor = nullptr;
    ProgressBar* Bar = nullptr;
    std::vector<std::string> Focus;   // names taking focus, "-" for a release
    std::vector<std::string> Journal; // spy calls
};

} // namespace Testing
