#pragma once

#include "engine/media/MeshRenderer.h"
#include "engine/media/Texture.h"
#include "window/GlMesh.h"
#include "window/ShaderLibrary.h"
#include "window/TextRasterizer.h"
#include "window/TextureCache.h"

#include <glm/glm.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Desktop {

// Draws the current scene as the main camera sees it, reading the core's data each frame and
// changing none of it. Order: clear to the sky colour; opaque meshes with depth; sprites and
// transparent meshes by sorting order, then farthest first; UI elements of enabled canvases in
// hierarchy order. Only objects active in the hierarchy and enabled renderers are drawn.
// Needs a current GL 3.3 core context for its whole life.
class SceneRenderer {
public:
    // aFontFile: the TrueType font of UI text; without it text is not drawn (one warning).
    explicit SceneRenderer(const std::filesystem::path& aFontFile);

    // Draws into the bound framebuffer of aWidth x aHeight pixels, from the main camera moved
    // by aEyeOffset metres along its right axis (an eye of a stereo view). aEndsFrame is false
    // for a view that another view of the same frame follows (the left eye): labels and
    // textures that no view used are freed once a frame.
    void Render(int aWidth, int aHeight, float aEyeOffset = 0.0f, bool aEndsFrame = true);

    // One view of a headset runtime's frame: the part of the bound framebuffer it fills (left,
    // bottom, width, height in pixels), where its eye sits against the main camera (metres, in
    // the camera's own axes) and the projection the runtime gives it (its lens, left-handed:
    // +z ahead).
    struct View {
        glm::ivec4 Viewport{0};
        glm::vec3 EyeOffset{0.0f};
        glm::mat4 Projection{1.0f};
    };
    // Draws aView as Render draws, clearing only the view's part of the framebuffer.
    void RenderView(const View& aView, bool aEndsFrame = true);

    // The colour behind everything: "_Color" of the catalogue's "Skybox" material or of a
    // skybox mesh in the scene, else black.
    static glm::vec4 SkyColor();

private:
    struct DrawItem {
        ShaderLibrary::Kind Kind = ShaderLibrary::Kind::TEXTURE;
        const Engine::Material* Material = nullptr;
        Engine::MeshShape Shape = Engine::MeshShape::QUAD;
        glm::mat4 Model{1.0f};
        ShaderLibrary::DrawInputs Inputs;
        int SortingOrder = 0;
        float Distance = 0.0f; // metres from the camera
    };

    static DrawItem MakeItem(ShaderLibrary::Kind aKind, const Engine::Material* aMaterial,
                             Engine::MeshShape aShape, const glm::mat4& aModel);

    void CollectMeshes(std::vector<DrawItem>& aOpaque, std::vector<DrawItem>& aBlended,
                       const glm::vec3& aEye);
    void CollectSprites(std::vector<DrawItem>& aBlended, const glm::vec3& aEye);
    void CollectUi(std::vector<DrawItem>& aUi);
    std::shared_ptr<Engine::Texture> TextTexture(const std::string& aContent, int aFontSize,
                                                 const glm::vec2& aSize);
    void Draw(const std::vector<DrawItem>& aItems, const glm::mat4& aViewProjection);
    // Everything after the clear, from aEye through aProjection.
    void DrawScene(const Engine::Transform& aHead, const glm::vec3& aEye,
                   const glm::mat4& aProjection, bool aEndsFrame);

    TextureCache _textures;
    ShaderLibrary _shaders;
    std::map<Engine::MeshShape, std::unique_ptr<GlMesh>> _meshes;
    TextRasterizer _text;
    // Rendered labels by content, size and box; dropped when a frame did not use them.
    std::map<std::string, std::shared_ptr<Engine::Texture>> _labels;
    std::map<std::string, std::shared_ptr<Engine::Texture>> _labelsUsed;
};

} // namespace Desktop
