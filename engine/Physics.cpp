/*
 * Keeps a process-wide list of registered colliders and answers ray queries with a linear scan for
 * the nearest hit. Each collider stores its own index in the list, so unregistering needs no
 * search, and closing the holes has to rewrite those indices.
 */
#include "engine/Physics.h"

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/ProcessState.h"

#include <algorithm>

namespace Engine {

namespace {
// In registration order (a ray's ties go to the earlier collider). An unregistered collider
// leaves nullptr, so that unregistering costs O(1); the holes are closed once they are half.
std::vector<Collider*> gColliders;
std::size_t gHoles = 0;
const bool kReset = ProcessState::OnReset([] {
    gColliders.clear();
    gHoles = 0;
});
} // namespace

void Physics::Register(Collider& aCollider) {
    aCollider._physicsSlot = gColliders.size();
    gColliders.push_back(&aCollider);
}

void Physics::Unregister(Collider& aCollider) {
    const std::size_t slot = aCollider._physicsSlot;
    // A collider already removed, or dropped by a reset, fails this test, so a repeated call
    // changes nothing and does not count a hole twice.
    if (slot >= gColliders.size() || gColliders[slot] != &aCollider) {
        return;
    }
    gColliders[slot] = nullptr;
    // With 4 slots the second hole gives 4 > 4 and nothing moves; the third gives 6 > 4 and closes
    // them.
    if (++gHoles * 2 > gColliders.size()) {
        std::erase(gColliders, nullptr);
        for (std::size_t i = 0; i < gColliders.size(); ++i) {
            gColliders[i]->_physicsSlot = i;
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
    for (Collider* collider : gColliders) {
        if (!collider) {
            continue;
        }
        const GameObject& object = collider->GetGameObject();
        if (!collider->Enabled || !(aLayerMask & (1 << object.Layer)) ||
            !object.ActiveInHierarchy()) {
            continue;
        }
        std::optional<float> distance = collider->Intersect(aOrigin, direction);
        // aHit is written on a hit alone, so a miss leaves the caller's value; found keeps the
        // first comparison from reading that stale distance.
        if (distance && *distance <= aMaxDistance && (!found || *distance < aHit.Distance)) {
            found = true;
            aHit = {collider, aOrigin + direction * *distance, *distance};
        }
    }
    return found;
}

} // namespace Engine
