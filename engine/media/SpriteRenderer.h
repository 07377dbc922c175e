#pragma once

#include "engine/media/Renderer.h"
#include "engine/media/Sprite.h"

#include <glm/glm.hpp>

namespace Engine {

// Draws a sprite as a quad in the object's plane, tinted by Color; higher sorting orders draw
// over lower ones.
class SpriteRenderer : public Renderer {
public:
    static void BindFields(FieldBinder& aFields); // the fields scene files may set
    std::shared_ptr<Sprite> SpriteAsset;
    glm::vec4 Color{1.0f};
    int SortingOrder = 0;
};

} // namespace Engine
