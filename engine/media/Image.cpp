/*
 * Binds the picture's fields for scene files; the keys "Sprite" and "Material" fill SpriteAsset
 * and ImageMaterial.
 */
#include "engine/media/Image.h"

#include "engine/core/FieldBinding.h"

namespace Engine {

void Image::BindFields(FieldBinder& aFields) {
    aFields.Inherits<Behaviour>()
        .Field("Sprite", &Image::SpriteAsset)
        .Field("Color", &Image::Color)
        .Field("FillAmount", &Image::FillAmount)
        .Field("Material", &Image::ImageMaterial);
}

} // namespace Engine
