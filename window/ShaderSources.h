#pragma once

#include <string>
#include <vector>

namespace Desktop {

// The GLSL of every program the renderer draws with, written once for OpenGL 3.3 core and
// OpenGL ES 3.0 / WebGL 2 alike: the two differ only in the lines Preamble puts in front.
class ShaderSources {
public:
    enum class Dialect {
        DESKTOP, // #version 330 core
        ES       // #version 300 es with high default precisions
    };

    struct Program {
        std::string Name;
        const char* Vertex;   // body, without the preamble
        const char* Fragment; // body, without the preamble
    };

    static const std::vector<Program>& All();
    // The program named aName; throws std::out_of_range for a name that is not in All.
    static const Program& Get(const std::string& aName);
    // The version and precision lines of aDialect, ending in a newline.
    static std::string Preamble(Dialect aDialect);
};

} // namespace Desktop
