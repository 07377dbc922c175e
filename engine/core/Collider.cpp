/*
 * Tests rays against boxes and spheres and keeps colliders registered with physics from waking to
 * destruction. Both shapes return a world-space distance, nothing on a miss or when the shape lies
 * wholly behind the origin, and about 0 when the ray starts inside. The box works in local space
 * and remembers its last test; the sphere is computed afresh in world space.
 */
#include "engine/core/Collider.h"

#include "engine/core/FieldBinding.h"

#include "engine/core/GameObject.h"
#include "engine/core/Physics.h"
#include "engine/core/SameBits.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void Collider::Awake() {
    Physics::Register(*this);
}
void Collider::OnDestroy() {
    Physics::Unregister(*this);
}

std::optional<float> BoxCollider::Intersect(const glm::vec3& aOrigin,
                                            const glm::vec3& aDirection) const {
    const glm::mat4 toWorld = GetTransform().LocalToWorldMatrix();
    // A changed matrix forces a new inverse and a new test; with the same matrix, the stored
    // result, a miss included, is reused only if ray, Center and Size also match.
    if (!_memo.Valid || !SameBits(_memo.LocalToWorld, toWorld)) {
        _memo.LocalToWorld = toWorld;
        _memo.WorldToLocal = glm::inverse(toWorld);
    } else if (SameBits(_memo.Origin, aOrigin) && SameBits(_memo.Direction, aDirection) &&
               SameBits(_memo.Center, Center) && SameBits(_memo.Size, Size)) {
        return _memo.Distance;
    }
    _memo.Valid = true;
    _memo.Origin = aOrigin;
    _memo.Direction = aDirection;
    _memo.Center = Center;
    _memo.Size = Size;
    // SlabTest reads both matrices from the memo, so they must be current by now.
    _memo.Distance = SlabTest(aOrigin, aDirection);
    return _memo.Distance;
}

std::optional<float> BoxCollider::SlabTest(const glm::vec3& aOrigin,
                                           const glm::vec3& aDirection) const {
    // In the object's local space; distances are mapped back to world units.
    const glm::mat4& toLocal = _memo.WorldToLocal;
    glm::vec3 origin = glm::vec3(toLocal * glm::vec4(aOrigin, 1.0f)) - Center;
    // With w = 0 the translation is left out. The result is not normalised, so t means the same
    // point on the local and the world ray.
    glm::vec3 direction = glm::vec3(toLocal * glm::vec4(aDirection, 0.0f));
    glm::vec3 half = Size * 0.5f;
    float near = -INFINITY;
    float far = INFINITY;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to this pair of faces cannot be divided by; it misses unless its origin
        // already lies between them.
        if (std::abs(direction[axis]) < 1e-12f) {
            if (origin[axis] < -half[axis] || origin[axis] > half[axis]) {
                return std::nullopt;
            }
            continue;
        }
        float t1 = (-half[axis] - origin[axis]) / direction[axis];
        float t2 = (half[axis] - origin[axis]) / direction[axis];
        // Keeps the latest entry and earliest exit over the axes. For half 1, origin -5 and
        // direction 1, t1 is 4 and t2 is 6.
        near = std::max(near, std::min(t1, t2));
        far = std::min(far, std::max(t1, t2));
    }
    if (far < std::max(near, 0.0f)) {
        return std::nullopt;
    }
    float t = near >= 0.0f ? near : 0.0f;
    glm::vec3 localHit = origin + Center + direction * t;
    glm::vec3 worldHit = glm::vec3(_memo.LocalToWorld * glm::vec4(localHit, 1.0f));
    return glm::length(worldHit - aOrigin);
}

std::optional<float> SphereCollider::Intersect(const glm::vec3& aOrigin,
                                               const glm::vec3& aDirection) const {
    glm::vec3 scale = glm::abs(GetTransform().LossyScale());
    float radius = Radius * std::max({scale.x, scale.y, scale.z});
    glm::vec3 toCenter = GetTransform().TransformPoint(Center) - aOrigin;
    float along = glm::dot(toCenter, aDirection);
    // Squared distance from centre to ray line, valid only for a unit direction. With toCenter (0,
    // 3, 10) along z it is 109 - 100 = 9; radius 5 then gives halfChord 4, enter 6 and exit 14.
    float distanceSquared = glm::dot(toCenter, toCenter) - along * along;
    float radiusSquared = radius * radius;
    if (distanceSquared > radiusSquared) {
        return std::nullopt;
    }
    float halfChord = std::sqrt(radiusSquared - distanceSquared);
    float enter = along - halfChord;
    float exit = along + halfChord;
    if (exit < 0.0f) {
        return std::nullopt;
    }
    return enter >= 0.0f ? enter : 0.0f;
}

void Collider::BindFields(FieldBinder& aFields) {
    aFields.Field("Enabled", &Collider::Enabled);
}

void BoxCollider::BindFields(FieldBinder& aFields) {
    aFields.Inherits<Collider>()
        .Field("Center", &BoxCollider::Center)
        .Field("Size", &BoxCollider::Size);
}

void SphereCollider::BindFields(FieldBinder& aFields) {
    aFields.Inherits<Collider>()
        .Field("Center", &SphereCollider::Center)
        .Field("Radius", &SphereCollider::Radius);
}

} // namespace Engine
