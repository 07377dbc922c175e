#pragma once

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <string>
#include <unordered_map>

namespace Desktop {

// A linked GLSL 3.3 program with cached uniform locations. Needs a current GL context for its
// whole life; a shader that fails to compile throws std::runtime_error with the GL log.
class GlProgram {
public:
    GlProgram(const std::string& aName, const char* aVertexSource, const char* aFragmentSource);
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
