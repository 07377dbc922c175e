/*
 * Draws a frame either as one mono view or as two eyes, the latter straight into the framebuffer
 * or through a lens pass. Render keeps a layout per framebuffer size and walks the eyes left to
 * right. With the lens on, both eyes take turns in one set of offscreen buffers, so each must be
 * resolved and bent onto the screen before the next is drawn.
 */
#include "window/StereoRenderer.h"

#include "window/ShaderSources.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace Desktop {

namespace {
// An eye's picture has the screen's pixel density at the lens's centre, but no more pixels a
// side than its half of the screen: the lens squeezes the picture's edges anyway, and a software
// renderer pays for every pixel.
glm::ivec2 EyePictureSize(const StereoLayout& aLayout, const StereoLayout::Eye& aEye) {
    const float pixelsPerTangent = aLayout.Profile.ScreenToLensDistance / aLayout.MetresPerPixel;
    const glm::vec2 tangents{aEye.Frustum[1] - aEye.Frustum[0], aEye.Frustum[3] - aEye.Frustum[2]};
    const glm::vec2 most = glm::vec2(aEye.Viewport.z, aEye.Viewport.w);
    // At 800 pixels per tangent, a frustum from -1.0 to 0.8 asks for 1440 pixels across, which a
    // half 1200 pixels wide cuts to 1200.
    const glm::vec2 size = glm::min(glm::ceil(tangents * pixelsPerTangent), most);
    // At least one pixel a side, since a framebuffer with an empty attachment is incomplete.
    return glm::max(glm::ivec2(size), glm::ivec2(1));
}
} // namespace

// The eye buffers are not made here but on the first lens pass, so mono use never allocates them.
StereoRenderer::StereoRenderer(const std::filesystem::path& aFontFile, Options aOptions)
    : _scene(aFontFile), _options(std::move(aOptions)), _lens(ShaderSources::Get("lens")),
      _quad(Engine::MeshShape::QUAD) {}

// The names are still 0 if no eye went through the lens, and GL ignores 0 when deleting.
StereoRenderer::~StereoRenderer() {
    glDeleteFramebuffers(1, &_eyeSampled);
    glDeleteRenderbuffers(1, &_eyeSampledColour);
    glDeleteRenderbuffers(1, &_eyeSampledDepth);
    glDeleteFramebuffers(1, &_eyeFramebuffer);
    glDeleteTextures(1, &_eyePicture);
}

void StereoRenderer::Render(int aWidth, int aHeight) {
    if (!_options.Stereo) {
        _scene.Render(aWidth, aHeight);
        return;
    }
    // The caller's framebuffer need not be 0, and the lens pass binds others, so it is remembered
    // here to be bound again.
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    glViewport(0, 0, aWidth, aHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Also blackens the middle column that an odd width leaves to neither eye.
    glClear(GL_COLOR_BUFFER_BIT);
    if (aWidth / 2 < 1 || aHeight < 1) {
        return;
    }
    // Only the size is compared, so code that changes the profile, diagonal or lens option later
    // must also reset _layout.
    if (!_layout || _layoutSize != glm::ivec2(aWidth, aHeight)) {
        _layout = StereoLayout::Make(_options.Profile, _options.ScreenDiagonal, aWidth, aHeight,
                                     _options.Lens);
        _layoutSize = {aWidth, aHeight};
    }
    for (std::size_t side = 0; side < 2; ++side) {
        const StereoLayout::Eye& eye = _layout->Eyes[side];
        const bool endsFrame = side == 1;
        if (_options.Lens) {
            DrawEyeThroughLens(eye, target, endsFrame);
        } else {
            _scene.Render(SceneRenderer::View{eye.Viewport, eye.EyeOffset, eye.Frustum, endsFrame,
                                              std::nullopt});
        }
    }
}

void StereoRenderer::RenderViews(std::vector<SceneRenderer::View> aViews) {
    for (std::size_t i = 0; i < aViews.size(); ++i) {
        // Overwrites whatever the caller set: just the last view ends the frame.
        aViews[i].EndsFrame = i + 1 == aViews.size();
        _scene.Render(aViews[i]);
    }
}

void StereoRenderer::ResizeEye(int aWidth, int aHeight) {
    if (aWidth == _eyeWidth && aHeight == _eyeHeight) {
        return;
    }
    if (_eyeFramebuffer == 0) {
        glGenFramebuffers(1, &_eyeSampled);
        glGenRenderbuffers(1, &_eyeSampledColour);
        glGenRenderbuffers(1, &_eyeSampledDepth);
        glGenFramebuffers(1, &_eyeFramebuffer);
        glGenTextures(1, &_eyePicture);
    }
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // Asking for more samples than the driver allows is a GL error. Colour and depth must share
    // one count, or the framebuffer is incomplete.
    const GLsizei samples = std::min<GLint>(kEyeSamples, most);
    glBindRenderbuffer(GL_RENDERBUFFER, _eyeSampledColour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, aWidth, aHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, _eyeSampledDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, aWidth,
                                     aHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, _eyeSampled);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              _eyeSampledColour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              _eyeSampledDepth);
    glBindTexture(GL_TEXTURE_2D, _eyePicture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, aWidth, aHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    // The picture has no mipmaps, and the default minifying filter would leave the texture
    // incomplete without them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, _eyeFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _eyePicture, 0);
    _eyeWidth = aWidth;
    _eyeHeight = aHeight;
}

void StereoRenderer::DrawEyeThroughLens(const StereoLayout::Eye& aEye, GLint aTarget,
                                        bool aEndsFrame) {
    const glm::ivec2 picture = EyePictureSize(*_layout, aEye);
    ResizeEye(picture.x, picture.y);
    glBindFramebuffer(GL_FRAMEBUFFER, _eyeSampled);
    // The viewport starts at 0, 0 because the eye has this buffer to itself; its place on the
    // screen matters only to the lens pass below.
    _scene.Render(SceneRenderer::View{
        {0, 0, picture.x, picture.y}, aEye.EyeOffset, aEye.Frustum, aEndsFrame, std::nullopt});
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _eyeSampled);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _eyeFramebuffer);
    // The lens shader's sampler2D cannot read a multisampled buffer, so the blit averages the
    // samples into _eyePicture. Such a resolve needs equal rectangles. Depth is not needed any
    // more and stays behind.
    glBlitFramebuffer(0, 0, picture.x, picture.y, 0, 0, picture.x, picture.y, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);

    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(aTarget));
    const glm::ivec4& viewport = aEye.Viewport;
    glViewport(viewport.x, viewport.y, viewport.z, viewport.w);
    // Render clears only the target's colour, so depth left there could otherwise hide the quad.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    const ViewerProfile& profile = _layout->Profile;
    const float toTangent = _layout->MetresPerPixel / profile.ScreenToLensDistance;
    _lens.Use();
    // Doubling takes corners at -0.5 and 0.5 to the clip space edges -1 and 1, filling the
    // viewport.
    _lens.Set("uMvp", glm::scale(glm::mat4(1.0f), glm::vec3(2.0f, 2.0f, 1.0f)));
    _lens.Set("uTint", glm::vec4(1.0f));
    _lens.Set("uColor", glm::vec4(1.0f));
    // Maps the quad's 0..1 coordinates to tangents, as ScreenTangent does for pixels. With 960
    // pixels across, the lens centre at 500 and 0.002 per pixel, the scale is 1.92 and the offset
    // -1.0, so x runs from -1.0 to 0.92.
    _lens.Set("uTangentScale", glm::vec2(viewport.z, viewport.w) * toTangent);
    _lens.Set("uTangentOffset", -aEye.LensCentre * toTangent);
    _lens.Set("uDistortion", glm::vec2(profile.K1, profile.K2));
    _lens.Set("uFrustum", aEye.Frustum);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _eyePicture);
    _lens.Set("uMainTex", 0);
    _quad.Draw();
    glBindVertexArray(0);
    // Both are switched on whatever their state was before the pass.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
}

} // namespace Desktop
