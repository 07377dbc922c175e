#pragma once

#include "engine/media/MeshRenderer.h"
#include "window/Gl.h"

namespace Desktop {

// A unit mesh on the GPU: position (attribute 0, metres) and texture coordinates (attribute 1).
// QUAD 1 x 1 in the XY plane, u along +x, v along +y; SPHERE of diameter 1; BOX 1 x 1 x 1; all
// centred on the origin. Needs a current GL context for its whole life.
class GlMesh {
public:
    explicit GlMesh(Engine::MeshShape aShape);
    ~GlMesh();
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    void Draw() const;

private:
    GLuint _vertexArray = 0;
    GLuint _vertexBuffer = 0;
    GLuint _indexBuffer = 0;
    GLsizei _indexCount = 0;
};

} // namespace Desktop
