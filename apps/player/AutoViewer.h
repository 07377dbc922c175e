#pragma once

#include "apps/player/Viewer.h"
#include "engine/core/Collider.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "interaction/InteractableBehaviour.h"

#include <cstddef>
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
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // Every gaze button of the scene, found again only when components join the scene (a load
    // above all): walking the whole scene every frame would dominate the headless run.
    void RefreshButtons(const Engine::Scene& aScene) {
        if (aScene.ComponentsVersion() != _scannedVersion) {
            RescanButtons(aScene);
        }
    }
    void RescanButtons(const Engine::Scene& aScene);
    // The candidate to turn to: the current target while it stays selectable (it wins over
    // every other), else the selectable one nearest to the head's angles, or kNone.
    std::size_t Choose(const Engine::Transform& aCamera) const;
    // Whether any button could be a target: its state UNLOCKED (or SELECTED, held by the current
    // target) on an object active in the hierarchy. Looked at again only when a button stores a
    // state, an object's activity changes or components join: most frames have no target.
    bool MayHaveTarget(const Engine::Scene& aScene) {
        const Versions now{
            aScene.ComponentsVersion(), aScene.ActivityVersion(),
            Korvel::VRVideo::View::Interaction::InteractableBehaviour::StatesVersion()};
        if (now == _awaitingLookedAt) {
            return _anyAwaiting;
        }
        _awaitingLookedAt = now;
        return LookForAwaitingButton();
    }
    bool LookForAwaitingButton(); // the scan behind MayHaveTarget; sets _anyAwaiting
    // Turns the head towards the chosen candidate, which becomes the target.
    void TurnTowards(std::size_t aChosen, const Engine::Transform& aCamera, float aSeconds);
    bool IsSelectableAt(std::size_t aIndex, const Engine::Component* aCurrent) const;
    // Keeps in aChosen the selectable candidate in [aFrom, aTo) nearest to the head's angles
    // (degrees in aNearest), all of them buttons of class Button.
    template <class Button>
    void ConsiderRange(std::size_t aFrom, std::size_t aTo, const Engine::Transform& aCamera,
                       std::size_t& aChosen, float& aNearest) const;

    Engine::Ref<Engine::Component> _target;
    std::size_t _targetIndex = kNone;   // of _target in _candidates
    std::vector<Candidate> _candidates; // gaze buttons, then text gaze buttons, each in scene order
    std::size_t _textButtonsFrom = 0;   // the index of the first text gaze button
    std::uint64_t _scannedVersion = 0;
    struct Versions {
        std::uint64_t Components = 0;
        std::uint64_t Activity = 0;
        std::uint64_t States = 0;
        bool operator==(const Versions&) const = default;
    };
    Versions _awaitingLookedAt;
    bool _anyAwaiting = true; // as of _awaitingLookedAt
    // The goal angles last aimed at and the eye and point (world) they face: a viewer that has
    // arrived keeps looking at the same point from the same place.
    struct Sight {
        glm::vec3 Eye;
        glm::vec3 Point;
    };
    bool _hasGoal = false;
    Sight _goalSight{};
    glm::vec2 _goal{0.0f};
};
