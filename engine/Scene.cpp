/*
 * Owns the objects of one scene and drives their components through awakening, first start,
 * per-frame updates and destruction. Behaviours sit in flat step lists and store their own index
 * in each; forgetting one leaves a null hole, which CompactStepLists closes later while
 * renumbering the rest. One bit per updater marks those that have started and are not idle, so
 * RunUpdates passes over the others cheaply. Destruction is requested first and carried out in
 * FlushRequested, so a step can ask for it without disturbing the list being walked.
 */
#include "engine/Scene.h"

#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Routine.h"

#include <algorithm>
#include <bit>

namespace Engine {

namespace {
constexpr std::size_t kBitsPerWord = 64;
} // namespace

Scene::Scene() = default;

Scene::~Scene() {
    DestroyAll();
}

GameObject& Scene::CreateObject(std::string aName, Transform* aParent, bool aRect) {
    std::unique_ptr<Transform> transform =
        aRect ? std::make_unique<RectTransform>() : std::make_unique<Transform>();
    auto object = std::make_unique<GameObject>(std::move(aName), *this, std::move(transform));
    GameObject& created = *object;
    created._objectSlot = _objects.size();
    _objects.push_back(std::move(object));
    _roots.push_back(&created);
    if (aParent) {
        created.GetTransform().SetParent(aParent, false);
    }
    // Before Begin, awakening is left to its walk over the roots; in a running scene the new
    // transform has to be awoken here.
    if (_running && created.ActiveInHierarchy()) {
        Awaken(created.GetTransform());
    }
    return created;
}

GameObject* Scene::Find(const std::string& aPath) const {
    // "A/B/C" splits into the root name "A" and the rest "B/C". Without a slash, find gives npos
    // and substr takes the whole path. Roots may share a name, so one that lacks the rest does not
    // end the search.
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
    // Set before the step runs, so that an Awake which leads back here cannot join the lists or
    // run a second time.
    aComponent._hasAwoken = true;
    if (auto* behaviour = aComponent.AsBehaviour()) {
        if (behaviour->_frameSteps & Behaviour::UPDATE_STEP) {
            behaviour->_updateSlot = _updaters.size();
            _updaters.push_back(behaviour);
            // The 65th updater needs a second word, as 1 * 64 < 65. Its bit stays 0 until
            // StartPending marks the behaviour as started.
            if (_busyUpdaters.size() * kBitsPerWord < _updaters.size()) {
                _busyUpdaters.push_back(0);
            }
        }
        if (behaviour->_frameSteps & Behaviour::LATE_UPDATE_STEP) {
            behaviour->_lateUpdateSlot = _lateUpdaters.size();
            _lateUpdaters.push_back(behaviour);
        }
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
    // Set before the walk, so that objects made by creation steps are awoken by CreateObject. The
    // roots are copied because such objects are added to _roots, which could invalidate the
    // iteration.
    _running = true;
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
    // Lowered before any step runs: a Start that creates a behaviour raises it again through
    // QueueStart, and clearing it afterwards would lose that.
    _pendingStartsMayRun = false;
    _waitingOnEnabled.clear();
    // The pass walks its own list, so behaviours queued by a Start step land in _pendingStarts and
    // wait for the next call.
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
            behaviour->_pendingStartSlot = _pendingStarts.size();
            _pendingStarts.push_back(behaviour);
            continue;
        }
        // The behaviour has left the queue, so its slot must no longer point into _pendingStarts,
        // where Forget would null another's entry. Being started then turns on its update bit
        // unless it is idle.
        behaviour->_pendingStartSlot = Behaviour::kNoSlot;
        behaviour->_hasStarted = true;
        RefreshUpdateBusy(*behaviour);
        RunStep(*behaviour, "before-first-frame step", [&] { behaviour->Start(); });
    }
    _startsInProgress.clear();
}

void Scene::SetUpdateBusy(std::size_t aSlot, bool aBusy) {
    // Slot 70 is bit 6 of word 1.
    const std::uint64_t bit = std::uint64_t{1} << (aSlot % kBitsPerWord);
    std::uint64_t& word = _busyUpdaters[aSlot / kBitsPerWord];
    word = aBusy ? word | bit : word & ~bit;
}

void Scene::RefreshUpdateBusy(const Behaviour& aBehaviour) {
    if (aBehaviour._updateSlot != Behaviour::kNoSlot) {
        SetUpdateBusy(aBehaviour._updateSlot, aBehaviour._hasStarted && !aBehaviour._updateIdle);
    }
}

void Scene::RunUpdates() {
    // Behaviours that join during the pass wait for the next frame; the busy bits are read
    // afresh at every step, so that a behaviour woken by an earlier one runs in its turn and
    // one idled by an earlier one is passed over.
    const std::size_t count = _updaters.size();
    for (std::size_t word = 0; word * kBitsPerWord < count; ++word) {
        const std::size_t inPass = std::min(count - word * kBitsPerWord, kBitsPerWord);
        // With 70 updaters the second word covers 6 of them and the mask is 63. A full word is
        // handled apart because shifting a 64-bit value by 64 is undefined.
        std::uint64_t ahead =
            inPass == kBitsPerWord ? ~std::uint64_t{0} : (std::uint64_t{1} << inPass) - 1;
        while (const std::uint64_t busy = _busyUpdaters[word] & ahead) {
            // Passes the first busy bit and every bit below it.
            ahead &= ~(busy ^ (busy - 1));
            Behaviour& behaviour =
                *_updaters[word * kBitsPerWord + static_cast<std::size_t>(std::countr_zero(busy))];
            if (behaviour.Enabled && behaviour.GetGameObject().ActiveInHierarchy()) {
                RunStep(behaviour, "per-frame step", [&] { behaviour.Update(); });
            }
        }
    }
}

void Scene::RequestDestroy(GameObject& aObject) {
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

bool Scene::IsDestroyRequested(const GameObject& aObject) const {
    return std::any_of(_objectsToDestroy.begin(), _objectsToDestroy.end(),
                       [&](const Ref<GameObject>& r) { return r.Get() == &aObject; });
}

void Scene::Forget(Component& aComponent) {
    if (auto* behaviour = aComponent.AsBehaviour()) {
        if (behaviour->_updateSlot != Behaviour::kNoSlot) {
            // RunUpdates dereferences the entry of a set bit without a null check, so the bit has
            // to go before the entry becomes null.
            SetUpdateBusy(behaviour->_updateSlot, false);
        }
        auto clear = [&](std::vector<Behaviour*>& aList, std::size_t& aSlot) {
            if (aSlot != Behaviour::kNoSlot) {
                // A hole rather than an erase keeps the other stored slots valid, also for a pass
                // that is under way.
                aList[aSlot] = nullptr;
                aSlot = Behaviour::kNoSlot;
                _hasForgotten = true;
            }
        };
        clear(_updaters, behaviour->_updateSlot);
        clear(_lateUpdaters, behaviour->_lateUpdateSlot);
        clear(_pendingStarts, behaviour->_pendingStartSlot);
    }
    Routines::StopAll(aComponent);
}

void Scene::DestroyNow(Component& aComponent) {
    // A component that never awoke gets no destruction step.
    if (aComponent._hasAwoken) {
        RunStep(aComponent, "destruction step", [&] { aComponent.OnDestroy(); });
    }
    Forget(aComponent);
    auto& components = aComponent.GetGameObject()._components;
    std::erase_if(components, [&](const auto& c) { return c.get() == &aComponent; });
}

void Scene::DestroyNow(GameObject& aObject) {
    std::vector<GameObject*> subtree;
    aObject.VisitHierarchy(true, [&](const GameObject& o) {
        subtree.push_back(const_cast<GameObject*>(&o));
        return true;
    });
    // Destruction steps run while the whole subtree is still linked and alive, so a step can reach
    // its parent, children and siblings. Walking by index allows for a step that adds components.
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
    // Step lists and routines hold plain pointers to these components, so they must let go before
    // the objects are freed.
    for (GameObject* object : subtree) {
        for (auto& component : object->_components) {
            Forget(*component);
        }
    }
    // Ownership is collected here and released when the function returns, so no object of the
    // subtree is freed while others are still being taken out.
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
    // Taking slot 2 of 5 moves the object from slot 4 into the gap and rewrites its stored slot.
    // If the taken object is the last one, the pop alone is enough.
    if (slot + 1 != _objects.size()) {
        _objects[slot] = std::move(_objects.back());
        _objects[slot]->_objectSlot = slot;
    }
    _objects.pop_back();
    return taken;
}

void Scene::FlushRequested() {
    // Destruction steps may request more destruction, so this repeats until both lists stay empty.
    // Each batch is swapped out first, because new requests append to the member lists.
    while (!_objectsToDestroy.empty() || !_componentsToDestroy.empty()) {
        std::vector<Ref<Component>> components;
        components.swap(_componentsToDestroy);
        for (auto& component : components) {
            // A target already gone, through a duplicate request or along with its parent, gives
            // null here.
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
        std::erase(aList, nullptr);
        for (std::size_t i = 0; i < aList.size(); ++i) {
            aList[i]->*aSlot = i;
        }
    };
    compact(_updaters, &Behaviour::_updateSlot);
    // Rounds up: 65 updaters need (65 + 63) / 64 = 2 words. The bits are rebuilt from each
    // behaviour's state because compaction changed which slot they stand for.
    _busyUpdaters.assign((_updaters.size() + kBitsPerWord - 1) / kBitsPerWord, 0);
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
    // Requesting the roots is enough, since DestroyNow takes the whole hierarchy below each.
    for (GameObject* root : roots) {
        RequestDestroy(*root);
    }
    FlushDestroyed();
    _running = false;
}

} // namespace Engine
