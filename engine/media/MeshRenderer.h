#pragma once

#include "engine/media/Renderer.h"

namespace Engine {

enum class MeshShape { QUAD, SPHERE, BOX };

// Draws a unit mesh (quad 1 x 1, sphere of diameter 1, box 1 x 1 x 1) scaled by the transform.
// A sphere is seen from the inside as well, for the panorama.
class MeshRenderer : public Renderer {
public:
    static void BindFields(FieldBinder& aFields); // the fields scene files may set
    MeshShape Mesh = MeshShape::QUAD;
};

} // namespace Engine
