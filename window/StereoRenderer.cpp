#include "window/StereoRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Desktop {

StereoRenderer::StereoRenderer(const std::filesystem::path& aFontFile, Options aOptions)
    : _scene(aFontFile), _options(aOptions), _lens(ShaderSources::Get("lens")),
      _quad(Engine::MeshShape::QUAD) {}

StereoRenderer::~StereoRenderer() {
    glDeleteFramebuffers(1, &_eyeFramebuffer);
    glDeleteTextures(1, &_eyePicture);
    glDeleteRenderbuffers(1, &_eyeDepth);
}

void StereoRenderer::Render(int aWidth, int aHeight) {
    if (!_options.Stereo) {
        _scene.Render(aWidth, aHeight);
        return;
    }
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    glViewport(0, 0, aWidth, aHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const int eyeWidth = aWidth / 2;
    if (eyeWidth < 1 || aHeight < 1) {
        return;
    }
    ResizeEye(eyeWidth, aHeight);
    DrawEye(-kEyeSeparation / 2, 0, eyeWidth, aHeight, target, false);
    DrawEye(kEyeSeparation / 2, aWidth - eyeWidth, eyeWidth, aHeight, target, true);
}

void StereoRenderer::RenderViews(const std::vector<SceneRenderer::View>& aViews) {
    for (std::size_t i = 0; i < aViews.size(); ++i) {
        _scene.RenderView(aViews[i], i + 1 == aViews.size());
    }
}

void StereoRenderer::ResizeEye(int aWidth, int aHeight) {
    if (aWidth == _eyeWidth && aHeight == _eyeHeight) {
        return;
    }
    if (_eyeFramebuffer == 0) {
        glGenFramebuffers(1, &_eyeFramebuffer);
        glGenTextures(1, &_eyePicture);
        glGenRenderbuffers(1, &_eyeDepth);
    }
    glBindTexture(GL_TEXTURE_2D, _eyePicture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, aWidth, aHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, _eyeDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, aWidth, aHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, _eyeFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _eyePicture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _eyeDepth);
    _eyeWidth = aWidth;
    _eyeHeight = aHeight;
}

void StereoRenderer::DrawEye(float aOffset, int aLeft, int aWidth, int aHeight, GLint aTarget,
                             bool aEndsFrame) {
    glBindFramebuffer(GL_FRAMEBUFFER, _eyeFramebuffer);
    _scene.Render(aWidth, aHeight, aOffset, aEndsFrame);

    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(aTarget));
    glViewport(aLeft, 0, aWidth, aHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    _lens.Use();
    _lens.Set("uMvp", glm::scale(glm::mat4(1.0f), glm::vec3(2.0f, 2.0f, 1.0f)));
    _lens.Set("uTint", glm::vec4(1.0f));
    _lens.Set("uColor", glm::vec4(1.0f));
    _lens.Set("uDistortion", _options.Lens ? glm::vec2(kLensK1, kLensK2) : glm::vec2(0.0f));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _eyePicture);
    _lens.Set("uMainTex", 0);
    _quad.Draw();
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
}

} // namespace Desktop
