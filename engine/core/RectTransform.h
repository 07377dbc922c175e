#pragma once

#include "engine/core/Transform.h"

namespace Engine {

// The transform of a UI element. Anchors sit at the parent's centre, so the anchored 3D
// position is the local position; the size is the element's width and height in canvas units.
class RectTransform : public Transform {
public:
    static void BindFields(FieldBinder& aFields); // the fields scene files may set
    glm::vec2 SizeDelta{100.0f, 100.0f};

    glm::vec3 AnchoredPosition3D() const { return LocalPosition; }
    void SetAnchoredPosition3D(const glm::vec3& aPosition) { LocalPosition = aPosition; }
};

} // namespace Engine
