/*
 * Gives a renderer its own material copy, so changing it leaves the shared material as it was;
 * textures stay shared through their pointers.
 */
#include "engine/media/Renderer.h"

#include "engine/core/FieldBinding.h"

namespace Engine {

const std::shared_ptr<Material>& Renderer::MakeOwnMaterial() {
    _ownMaterial = SharedMaterial ? std::make_shared<Material>(*SharedMaterial)
                                  : std::make_shared<Material>("Default", "default");
    return _ownMaterial;
}

void Renderer::SetMaterial(std::shared_ptr<Material> aMaterial) {
    // Null clears both, so the next MaterialInstance() makes the default material.
    SharedMaterial = aMaterial;
    _ownMaterial = aMaterial ? std::make_shared<Material>(*aMaterial) : nullptr;
}

void Renderer::BindFields(FieldBinder& aFields) {
    aFields.Field("Enabled", &Renderer::Enabled).Field("Material", &Renderer::SharedMaterial);
}

} // namespace Engine
