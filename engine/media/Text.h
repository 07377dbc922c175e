#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <string>

namespace Engine {

// A UI label.
class Text : public Behaviour {
public:
    static void BindFields(FieldBinder& aFields); // the fields scene files may set
    std::string Content;
    glm::vec4 Color{1.0f};
    int FontSize = 14;
};

} // namespace Engine
