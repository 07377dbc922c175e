#pragma once

#include "apps/player/Viewer.h"
#include "engine/core/Collider.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Revision.h"
#include "engine/core/Scene.h"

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
    // above all): walking the whole scene is far dearer than looking at the buttons.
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
    // target) on an object active in the hierarchy. Looked at again only when the revision of
    // the scenes moves on (a button's state, an object's activity, components joining or
    // leaving): most frames have no target.
    bool MayHaveTarget() {
        if (Engine::Revision::Current() != _lookedAt) {
            _lookedAt = Engine::Revision::Current();
            LookForAwaitingButton();
        }
        return _anyAwaiting;
    }
    void LookForAwaitingButton(); // the look behind MayHaveTarget; sets _anyAwaiting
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
    std::uint64_t _scannedVersion = 0;  // the scene's ComponentsVersion when they were found
    std::uint64_t _lookedAt = 0;        // the revision they were looked at
    bool _anyAwaiting = false;          // as of _lookedAt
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
