/*
 * Keeps each object's pose relative to its parent and derives world poses from it on demand. World
 * queries compare the local values and the parent's version with what the cached pose was made
 * from, and recompute only the levels that differ, from the root down. Setters taking world values
 * convert them into the parent's space and write the local fields, so the next query sees the
 * change without any dirty flag. LookAt keeps a similar memo of its last aim, and re-parenting
 * reads the world pose before it changes the links.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/SameBits.h"

#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
// Brings an angle into [0, 360). fmod keeps the sign of its input, so -450 gives -90, which
// becomes 270.
float WrapDegrees(float aDegrees) {
    float wrapped = std::fmod(aDegrees, 360.0f);
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    // Values a rounding step below 360 read as 0, as the angles were meant.
    return wrapped >= 360.0f - 1e-4f ? 0.0f : wrapped;
}
} // namespace

glm::quat Transform::EulerToQuat(const glm::vec3& aDegrees) {
    glm::vec3 r = glm::radians(aDegrees);
    // z first, then x, then y: q = y * x * z.
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 Transform::QuatToEuler(const glm::quat& aRotation) {
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    // The Y, X, Z extraction order matches the product in EulerToQuat; another order would give
    // angles that do not convert back to the same rotation.
    glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(aRotation)), yaw, pitch, roll);
    return {WrapDegrees(glm::degrees(pitch)), WrapDegrees(glm::degrees(yaw)),
            WrapDegrees(glm::degrees(roll))};
}

namespace {
// Incremented before use, so the first version given out is 1 and 0 stays free to mean "no
// parent".
std::uint64_t gWorldVersions = 0;
} // namespace

bool Transform::IsWorldCurrent() const {
    const std::uint64_t parentVersion = _parent ? _parent->_world.Version : 0;
    // The parent's version is its stored one, which may itself be out of date, so true proves
    // nothing about the ancestors. World and RefreshWorld check those as well.
    return _world.ParentVersion == parentVersion && SameBits(_world.Locals, Locals());
}

const Transform::WorldCache& Transform::World() const {
    // Nearly every query finds the whole chain current: one walk up without calls. A level is
    // current when its local values and its parent's stored version are what it was made from;
    // every level current makes the chain current.
    for (const Transform* level = this; level->IsWorldCurrent();) {
        level = level->_parent;
        if (!level) {
            return _world;
        }
    }
    return RefreshWorld();
}

const Transform::WorldCache& Transform::RefreshWorld() const {
    // The parent goes first: if it is recomputed it takes a new version, which then makes this
    // level fail its own check. With a root going from version 7 to 8, a child that stored 7 is
    // recomputed even though its local values are unchanged.
    const WorldCache* parent = _parent ? &_parent->RefreshWorld() : nullptr;
    return IsWorldCurrent() ? _world : RecomputeWorld(parent);
}

// The world pose computed anew, apart from the check above, which nearly every query ends in.
[[gnu::noinline]] const Transform::WorldCache&
Transform::RecomputeWorld(const WorldCache* aParent) const {
    // Read right to left: a point is scaled, then rotated, then moved into the parent's space.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), LocalPosition) *
                      glm::mat4_cast(LocalRotation) * glm::scale(glm::mat4(1.0f), LocalScale);
    _world.Matrix = aParent ? aParent->Matrix * local : local;
    _world.Rotation = aParent ? aParent->Rotation * LocalRotation : LocalRotation;
    _world.Locals = Locals();
    _world.ParentVersion = aParent ? aParent->Version : 0;
    // The new number is what tells the children, at their next query, that their stored poses are
    // stale.
    _world.Version = ++gWorldVersions;
    return _world;
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    return World().Matrix;
}

glm::vec3 Transform::Position() const {
    // Needs only the parent's pose, so this object's own matrix is not brought up to date here.
    return _parent ? _parent->TransformPoint(LocalPosition) : LocalPosition;
}

void Transform::SetPosition(const glm::vec3& aWorldPosition) {
    LocalPosition = _parent ? _parent->InverseTransformPoint(aWorldPosition) : aWorldPosition;
}

void Transform::SetRotationBelowParent(const glm::quat& aWorldRotation) {
    // World rotation is parent * local, so the parent's inverse on the left leaves the local part.
    // The parent must not be null; SetRotation checks that.
    LocalRotation = glm::normalize(glm::inverse(_parent->Rotation()) * aWorldRotation);
}

glm::vec3 Transform::LocalEulerAngles() const {
    return QuatToEuler(LocalRotation);
}
void Transform::SetLocalEulerAngles(const glm::vec3& aDegrees) {
    LocalRotation = EulerToQuat(aDegrees);
}
glm::vec3 Transform::EulerAngles() const {
    return QuatToEuler(Rotation());
}
void Transform::SetEulerAngles(const glm::vec3& aDegrees) {
    SetRotation(EulerToQuat(aDegrees));
}

glm::vec3 Transform::LossyScale() const {
    // Multiplies the scales axis by axis up the chain and leaves rotations out, so it is not the
    // exact world scale when a rotated child sits below an unevenly scaled parent.
    return _parent ? _parent->LossyScale() * LocalScale : LocalScale;
}

glm::vec3 Transform::Forward() const {
    return Rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::Up() const {
    return Rotation() * glm::vec3(0, 1, 0);
}
glm::vec3 Transform::Right() const {
    return Rotation() * glm::vec3(1, 0, 0);
}

void Transform::LookAt(const glm::vec3& aWorldPoint) {
    // World() refreshes the parent's chain before its version is read; a stored version could hide
    // a move of an ancestor.
    const WorldCache* parent = _parent ? &_parent->World() : nullptr;
    const std::uint64_t parentVersion = parent ? parent->Version : 0;
    if (_look.ParentVersion != parentVersion || !SameBits(_look.Point, aWorldPoint) ||
        !SameBits(_look.LocalPosition, LocalPosition)) {
        Reaim(aWorldPoint, parent);
    }
    // Written on a remembered aim too, because LocalRotation is a public field and may have
    // changed since the last call.
    if (_look.Turns) {
        LocalRotation = _look.LocalRotation;
    }
}

// The aim computed anew, apart from the check for an unchanged aim, which nearly every call
// ends in.
[[gnu::noinline]] void Transform::Reaim(const glm::vec3& aWorldPoint, const WorldCache* aParent) {
    // The parent's pose once, for the position and for the rotation: what Position() and
    // _parent->Rotation() would give.
    const glm::vec3 position =
        aParent ? glm::vec3(aParent->Matrix * glm::vec4(LocalPosition, 1.0f)) : LocalPosition;
    // When the point is too close, the remembered rotation is left as it was, and Turns being
    // false keeps LookAt from applying it.
    _look.Turns = AimFrom(position, aWorldPoint, aParent, _look.LocalRotation);
    _look.Point = aWorldPoint;
    _look.LocalPosition = LocalPosition;
    _look.ParentVersion = aParent ? aParent->Version : 0;
}

bool Transform::AimFrom(const glm::vec3& aPosition, const glm::vec3& aWorldPoint,
                        const WorldCache* aParent, glm::quat& aLocalRotation) {
    glm::vec3 direction = aWorldPoint - aPosition;
    // Normalizing a zero vector would divide by zero, so a point this close gives no direction.
    if (glm::length(direction) < 1e-6f) {
        return false;
    }
    direction = glm::normalize(direction);
    const float yaw = std::atan2(direction.x, direction.z);
    // Negated because a positive turn about x tips +z towards -y. Straight up, (0, 1, 0), gives
    // pitch -90 degrees; (1, 0, 0) gives yaw 90 and pitch 0. The clamp keeps a rounding excess out
    // of asin, which would return NaN.
    const float pitch = -std::asin(std::clamp(direction.y, -1.0f, 1.0f));
    const glm::quat rotation = EulerToQuat(glm::degrees(glm::vec3(pitch, yaw, 0.0f)));
    // What SetRotation would compute.
    aLocalRotation =
        aParent ? glm::normalize(glm::inverse(aParent->Rotation) * rotation) : rotation;
    return true;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& aLocalPoint) const {
    return glm::vec3(World().Matrix * glm::vec4(aLocalPoint, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& aWorldPoint) const {
    return glm::vec3(glm::inverse(World().Matrix) * glm::vec4(aWorldPoint, 1.0f));
}

void Transform::SetParent(Transform* aParent, bool aWorldPositionStays) {
    // A parent from this object's own subtree would close a cycle, and the walks up the parent
    // links would not end.
    if (aParent == _parent || aParent == this || (aParent && aParent->IsChildOf(*this))) {
        return;
    }
    // The world pose has to be read while the old parent is still linked.
    glm::vec3 position = Position();
    glm::quat rotation = Rotation();
    glm::vec3 scale = LossyScale();
    // Detaching runs under the old parent and attaching under the new one, so the links change
    // strictly between the two calls.
    GetGameObject().DetachFromScene();
    DetachFromParent();
    _parent = aParent;
    if (aParent) {
        aParent->_children.push_back(this);
    }
    GetGameObject().AttachToScene();
    if (aWorldPositionStays) {
        SetPosition(position);
        SetRotation(rotation);
        glm::vec3 parentScale = aParent ? aParent->LossyScale() : glm::vec3(1.0f);
        // Inverts LossyScale: a kept scale of 6 below a parent scale of 2 gives a local 3.
        LocalScale = scale / parentScale;
    }
    GetGameObject().OnHierarchyChanged();
}

void Transform::DetachFromParent() {
    if (_parent) {
        auto& siblings = _parent->_children;
        // Erasing keeps the remaining siblings in order, though those after this one move down an
        // index.
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        _parent = nullptr;
    }
}

// Starts at this transform itself, so a transform counts as its own child.
bool Transform::IsChildOf(const Transform& aAncestor) const {
    for (const Transform* t = this; t; t = t->_parent) {
        if (t == &aAncestor) {
            return true;
        }
    }
    return false;
}

// Goes down one level per segment: "a/b" looks for a child "a", then for "b" among its children.
// The first child with a matching name wins, without backtracking, so a "b" below a second "a" is
// not found. A missing segment sets current to null, which ends the loop and is returned.
Transform* Transform::Find(const std::string& aPath) const {
    const Transform* current = this;
    std::size_t start = 0;
    while (current && start <= aPath.size()) {
        std::size_t end = aPath.find('/', start);
        std::string segment = aPath.substr(start, end == std::string::npos ? end : end - start);
        const Transform* next = nullptr;
        for (const Transform* child : current->_children) {
            if (child->GetGameObject().GetName() == segment) {
                next = child;
                break;
            }
        }
        current = next;
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return const_cast<Transform*>(current);
}

} // namespace Engine
