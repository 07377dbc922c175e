/*
 * Binds a sprite renderer's picture, tint and sorting order after the fields inherited from
 * Renderer; SpriteAsset is bound as "Sprite".
 */
#include "engine/media/SpriteRenderer.h"

#include "engine/core/FieldBinding.h"

namespace Engine {

void SpriteRenderer::BindFields(FieldBinder& aFields) {
    aFields.Inherits<Renderer>()
        .Field("Sprite", &SpriteRenderer::SpriteAsset)
        .Field("Color", &SpriteRenderer::Color)
        .Field("SortingOrder", &SpriteRenderer::SortingOrder);
}

} // namespace Engine
