#pragma once

#include "engine/Component.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <optional>

namespace Engine {

// A shape that ray casts can hit; only while its object is active in the hierarchy and the
// collider is enabled. Shapes are in the object's local space (scaled with it).
class Collider : public Component {
public:
    bool Enabled = true;
    glm::vec3 Center{0.0f};

    void Awake() override;
    void OnDestroy() override;

    // Distance along the ray (origin, unit direction) to the first hit, if any.
    virtual std::optional<float> Intersect(const glm::vec3& aOrigin,
                                           const glm::vec3& aDirection) const = 0;

private:
    friend class Physics;
    std::size_t _physicsSlot = 0; // position in the physics registry while registered
};

class BoxCollider : public Collider {
public:
    glm::vec3 Size{1.0f};
    std::optional<float> Intersect(const glm::vec3& aOrigin,
                                   const glm::vec3& aDirection) const override;

private:
    // The object's world matrix and its inverse as last used: colliders rarely move, and the
    // inversion is most of a ray test.
    const glm::mat4& WorldToLocal(const glm::mat4& aLocalToWorld) const;

    mutable glm::mat4 _invertedMatrix{1.0f};
    mutable glm::mat4 _inverse{1.0f};
    mutable bool _hasInverse = false;
};

// The radius scales with the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    float Radius = 0.5f;
    std::optional<float> Intersect(const glm::vec3& aOrigin,
                                   const glm::vec3& aDirection) const override;
};

} // namespace Engine
