/*
 * Drives a scene's objects from creation to destruction. Awaken gives a component its creation
 * step, enters a behaviour in the step lists and queues its start; StartPending later runs that
 * start and marks the behaviour busy, which lets RunUpdates reach it. A behaviour remembers its
 * slot in each list, so Forget can blank the entry directly, and CompactStepLists closes the gaps
 * after a flush. Destruction is only queued by RequestDestroy and carried out by FlushRequested,
 * so a running step keeps its objects. Steps go through RunStep, so a std::exception from one is
 * logged and the others still run.
 */
#include "engine/core/Scene.h"

#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Routine.h"

#include <algorithm>

namespace Engine {

// A new scene is a change for every watcher of the one before, even while it is empty.
Scene::Scene() {
    Revision::Advance();
}

// Must happen while the step lists still exist, as Forget writes to them. After an explicit
// DestroyAll there is normally nothing left to do.
Scene::~Scene() {
    DestroyAll();
}

GameObject& Scene::CreateObject(std::string aName, Transform* aParent, bool aRect) {
    auto object = std::make_unique<GameObject>(std::move(aName), *this, aRect);
    GameObject& created = *object;
    created._objectSlot = _objects.size();
    _objects.push_back(std::move(object));
    _roots.push_back(&created);
    if (aParent) {
        created.GetTransform().SetParent(aParent, false);
    }
    // Begin is already past, so the transform gets its creation step here. The parent is set first
    // because activity in the hierarchy depends on it.
    if (_running && created.ActiveInHierarchy()) {
        Awaken(created.GetTransform());
    }
    return created;
}

// For "A/B/C" the root name is "A" and "B/C" is looked up below it. Root names may repeat: if the
// first "A" has no "B/C", the next root named "A" is tried.
GameObject* Scene::Find(const std::string& aPath) const {
    std::string rootName = aPath.substr(0, aPath.find('/'));
    for (GameObject* root : _roots) {
        if (root->GetName() != rootName) {
            continue;
        }
        if (rootName.size() == aPath.size()) {
            return root;
        }
        if (Transform* found = root->GetTransform().Find(aPath.substr(rootName.size() + 1))) {
            return &found->GetGameObject();
        }
    }
    return nullptr;
}

void Scene::LogStepFailure(const Object& aContext, const char* aStepName,
                           const std::exception& aError) {
    Log::Error(std::string(aStepName) + " of " + aContext.Name() + " failed: " + aError.what(),
               &aContext);
}

void Scene::Awaken(Component& aComponent) {
    if (aComponent._hasAwoken) {
        return;
    }
    // Set before the step, so a walk re-entered from Awake does not awaken the component twice,
    // and an Awake that throws is not tried again.
    aComponent._hasAwoken = true;
    if (auto* behaviour = aComponent.AsBehaviour()) {
        if (behaviour->_frameSteps & Behaviour::UPDATE_STEP) {
            behaviour->_updateSlot = _updaters.size();
            _updaters.push_back(behaviour);
        }
        if (behaviour->_frameSteps & Behaviour::LATE_UPDATE_STEP) {
            behaviour->_lateUpdateSlot = _lateUpdaters.size();
            _lateUpdaters.push_back(behaviour);
        }
        // Queued before Awake runs, so this start comes ahead of those of behaviours that Awake
        // itself brings in.
        QueueStart(*behaviour);
    }
    RunStep(aComponent, "creation step", [&] { aComponent.Awake(); });
}

void Scene::AwakenActive(GameObject& aObject) {
    // Creation steps may add components or children; walk by index and re-check activity.
    if (!aObject.ActiveInHierarchy()) {
        return;
    }
    for (std::size_t i = 0; i < aObject._components.size(); ++i) {
        Awaken(*aObject._components[i]);
    }
    auto& children = aObject.GetTransform()._children;
    for (std::size_t i = 0; i < children.size(); ++i) {
        AwakenActive(children[i]->GetGameObject());
    }
}

void Scene::Begin() {
    // Set before the walk, so that objects created by a creation step are awoken by CreateObject.
    _running = true;
    // A copy, because creation steps may add roots and so move the list being walked.
    std::vector<GameObject*> roots = _roots;
    for (GameObject* root : roots) {
        AwakenActive(*root);
    }
}

void Scene::QueueStart(Behaviour& aBehaviour) {
    aBehaviour._pendingStartSlot = _pendingStarts.size();
    _pendingStarts.push_back(&aBehaviour);
    _pendingStartsMayRun = true;
}

void Scene::StartPending() {
    // Cleared before any start runs: a Start that queues a behaviour or changes an object's
    // activity sets it again, and the next call takes another full look.
    _pendingStartsMayRun = false;
    _waitingOnEnabled.clear();
    // The batch moves out and _pendingStarts is left empty to collect parked behaviours and
    // newcomers, so a behaviour queued by a Start waits for the next call.
    _startsInProgress.swap(_pendingStarts);
    _pendingStarts.clear();
    for (std::size_t i = 0; i < _startsInProgress.size(); ++i) {
        Behaviour* behaviour = _startsInProgress[i];
        if (!behaviour) {
            continue;
        }
        if (!behaviour->IsActiveAndEnabled()) {
            // Parked: an activity change or a new behaviour sets _pendingStartsMayRun again;
            // nothing reports a change of Enabled, so those are looked at every frame.
            if (behaviour->GetGameObject().ActiveInHierarchy()) {
                _waitingOnEnabled.push_back(behaviour);
            }
            // The parked behaviour's index changes: with A, B, C queued and only B not ready, B
            // goes from slot 1 to slot 0.
            behaviour->_pendingStartSlot = _pendingStarts.size();
            _pendingStarts.push_back(behaviour);
            continue;
        }
        // All bookkeeping precedes the step, so a behaviour whose Start throws still counts as
        // started and gets its per-frame steps.
        behaviour->_pendingStartSlot = Behaviour::kNoSlot;
        behaviour->_hasStarted = true;
        RefreshUpdateBusy(*behaviour);
        RunStep(*behaviour, "before-first-frame step", [&] { behaviour->Start(); });
    }
    _startsInProgress.clear();
}

void Scene::SetUpdateBusy(std::size_t aSlot, bool aBusy) {
    // The list is sorted by slot, so this finds either the entry or the place to insert it. With
    // slots 2, 5, 9, a search for 5 finds its entry, and one for 7 stops at 9, before which 7
    // belongs.
    const auto at = std::lower_bound(
        _busyUpdaters.begin(), _busyUpdaters.end(), aSlot,
        [](const BusyUpdater& aEntry, std::size_t aKey) { return aEntry.Slot < aKey; });
    const bool listed = at != _busyUpdaters.end() && at->Slot == aSlot;
    if (aBusy == listed) {
        return;
    }
    if (aBusy) {
        Behaviour* updater = _updaters[aSlot];
        _busyUpdaters.insert(at, BusyUpdater{aSlot, updater, updater->_updateCall});
    } else {
        _busyUpdaters.erase(at);
    }
    // Only real changes count; a call that changes nothing returns above and leaves a running pass
    // on its fast path.
    ++_busyChanges;
}

void Scene::RefreshUpdateBusy(const Behaviour& aBehaviour) {
    // No slot means the behaviour has no per-frame step, has not awoken or has been forgotten.
    if (aBehaviour._updateSlot != Behaviour::kNoSlot) {
        SetUpdateBusy(aBehaviour._updateSlot, aBehaviour._hasStarted && !aBehaviour._updateIdle);
    }
}

void Scene::RunUpdates() {
    // A behaviour that joins during the pass has not started, so it is not busy before the next
    // frame. When a step wakes or idles another, the pass finds its place again after the slot
    // it last ran, so that one woken later in the order runs in its turn and one idled is
    // passed over.
    const std::uint64_t seenChanges = _busyChanges;
    // These raw pointers hold only while the list is unchanged, which is why the count is compared
    // after each step, before the pointer moves on.
    const BusyUpdater* end = _busyUpdaters.data() + _busyUpdaters.size();
    for (const BusyUpdater* at = _busyUpdaters.data(); at != end; ++at) {
        Behaviour& behaviour = *at->Updater;
        // Enabled and activity are not tracked by the busy list, so they are checked here for each
        // step.
        if (behaviour.Enabled && behaviour.GetGameObject().ActiveInHierarchy()) {
            const Behaviour::UpdateCall call = at->Call;
            RunStep(behaviour, "per-frame step", [&] { call(behaviour); });
        }
        if (_busyChanges != seenChanges) {
            RunUpdatesAfter(behaviour._updateSlot); // the list may have moved
            return;
        }
    }
}

// The rest of a pass whose list changed: rare, so it looks its place up at every step.
void Scene::RunUpdatesAfter(std::size_t aSlot) {
    for (;;) {
        // With busy slots 1, 4, 6, suppose the step at 4 wakes 5 and idles 6: the search after 4
        // gives 5, and the one after 5 ends the pass. Had it woken 2, that one would wait for the
        // next frame. The slot only rises, so no behaviour runs twice.
        const auto next = std::upper_bound(
            _busyUpdaters.begin(), _busyUpdaters.end(), aSlot,
            [](std::size_t aKey, const BusyUpdater& aEntry) { return aKey < aEntry.Slot; });
        if (next == _busyUpdaters.end()) {
            return;
        }
        aSlot = next->Slot;
        Behaviour& behaviour = *next->Updater;
        if (behaviour.Enabled && behaviour.GetGameObject().ActiveInHierarchy()) {
            const Behaviour::UpdateCall call = next->Call;
            RunStep(behaviour, "per-frame step", [&] { call(behaviour); });
        }
    }
}

void Scene::RequestDestroy(GameObject& aObject) {
    // Held as a Ref, so a second request, or one for a child that went with its parent, reads as
    // none at the flush.
    _objectsToDestroy.emplace_back(&aObject);
}

void Scene::RequestDestroy(Component& aComponent) {
    if (&aComponent == &aComponent.GetGameObject().GetTransform()) {
        Log::Warning("a transform cannot be destroyed on its own; destroy its object instead",
                     &aComponent);
        return;
    }
    _componentsToDestroy.emplace_back(&aComponent);
}

// Answers for the object itself: a request for its parent does not count, nor does one that a
// flush has already picked up.
bool Scene::IsDestroyRequested(const GameObject& aObject) const {
    return std::any_of(_objectsToDestroy.begin(), _objectsToDestroy.end(),
                       [&](const Ref<GameObject>& r) { return r.Get() == &aObject; });
}

void Scene::Forget(Component& aComponent) {
    Revision::Advance();
    if (auto* behaviour = aComponent.AsBehaviour()) {
        if (behaviour->_updateSlot != Behaviour::kNoSlot) {
            // Must come before the slot is cleared, since the busy entry is found by slot.
            SetUpdateBusy(behaviour->_updateSlot, false);
        }
        // Blanks the entry instead of erasing it, so the slots of the other behaviours stay right
        // until CompactStepLists renumbers them.
        auto clear = [&](std::vector<Behaviour*>& aList, std::size_t& aSlot) {
            if (aSlot != Behaviour::kNoSlot) {
                aList[aSlot] = nullptr;
                aSlot = Behaviour::kNoSlot;
                _hasForgotten = true;
            }
        };
        clear(_updaters, behaviour->_updateSlot);
        clear(_lateUpdaters, behaviour->_lateUpdateSlot);
        clear(_pendingStarts, behaviour->_pendingStartSlot);
    }
    // Comes after the destruction step, so a routine started in OnDestroy is ended too and none
    // outlives its owner.
    Routines::StopAll(aComponent);
}

void Scene::DestroyNow(Component& aComponent) {
    // A component that never had its creation step gets no destruction step.
    if (aComponent._hasAwoken) {
        RunStep(aComponent, "destruction step", [&] { aComponent.OnDestroy(); });
    }
    Forget(aComponent);
    auto& components = aComponent.GetGameObject()._components;
    std::erase(components, &aComponent);
    delete &aComponent;
}

void Scene::DestroyNow(GameObject& aObject) {
    std::vector<GameObject*> subtree;
    aObject.VisitHierarchy(true, [&](const GameObject& o) {
        subtree.push_back(const_cast<GameObject*>(&o));
        return true;
    });
    // All destruction steps run before anything is detached or freed, so each can still reach the
    // rest of the subtree. The walk is by index because a step may add components.
    for (GameObject* object : subtree) {
        for (std::size_t i = 0; i < object->_components.size(); ++i) {
            Component& component = *object->_components[i];
            if (component._hasAwoken) {
                RunStep(component, "destruction step", [&] { component.OnDestroy(); });
            }
        }
    }
    aObject.DetachFromScene();
    aObject.GetTransform().DetachFromParent();
    for (GameObject* object : subtree) {
        for (auto& component : object->_components) {
            Forget(*component);
        }
    }
    // Holds the whole subtree until the function returns, so no object's destructor runs while
    // _objects is being rearranged.
    std::vector<std::unique_ptr<GameObject>> doomed;
    doomed.reserve(subtree.size());
    for (GameObject* object : subtree) {
        doomed.push_back(TakeObject(*object));
    }
}

std::unique_ptr<GameObject> Scene::TakeObject(GameObject& aObject) {
    // The ownership list has no order, so the last object fills the gap: O(1) per object.
    const std::size_t slot = aObject._objectSlot;
    std::unique_ptr<GameObject> taken = std::move(_objects[slot]);
    // Taking slot 1 of A, B, C, D moves D there and gives A, D, C. When the taken object is the
    // last one, its entry is already empty and must not be dereferenced.
    if (slot + 1 != _objects.size()) {
        _objects[slot] = std::move(_objects.back());
        _objects[slot]->_objectSlot = slot;
    }
    _objects.pop_back();
    return taken;
}

void Scene::FlushRequested() {
    // Destruction steps may request more destruction, so this repeats until both lists stay empty.
    // Each batch is swapped out first, as a new request would otherwise grow the list being
    // walked.
    while (!_objectsToDestroy.empty() || !_componentsToDestroy.empty()) {
        std::vector<Ref<Component>> components;
        components.swap(_componentsToDestroy);
        for (auto& component : components) {
            if (Component* live = component.Get()) {
                DestroyNow(*live);
            }
        }
        std::vector<Ref<GameObject>> objects;
        objects.swap(_objectsToDestroy);
        for (auto& object : objects) {
            if (GameObject* live = object.Get()) {
                DestroyNow(*live);
            }
        }
    }
    if (_hasForgotten) {
        CompactStepLists();
    }
}

void Scene::CompactStepLists() {
    auto compact = [](std::vector<Behaviour*>& aList, std::size_t Behaviour::*aSlot) {
        // Keeps the order of those that remain: A, null, C becomes A, C, and C's slot goes from 2
        // to 1.
        std::erase(aList, nullptr);
        for (std::size_t i = 0; i < aList.size(); ++i) {
            aList[i]->*aSlot = i;
        }
    };
    compact(_updaters, &Behaviour::_updateSlot);
    // Busy entries are keyed by the old slots, so the list is rebuilt. Clearing it bypasses
    // SetUpdateBusy, hence the separate count below.
    _busyUpdaters.clear();
    ++_busyChanges;
    for (const Behaviour* behaviour : _updaters) {
        RefreshUpdateBusy(*behaviour);
    }
    compact(_lateUpdaters, &Behaviour::_lateUpdateSlot);
    compact(_pendingStarts, &Behaviour::_pendingStartSlot);
    // The waiting slots moved: the next frame looks at every pending behaviour again.
    _waitingOnEnabled.clear();
    _pendingStartsMayRun = true;
    _hasForgotten = false;
}

void Scene::DestroyAll() {
    std::vector<GameObject*> roots = _roots;
    for (GameObject* root : roots) {
        RequestDestroy(*root);
    }
    FlushDestroyed();
    // Cleared last, so destruction steps still see the scene as running.
    _running = false;
}

} // namespace Engine
