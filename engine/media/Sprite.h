#pragma once

#include "engine/media/Texture.h"

#include <memory>
#include <string>

namespace Engine {

// A picture drawn by a sprite renderer or a UI image: a whole texture.
class Sprite {
public:
    std::string Name;
    std::shared_ptr<Texture> SourceTexture;
};

} // namespace Engine
