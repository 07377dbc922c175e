/*
 * Builds a GL program from shader sources and sets its uniforms by name. The constructor compiles
 * both stages with a preamble for the context's dialect, links them and throws with the driver's
 * log on failure. After Use, the Set overloads write to the program through Location, which
 * remembers each lookup. A GL context must be current for construction, use and destruction.
 */
#include "window/GlProgram.h"

#include <glm/gtc/type_ptr.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Desktop {

namespace {
// OpenGL ES puts its name at the front of the version string, while desktop GL starts with the
// number: "OpenGL ES 3.0" gives ES, "3.3.0" gives DESKTOP. A null string counts as DESKTOP.
ShaderSources::Dialect ContextDialect() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version && std::string(version).rfind("OpenGL ES", 0) == 0
               ? ShaderSources::Dialect::ES
               : ShaderSources::Dialect::DESKTOP;
}

// The driver's log when aStatus of a shader or a program is not true, none when it is; shaders
// and programs each have their own pair of query functions.
template <class GetValue, class GetLog>
std::optional<std::string> FailureLog(GLuint aObject, GLenum aStatus, GetValue aGetValue,
                                      GetLog aGetLog) {
    GLint ok = GL_FALSE;
    aGetValue(aObject, aStatus, &ok);
    if (ok == GL_TRUE) {
        return std::nullopt;
    }
    GLint length = 0;
    aGetValue(aObject, GL_INFO_LOG_LENGTH, &length);
    // One char more than reported, zero-filled, so the text is terminated and data() is valid even
    // when the driver reports a length of 0.
    std::vector<char> log(static_cast<std::size_t>(length) + 1);
    aGetLog(aObject, length, nullptr, log.data());
    return std::string(log.data());
}

GLuint Compile(const std::string& aName, GLenum aKind, const char* aBody) {
    const std::string source = ShaderSources::Preamble(ContextDialect()) + aBody;
    const char* text = source.c_str();
    GLuint shader = glCreateShader(aKind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    if (auto log = FailureLog(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog)) {
        // Freed before the throw, since the caller never receives the handle.
        glDeleteShader(shader);
        throw std::runtime_error("shader \"" + aName + "\" (" +
                                 (aKind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 ") does not compile: " + *log);
    }
    return shader;
}
} // namespace

// Once constructed, the object holds a linked program; the name is kept for error messages.
GlProgram::GlProgram(const ShaderSources::Program& aSource) : _name(aSource.Name) {
    GLuint vertex = Compile(_name, GL_VERTEX_SHADER, aSource.Vertex);
    GLuint fragment = Compile(_name, GL_FRAGMENT_SHADER, aSource.Fragment);
    _program = glCreateProgram();
    glAttachShader(_program, vertex);
    glAttachShader(_program, fragment);
    // Locations take effect at linking, so they are bound before it. They match GlMesh, with
    // position at 0 and texture coordinates at 1, so a mesh can be drawn with any program built
    // here.
    glBindAttribLocation(_program, 0, "aPosition");
    glBindAttribLocation(_program, 1, "aUv");
    glLinkProgram(_program);
    // The shaders are still attached, so GL only marks them and frees them together with the
    // program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (auto log = FailureLog(_program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog)) {
        // The destructor does not run when a constructor throws, so the program is deleted here.
        glDeleteProgram(_program);
        throw std::runtime_error("shader \"" + _name + "\" does not link: " + *log);
    }
}

GlProgram::~GlProgram() {
    glDeleteProgram(_program);
}

void GlProgram::Use() const {
    glUseProgram(_program);
}

// Asks GL once per name. A name the linked program does not use gives -1, which is remembered too;
// GL ignores uniform writes to -1, so setting such a name has no effect and raises no error.
GLint GlProgram::Location(const char* aName) {
    auto found = _locations.find(aName);
    if (found != _locations.end()) {
        return found->second;
    }
    GLint location = glGetUniformLocation(_program, aName);
    _locations.emplace(aName, location);
    return location;
}

// The Set overloads write to the program currently in use, so Use must come first; otherwise the
// value goes to another program's uniform.
void GlProgram::Set(const char* aName, float aValue) {
    glUniform1f(Location(aName), aValue);
}

void GlProgram::Set(const char* aName, int aValue) {
    // Samplers are set through this overload too, with the texture unit's number as the value.
    glUniform1i(Location(aName), aValue);
}

void GlProgram::Set(const char* aName, const glm::vec2& aValue) {
    glUniform2fv(Location(aName), 1, glm::value_ptr(aValue));
}

void GlProgram::Set(const char* aName, const glm::vec4& aValue) {
    glUniform4fv(Location(aName), 1, glm::value_ptr(aValue));
}

void GlProgram::Set(const char* aName, const glm::mat4& aValue) {
    // GL_FALSE means no transposing: glm stores matrices by column, as GL expects them.
    glUniformMatrix4fv(Location(aName), 1, GL_FALSE, glm::value_ptr(aValue));
}

} // namespace Desktop
