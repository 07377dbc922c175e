/*
 * Binds a mesh renderer's fields on top of Renderer's, registering MeshShape's names before the
 * field that uses them.
 */
#include "engine/media/MeshRenderer.h"

#include "engine/core/ComponentRegistry.h"

namespace Engine {

void MeshRenderer::BindFields(FieldBinder& aFields) {
    RegisterEnum<MeshShape>(
        {{"QUAD", MeshShape::QUAD}, {"SPHERE", MeshShape::SPHERE}, {"BOX", MeshShape::BOX}});
    aFields.Inherits<Renderer>().Field("Mesh", &MeshRenderer::Mesh);
}

} // namespace Engine
