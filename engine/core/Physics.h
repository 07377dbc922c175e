#pragma once

#include <glm/glm.hpp>

namespace Engine {

class Collider;

struct RaycastHit {
    Collider* HitCollider = nullptr;
    glm::vec3 Point{0.0f};
    float Distance = 0.0f;
};

// Ray casts against the colliders of the current scene.
class Physics {
public:
    static constexpr int kAllLayers = ~0;

    // The nearest hit within aMaxDistance among active, enabled colliders whose object's layer
    // is in aLayerMask (bit n = layer n). Hits behind the origin do not count.
    static bool Raycast(const glm::vec3& aOrigin, const glm::vec3& aDirection, RaycastHit& aHit,
                        float aMaxDistance, int aLayerMask = kAllLayers);

    // Collider bookkeeping, by the colliders' creation and destruction steps.
    static void Register(Collider& aCollider);
    static void Unregister(Collider& aCollider);
};

} // namespace Engine
