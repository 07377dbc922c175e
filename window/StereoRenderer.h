#pragma once

#include "window/Gl.h"
#include "window/GlMesh.h"
#include "window/GlProgram.h"
#include "window/SceneRenderer.h"
#include "window/StereoLayout.h"
#include "window/ViewerProfile.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace Desktop {

// The frame as the window shows it: the main camera's view (mono), or the two eyes of a phone
// in a cardboard-style viewer side by side (stereo), laid out for the viewer's lenses and the
// screen's physical size (StereoLayout). Each eye sits half the lens separation from the camera
// along its right axis and sees the scene in its own picture, which the lens pass bends into its
// half of the framebuffer with the profile's distortion; with the lens off, each eye is drawn
// straight into its half. Whatever hangs in front of the camera (the reticle, the progress bar)
// is seen by both eyes at its own depth. Needs a current GL context for its life.
class StereoRenderer {
public:
    static constexpr float kDefaultScreenDiagonal = 6.1f; // inches, a common phone
    static constexpr int kEyeSamples = 4;                 // multisampling of an eye's picture

    struct Options {
        bool Stereo = false;
        bool Lens = true; // stereo only
        ViewerProfile Profile = ViewerProfile::CardboardV2();
        float ScreenDiagonal = kDefaultScreenDiagonal; // inches
    };

    StereoRenderer(const std::filesystem::path& aFontFile, Options aOptions);
    ~StereoRenderer();
    StereoRenderer(const StereoRenderer&) = delete;
    StereoRenderer& operator=(const StereoRenderer&) = delete;

    // Draws into the bound framebuffer of aWidth x aHeight pixels.
    void Render(int aWidth, int aHeight);
    // A headset runtime's frame: each of aViews straight into the bound framebuffer, through the
    // runtime's own projection (the lens is the runtime's, so no lens pass).
    void RenderViews(std::vector<SceneRenderer::View> aViews);
    // The caption both eyes show from now on (SceneRenderer::SetCaption); "": none.
    void SetCaption(std::string aText) { _scene.SetCaption(std::move(aText)); }

private:
    void ResizeEye(int aWidth, int aHeight);
    void DrawEyeThroughLens(const StereoLayout::Eye& aEye, GLint aTarget, bool aEndsFrame);

    SceneRenderer _scene;
    Options _options;
    std::optional<StereoLayout> _layout; // of the last framebuffer size
    glm::ivec2 _layoutSize{0};
    GlProgram _lens;
    GlMesh _quad;
    // An eye is drawn multisampled into _eyeSampled and resolved into _eyePicture.
    GLuint _eyeSampled = 0;
    GLuint _eyeSampledColour = 0;
    GLuint _eyeSampledDepth = 0;
    GLuint _eyeFramebuffer = 0;
    GLuint _eyePicture = 0;
    int _eyeWidth = 0;
    int _eyeHeight = 0;
};

} // namespace Desktop
