#pragma once

#include "window/Gl.h"
#include "window/ShaderSources.h"

#include <glm/glm.hpp>

#include <string>
#include <unordered_map>

namespace Desktop {

// A linked program with cached uniform locations, compiled with the preamble of the current
// context's GLSL (ES on an OpenGL ES or WebGL context). Needs a current GL context for its
// whole life; a shader that fails to compile throws std::runtime_error with the GL log.
class GlProgram {
public:
    explicit GlProgram(const ShaderSources::Program& aSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void Use() const;
    // Setters of uniforms the program does not have do nothing.
    void Set(const char* aName, float aValue);
    void Set(const char* aName, int aValue);
    void Set(const char* aName, const glm::vec2& aValue);
    void Set(const char* aName, const glm::vec4& aValue);
    void Set(const char* aName, const glm::mat4& aValue);

private:
    GLint Location(const char* aName);

    std::string _name;
    GLuint _program = 0;
    std::unordered_map<std::string, GLint> _locations;
};

} // namespace Desktop
