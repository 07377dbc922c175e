#pragma once

#include "window/Gl.h"
#include "window/GlMesh.h"
#include "window/GlProgram.h"
#include "window/SceneRenderer.h"

#include <filesystem>
#include <vector>

namespace Desktop {

// The frame as the window shows it: the main camera's view (mono), or the two eyes of a phone in
// a headset side by side (stereo), each eye half the eye separation from the camera along its
// right axis, drawn into its own picture and then through the lens pass (or copied, with the
// lens off) into its half of the bound framebuffer. Whatever hangs in front of the camera (the
// reticle, the progress bar) is seen by both eyes. Needs a current GL context for its life.
class StereoRenderer {
public:
    static constexpr float kEyeSeparation = 0.064f; // metres
    static constexpr float kLensK1 = 0.22f;         // barrel distortion, r^2 and r^4 terms
    static constexpr float kLensK2 = 0.24f;

    struct Options {
        bool Stereo = false;
        bool Lens = true; // stereo only
    };

    StereoRenderer(const std::filesystem::path& aFontFile, Options aOptions);
    ~StereoRenderer();
    StereoRenderer(const StereoRenderer&) = delete;
    StereoRenderer& operator=(const StereoRenderer&) = delete;

    // Draws into the bound framebuffer of aWidth x aHeight pixels.
    void Render(int aWidth, int aHeight);
    // A headset runtime's frame: each of aViews straight into the bound framebuffer, through the
    // runtime's own projection (the lens is the runtime's, so no lens pass).
    void RenderViews(const std::vector<SceneRenderer::View>& aViews);

private:
    void ResizeEye(int aWidth, int aHeight);
    void DrawEye(float aOffset, int aLeft, int aWidth, int aHeight, GLint aTarget, bool aEndsFrame);

    SceneRenderer _scene;
    Options _options;
    GlProgram _lens;
    GlMesh _quad;
    GLuint _eyeFramebuffer = 0;
    GLuint _eyePicture = 0;
    GLuint _eyeDepth = 0;
    int _eyeWidth = 0;
    int _eyeHeight = 0;
};

} // namespace Desktop
