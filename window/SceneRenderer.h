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
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Desktop {

// Draws the current scene as the main camera sees it, reading the core's data each frame and
// changing none of it. Order: clear to the sky colour; opaque meshes with depth; then sprites,
// transparent meshes and the UI elements of enabled canvases by sorting order (for UI, its
// canvas's), then farthest first (for UI, its canvas's distance, so that a canvas's elements
// keep their hierarchy order); a UI element shows only inside its canvas's rectangle. Whatever
// hangs below the camera (the reticle, the dwell ring, the phone in the hand) is head-locked: it
// is drawn after the rest, in the same order among itself, without the depth test, so nothing
// of the room ever covers the viewer's feedback; the caption, if any, comes last of all. Only
// objects active in the hierarchy and enabled renderers are drawn. Needs a current GL 3.3 core
// context for its whole life.
class SceneRenderer {
public:
    // aFontFile: the TrueType font of UI text; without it text is not drawn (one warning).
    explicit SceneRenderer(const std::filesystem::path& aFontFile);

    // One view of the scene: a rectangle of the bound framebuffer, seen from the main camera
    // moved by EyeOffset metres along its right axis (an eye of a stereo view).
    struct View {
        glm::ivec4 Viewport{0}; // left, bottom, width, height in pixels
        float EyeOffset = 0.0f;
        // Tangents of the view's edges from its axis (left, right, bottom, top); none: the
        // camera's vertical field of view, centred, at the viewport's aspect.
        std::optional<glm::vec4> Frustum;
        // False for a view that another view of the same frame follows (the left eye): labels
        // and textures that no view used are freed once a frame.
        bool EndsFrame = true;
        // A headset runtime's own projection of the view (its lens), for the engine's view
        // space (+z ahead); in place of Frustum when given.
        std::optional<glm::mat4> Projection;
    };

    // Clears the view's rectangle to the sky colour and draws the scene into it.
    void Render(const View& aView);
    // The whole of a framebuffer of aWidth x aHeight pixels, from the camera.
    void Render(int aWidth, int aHeight) {
        View whole;
        whole.Viewport = {0, 0, aWidth, aHeight};
        Render(whole);
    }

    // Words shown over everything, head-locked below the centre at kCaptionDistance (so both
    // eyes of a stereo view see them at that depth): light text on a dark translucent box, at
    // most two lines ('\n' splits them), kCaptionXHeightDegrees of x-height. "": none.
    void SetCaption(std::string aText) { _caption = std::move(aText); }
    static constexpr float kCaptionDistance = 2.0f;       // metres ahead of the head
    static constexpr float kCaptionXHeightDegrees = 1.8f; // readable in a headset
    static constexpr float kCaptionTopDegrees = 9.0f;     // below the line of sight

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
        float Distance = 0.0f;   // metres from the camera
        bool HeadLocked = false; // below the camera's object
    };

    static DrawItem MakeItem(ShaderLibrary::Kind aKind, const Engine::Material* aMaterial,
                             Engine::MeshShape aShape, const glm::mat4& aModel);

    void CollectMeshes(std::vector<DrawItem>& aOpaque, std::vector<DrawItem>& aBlended,
                       const glm::vec3& aEye);
    void CollectSprites(std::vector<DrawItem>& aBlended, const glm::vec3& aEye);
    void CollectUi(std::vector<DrawItem>& aBlended, const glm::vec3& aEye);
    std::shared_ptr<Engine::Texture> TextTexture(const std::string& aContent, int aFontSize,
                                                 const glm::vec2& aSize);
    void Draw(std::span<const DrawItem> aItems, const glm::mat4& aViewProjection);
    void CollectCaption(std::vector<DrawItem>& aItems, const Engine::Transform& aHead);

    TextureCache _textures;
    ShaderLibrary _shaders;
    std::map<Engine::MeshShape, std::unique_ptr<GlMesh>> _meshes;
    TextRasterizer _text;
    // Rendered labels by content, size and box; dropped when a frame did not use them.
    std::map<std::string, std::shared_ptr<Engine::Texture>> _labels;
    std::map<std::string, std::shared_ptr<Engine::Texture>> _labelsUsed;
    std::string _caption;
};

} // namespace Desktop
