#include "engine/Physics.h"

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/ProcessState.h"

#include <algorithm>

namespace Engine {

namespace {
std::vector<Collider*> gColliders;
const bool kReset = ProcessState::OnReset([] { gColliders.clear(); });
} // namespace

void Physics::Register(Collider& aCollider) {
    gColliders.push_back(&aCollider);
}

void Physics::Unregister(Collider& aCollider) {
    std::erase(gColliders, &aCollider);
}

bool Physics::Raycast(const glm::vec3& aOrigin, const glm::vec3& aDirection, RaycastHit& aHit,
                      float aMaxDistance, int aLayerMask) {
    if (glm::length(aDirection) < 1e-12f) {
        return false;
    }
    glm::vec3 direction = glm::normalize(aDirection);
    bool found = false;
    for (Collider* collider : gColliders) {
        const GameObject& object = collider->GetGameObject();
        if (!collider->Enabled || !(aLayerMask & (1 << object.Layer)) ||
            !object.ActiveInHierarchy()) {
            continue;
        }
        std::optional<float> distance = collider->Intersect(aOrigin, direction);
        if (distance && *distance <= aMaxDistance && (!found || *distance < aHit.Distance)) {
            found = true;
            aHit = {collider, aOrigin + direction * *distance, *distance};
        }
    }
    return found;
}

} // namespace Engine
