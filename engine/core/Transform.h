#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <vector>

namespace Engine {

// A transform's own values, relative to its parent, as one record: what its world pose is
// computed from, so that a memo of them compares them in one go.
struct TransformLocals {
    glm::vec3 LocalPosition{0.0f};
    glm::quat LocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 LocalScale{1.0f};
};
// No padding: a bitwise comparison sees the values alone.
static_assert(sizeof(TransformLocals) == 10 * sizeof(float));

// Position, rotation and scale of an object, relative to its parent, and the hierarchy.
// Axes: left-handed, +x right, +y up, +z forward. Euler angles are degrees, applied z, then x,
// then y. forward = rotation x (0, 0, 1), up = rotation x (0, 1, 0).
// LocalPosition, LocalRotation and LocalScale are public fields (from TransformLocals).
class Transform : public Component, public TransformLocals {
public:
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& aWorldPosition);
    glm::quat Rotation() const { return _parent ? World().Rotation : LocalRotation; }
    void SetRotation(const glm::quat& aWorldRotation) {
        if (_parent) {
            SetRotationBelowParent(aWorldRotation);
        } else {
            LocalRotation = aWorldRotation;
        }
    }
    glm::vec3 LocalEulerAngles() const; // degrees, each in [0, 360)
    void SetLocalEulerAngles(const glm::vec3& aDegrees);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& aDegrees);
    glm::vec3 LossyScale() const;

    glm::vec3 Forward() const;
    glm::vec3 Up() const;
    glm::vec3 Right() const;
    // Turns the object so that its forward axis points at aWorldPoint, keeping world up.
    void LookAt(const glm::vec3& aWorldPoint);

    glm::mat4 LocalToWorldMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& aLocalPoint) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& aWorldPoint) const;

    Transform* Parent() const { return _parent; }
    const std::vector<Transform*>& Children() const { return _children; }
    std::size_t ChildCount() const { return _children.size(); }
    Transform* GetChild(std::size_t aIndex) const { return _children.at(aIndex); }
    // Re-parents; with aWorldPositionStays the world pose is kept, else the local one.
    void SetParent(Transform* aParent, bool aWorldPositionStays = true);
    bool IsChildOf(const Transform& aAncestor) const;
    // The descendant at a "/"-separated path of child names, or nullptr.
    Transform* Find(const std::string& aPath) const;

    static glm::quat EulerToQuat(const glm::vec3& aDegrees);
    static glm::vec3 QuatToEuler(const glm::quat& aRotation);

private:
    friend class GameObject;
    friend class Scene;
    void DetachFromParent();
    void SetRotationBelowParent(const glm::quat& aWorldRotation);

    // The world pose as last computed, with the local values and the parent's version it was
    // computed from: a query whose inputs are unchanged reuses it. The local values are public
    // fields, written directly and through pointers, so they are compared rather than tracked.
    // Every computation takes a new version, process-wide, so an equal parent version also
    // means the same parent.
    struct WorldCache {
        static constexpr std::uint64_t kNeverComputed = ~std::uint64_t{0};
        TransformLocals Locals;
        std::uint64_t ParentVersion = kNeverComputed; // 0: computed as a root
        std::uint64_t Version = 0;
        glm::mat4 Matrix{1.0f};
        glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    const WorldCache& World() const;
    const TransformLocals& Locals() const { return *this; }
    bool IsWorldCurrent() const; // this level only, against its parent's stored pose
    // Brings the chain up to date from the root down.
    const WorldCache& RefreshWorld() const;
    // Computes and stores the pose from the local values and aParent's pose (null: a root).
    const WorldCache& RecomputeWorld(const WorldCache* aParent) const;

    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    mutable WorldCache _world;
    // LookAt's last inputs and what it gave, so that an unchanged aim from an unchanged place
    // costs a comparison: the parent's world version stands for its whole pose.
    struct LookCache {
        glm::vec3 Point{0.0f};
        glm::vec3 LocalPosition{0.0f};
        std::uint64_t ParentVersion = WorldCache::kNeverComputed; // never aimed; 0: no parent
        bool Turns = false; // false: the point was too close to aim at
        glm::quat LocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    // Aims afresh and remembers it; aParent is the parent's current pose (null: a root).
    void Reaim(const glm::vec3& aWorldPoint, const WorldCache* aParent);
    // The local rotation that aims at aWorldPoint from aPosition, or none when too close.
    static bool AimFrom(const glm::vec3& aPosition, const glm::vec3& aWorldPoint,
                        const WorldCache* aParent, glm::quat& aLocalRotation);
    LookCache _look;
};

} // namespace Engine
