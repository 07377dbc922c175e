/*
 * Maintains the list Main() searches: Awake appends, so the earliest camera still alive comes
 * first, and OnDestroy removes the pointer, which Main() would otherwise go on dereferencing.
 */
#include "engine/media/Camera.h"

#include "engine/core/FieldBinding.h"

#include "engine/core/ProcessState.h"

#include <algorithm>

namespace Engine {

const bool Camera::kResetRegistered = ProcessState::OnReset([] { gCameras.clear(); });

void Camera::Awake() {
    gCameras.push_back(this);
}

void Camera::OnDestroy() {
    std::erase(gCameras, this);
}

void Camera::BindFields(FieldBinder& aFields) {
    aFields.Inherits<Behaviour>()
        .Field("FieldOfView", &Camera::FieldOfView)
        .Field("NearClip", &Camera::NearClip)
        .Field("FarClip", &Camera::FarClip);
}

} // namespace Engine
