#include "engine/core/Physics.h"

#include "engine/core/Collider.h"
#include "engine/core/GameObject.h"
#include "engine/core/ProcessState.h"

#include <algorithm>

namespace Engine {

namespace {
// What a ray cast reads of each collider, in registration order (a ray's ties go to the earlier
// collider): a collider's object is fixed for its life, so it is kept beside it, one load
// nearer. An unregistered collider leaves a hole (no collider), so that unregistering costs
// O(1); the holes are closed once they are half.
struct Registered {
    Collider* Shape;
    const GameObject* Object;
};
std::vector<Registered> gColliders;
std::size_t gHoles = 0;
const bool kReset = ProcessState::OnReset([] {
    gColliders.clear();
    gHoles = 0;
});
} // namespace

void Physics::Register(Collider& aCollider) {
    aCollider._physicsSlot = gColliders.size();
    gColliders.push_back({&aCollider, &aCollider.GetGameObject()});
}

void Physics::Unregister(Collider& aCollider) {
    const std::size_t slot = aCollider._physicsSlot;
    if (slot >= gColliders.size() || gColliders[slot].Shape != &aCollider) {
        return;
    }
    gColliders[slot] = {nullptr, nullptr};
    if (++gHoles * 2 > gColliders.size()) {
        std::erase_if(gColliders, [](const Registered& aEntry) { return !aEntry.Shape; });
        for (std::size_t i = 0; i < gColliders.size(); ++i) {
            gColliders[i].Shape->_physicsSlot = i;
        }
        gHoles = 0;
    }
}

bool Physics::Raycast(const glm::vec3& aOrigin, const glm::vec3& aDirection, RaycastHit& aHit,
                      float aMaxDistance, int aLayerMask) {
    if (glm::length(aDirection) < 1e-12f) {
        return false;
    }
    glm::vec3 direction = glm::normalize(aDirection);
    bool found = false;
    for (const Registered& entry : gColliders) {
        // The layer first: it turns most colliders away. A hole has no object.
        const GameObject* object = entry.Object;
        if (!object || !(aLayerMask & (1 << object->Layer)) || !object->ActiveInHierarchy() ||
            !entry.Shape->Enabled) {
            continue;
        }
        std::optional<float> distance = entry.Shape->Intersect(aOrigin, direction);
        if (distance && *distance <= aMaxDistance && (!found || *distance < aHit.Distance)) {
            found = true;
            aHit = {entry.Shape, aOrigin + direction * *distance, *distance};
        }
    }
    return found;
}

} // namespace Engine
