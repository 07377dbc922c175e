#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <optional>

namespace Engine {

// A shape that ray casts can hit; only while its object is active in the hierarchy and the
// collider is enabled. Shapes are in the object's local space (scaled with it).
class Collider : public Component {
public:
    static void BindFields(FieldBinder& aFields); // the fields scene files may set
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
    static void BindFields(FieldBinder& aFields); // the fields scene files may set
    glm::vec3 Size{1.0f};
    std::optional<float> Intersect(const glm::vec3& aOrigin,
                                   const glm::vec3& aDirection) const override;

private:
    std::optional<float> SlabTest(const glm::vec3& aOrigin, const glm::vec3& aDirection) const;

    // The last ray test, with the world matrix and its inverse it used: colliders rarely move
    // and a resting head casts the same ray again, and the inversion is most of a test.
    struct RayMemo {
        bool Valid = false;
        glm::mat4 LocalToWorld{1.0f};
        glm::mat4 WorldToLocal{1.0f};
        glm::vec3 Origin{0.0f};
        glm::vec3 Direction{0.0f};
        glm::vec3 Center{0.0f};
        glm::vec3 Size{0.0f};
        std::optional<float> Distance;
    };
    mutable RayMemo _memo;
};

// The radius scales with the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    static void BindFields(FieldBinder& aFields); // the fields scene files may set
    float Radius = 0.5f;
    std::optional<float> Intersect(const glm::vec3& aOrigin,
                                   const glm::vec3& aDirection) const override;
};

} // namespace Engine
