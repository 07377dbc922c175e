/*
 * Builds the vertices and indices of a quad, box or sphere in main memory and copies them into GPU
 * buffers that one indexed call can draw. The constructor picks a builder by shape, uploads the
 * resulting Geometry and records its layout in a vertex array object, so Draw needs just that
 * object and the index count. The Geometry itself is dropped after the upload. Attribute numbers 0
 * and 1 have to match those GlProgram binds before linking.
 */
#include "window/GlMesh.h"

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace Desktop {

namespace {
// GL takes a vertex attribute's offset in the bound buffer as a pointer.
const void* AttributeOffset(std::size_t aOffset) {
    return reinterpret_cast<const void*>(aOffset); // NOLINT(performance-no-int-to-ptr)
}

struct Vertex {
    glm::vec3 Position;
    glm::vec2 Uv;
};

struct Geometry {
    std::vector<Vertex> Vertices;
    std::vector<GLuint> Indices;
};

// Appends four corners and the two triangles that share the diagonal from corner 0 to corner 2.
// Indices count on from the vertices already present: the second face of a box has base 4 and adds
// 4, 5, 6, 4, 6, 7. Faces share no vertices, because a box corner needs different texture
// coordinates on each face.
void AddFace(Geometry& aGeometry, const std::array<glm::vec3, 4>& aCorners) {
    const auto base = static_cast<GLuint>(aGeometry.Vertices.size());
    const std::array<glm::vec2, 4> uvs{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    for (std::size_t i = 0; i < 4; ++i) {
        aGeometry.Vertices.push_back({aCorners[i], uvs[i]});
    }
    for (GLuint index : {0u, 1u, 2u, 0u, 2u, 3u}) {
        aGeometry.Indices.push_back(base + index);
    }
}

Geometry Quad() {
    Geometry quad;
    AddFace(quad, {{{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}}});
    return quad;
}

Geometry Box() {
    Geometry box;
    const float h = 0.5f;
    // Each face seen from outside, corners counter-clockwise from its lower left.
    AddFace(box, {{{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}}});
    AddFace(box, {{{h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}}});
    AddFace(box, {{{h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}}});
    AddFace(box, {{{-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}}});
    AddFace(box, {{{-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}}});
    AddFace(box, {{{-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}}});
    return box;
}

Geometry Sphere() {
    constexpr int kSlices = 64;
    constexpr int kStacks = 32;
    Geometry sphere;
    for (int stack = 0; stack <= kStacks; ++stack) {
        float v = static_cast<float>(stack) / kStacks;
        float polar = glm::pi<float>() * (1.0f - v);
        // The last column repeats the position of the first with u = 1 instead of 0; without it
        // the final slice would squeeze the texture backwards from 63/64 to 0.
        for (int slice = 0; slice <= kSlices; ++slice) {
            float u = static_cast<float>(slice) / kSlices;
            float azimuth = glm::two_pi<float>() * u;
            // The polar angle falls from pi at v = 0, the bottom, to 0 at the top. u = 0.5 points
            // along +z, so the middle of a picture lies there and its seam at -z.
            glm::vec3 direction{-std::sin(polar) * std::sin(azimuth), std::cos(polar),
                                -std::sin(polar) * std::cos(azimuth)};
            sphere.Vertices.push_back({direction * 0.5f, {u, v}});
        }
    }
    for (int stack = 0; stack < kStacks; ++stack) {
        for (int slice = 0; slice < kSlices; ++slice) {
            auto a = static_cast<GLuint>(stack * (kSlices + 1) + slice);
            // A row holds 65 vertices, so b is the vertex one stack above a: the first cell has a
            // = 0 and b = 65 and gives 0, 1, 66, 0, 66, 65.
            GLuint b = a + kSlices + 1;
            for (GLuint index : {a, a + 1, b + 1, a, b + 1, b}) {
                sphere.Indices.push_back(index);
            }
        }
    }
    return sphere;
}

Geometry Build(Engine::MeshShape aShape) {
    switch (aShape) {
    case Engine::MeshShape::SPHERE:
        return Sphere();
    case Engine::MeshShape::BOX:
        return Box();
    case Engine::MeshShape::QUAD:
        break;
    }
    return Quad();
}
} // namespace

GlMesh::GlMesh(Engine::MeshShape aShape) {
    Geometry geometry = Build(aShape);
    _indexCount = static_cast<GLsizei>(geometry.Indices.size());
    glGenVertexArrays(1, &_vertexArray);
    glBindVertexArray(_vertexArray);
    glGenBuffers(1, &_vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(geometry.Vertices.size() * sizeof(Vertex)),
                 geometry.Vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &_indexBuffer);
    // The bound vertex array object records this binding, so the object must be unbound before the
    // index buffer ever is.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(geometry.Indices.size() * sizeof(GLuint)),
                 geometry.Indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          AttributeOffset(offsetof(Vertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          AttributeOffset(offsetof(Vertex, Uv)));
    glBindVertexArray(0);
}

GlMesh::~GlMesh() {
    glDeleteBuffers(1, &_indexBuffer);
    glDeleteBuffers(1, &_vertexBuffer);
    glDeleteVertexArrays(1, &_vertexArray);
}

void GlMesh::Draw() const {
    glBindVertexArray(_vertexArray);
    glDrawElements(GL_TRIANGLES, _indexCount, GL_UNSIGNED_INT, nullptr);
}

} // namespace Desktop
