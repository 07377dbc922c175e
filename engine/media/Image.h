#pragma once

#include "engine/core/Component.h"
#include "engine/media/Material.h"
#include "engine/media/Sprite.h"

#include <glm/glm.hpp>

#include <memory>

namespace Engine {

// A UI picture filling its rectangle; FillAmount reveals it from the left, [0..1].
class Image : public Behaviour {
public:
    static void BindFields(FieldBinder& aFields); // the fields scene files may set
    std::shared_ptr<Sprite> SpriteAsset;
    glm::vec4 Color{1.0f};
    float FillAmount = 1.0f;
    std::shared_ptr<Material> ImageMaterial;
};

} // namespace Engine
