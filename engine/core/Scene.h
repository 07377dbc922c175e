#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Revision.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Behaviour;

// The objects of one loaded scene and the lifecycle that the frame loop drives.
// Build a scene (objects, components, values) before `Begin`; `Begin` runs the creation step of
// every component active in the hierarchy, in hierarchy order, before any before-first-frame
// step can run. Destruction requests are carried out by `FlushDestroyed` at the end of a frame.
class Scene {
public:
    std::string Name;
    std::filesystem::path File;        // empty for a scene built in code
    std::filesystem::path AssetFolder; // asset paths of the scene file are relative to it

    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    GameObject& CreateObject(std::string aName, Transform* aParent = nullptr, bool aRect = false);
    const std::vector<GameObject*>& Roots() const { return _roots; }
    GameObject* Find(const std::string& aPath) const;
    bool IsRunning() const { return _running; }
    // Changes whenever a component joins this scene (objects included) and differs between
    // scenes, so that a list of the scene's components of a kind knows when to look again (the
    // revision moves on too, and with much else).
    std::uint64_t ComponentsVersion() const { return _componentsVersion; }
    void NoteComponentAdded() {
        _componentsVersion = ++gComponentsVersions;
        Revision::Advance();
    }

    // Every component of type T on objects active in the hierarchy (or all), hierarchy order.
    template <class T> std::vector<T*> FindObjectsOfType(bool aIncludeInactive = false) const {
        std::vector<T*> found;
        for (GameObject* root : _roots) {
            for (T* match : root->GetComponentsInChildren<T>(aIncludeInactive)) {
                found.push_back(match);
            }
        }
        return found;
    }

    void Begin();
    // Since the last full look nothing was queued and no activity changed: only a parked
    // behaviour on an active object can have become ready, by its Enabled flag.
    void RunPendingStarts() {
        if (_pendingStartsMayRun || WaitingOnEnabledMayStart()) {
            StartPending();
        }
    }
    void RunUpdates();
    void RunLateUpdates() {
        const std::size_t count = _lateUpdaters.size();
        for (std::size_t i = 0; i < count; ++i) {
            Behaviour* behaviour = _lateUpdaters[i];
            if (behaviour && behaviour->HasStarted() && behaviour->Enabled &&
                behaviour->GetGameObject().ActiveInHierarchy()) {
                RunStep(*behaviour, "after-per-frame step", [&] { behaviour->LateUpdate(); });
            }
        }
    }
    void RequestDestroy(GameObject& aObject);
    void RequestDestroy(Component& aComponent);
    bool IsDestroyRequested(const GameObject& aObject) const;
    // Called every frame; the work is only there after a request.
    void FlushDestroyed() {
        if (!_objectsToDestroy.empty() || !_componentsToDestroy.empty()) {
            FlushRequested();
        }
    }
    // An object's activity in the hierarchy changed: parked behaviours may start now, and the
    // revision moves on.
    void OnActivityChanged() {
        _pendingStartsMayRun = true;
        Revision::Advance();
    }
    // A behaviour started, or became idle or busy (Behaviour::SetUpdateIdle): the per-frame
    // pass looks only at those started and not idle.
    void RefreshUpdateBusy(const Behaviour& aBehaviour);
    // Destroys every object (destruction steps in hierarchy order); the scene is empty after.
    void DestroyAll();

    // Runs aStep, logging what it throws at error level with the object's name.
    template <class Step>
    static void RunStep(const Object& aContext, const char* aStepName, Step&& aStep) {
        try {
            aStep();
        } catch (const std::exception& error) {
            LogStepFailure(aContext, aStepName, error);
        }
    }

private:
    friend class GameObject;
    static void LogStepFailure(const Object& aContext, const char* aStepName,
                               const std::exception& aError);
    void Awaken(Component& aComponent);
    void AwakenActive(GameObject& aObject);
    void DestroyNow(GameObject& aObject);
    void DestroyNow(Component& aComponent);
    void Forget(Component& aComponent);
    std::unique_ptr<GameObject> TakeObject(GameObject& aObject);
    void QueueStart(Behaviour& aBehaviour);
    bool WaitingOnEnabledMayStart() const {
        for (const Behaviour* behaviour : _waitingOnEnabled) {
            if (behaviour->Enabled) {
                return true;
            }
        }
        return false;
    }
    void StartPending();
    void SetUpdateBusy(std::size_t aSlot, bool aBusy);
    void RunUpdatesAfter(std::size_t aSlot);
    void FlushRequested();
    void CompactStepLists();

    static inline std::uint64_t gComponentsVersions = 0;
    std::uint64_t _componentsVersion = ++gComponentsVersions;
    bool _running = false;
    std::vector<std::unique_ptr<GameObject>> _objects; // owns them; no order
    std::vector<GameObject*> _roots;
    // Creation order; a forgotten behaviour leaves nullptr until the end of the frame.
    std::vector<Behaviour*> _updaters;
    // The updaters that have started and are not idle, by slot (creation order): the pass
    // looks at these alone. _busyChanges counts their changes, so that a pass knows when to
    // find its place again.
    struct BusyUpdater {
        std::size_t Slot;
        Behaviour* Updater;
        Behaviour::UpdateCall Call;
    };
    std::vector<BusyUpdater> _busyUpdaters;
    std::uint64_t _busyChanges = 0;
    std::vector<Behaviour*> _lateUpdaters;
    std::vector<Behaviour*> _pendingStarts;
    std::vector<Behaviour*> _startsInProgress; // kept for its capacity
    // Cleared by a look at every pending behaviour; set again when an object's activity
    // changes, a new behaviour queues or one is forgotten. Between the two only those parked on
    // an active object can become ready, by their Enabled flag: their object stays active, as
    // any change of activity sets the flag.
    bool _pendingStartsMayRun = false;
    std::vector<const Behaviour*> _waitingOnEnabled;
    bool _hasForgotten = false;
    std::vector<Ref<GameObject>> _objectsToDestroy;
    std::vector<Ref<Component>> _componentsToDestroy;
};

} // namespace Engine
