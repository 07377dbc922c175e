/*
 * Animates a void by opacity and texture drift instead of the dissolve level. Awake reads the
 * texture's scale and offset and calls Show itself, which starts the opacity tween and sets
 * _animate. From then on Update moves the offset each frame.
 */
#include "effects/VoidAdvanced.h"

#include "engine/core/FieldBinding.h"
#include "engine/media/Material.h"
#include "engine/core/Time.h"

namespace {
const int kDissolveTexture = Engine::Material::PropertyToID("_DissolveTexture_ST");
constexpr float kDriftSpeed = 0.01f;
} // namespace

void VoidAdvanced::WriteOpacity() {
    _meshrenderer->GetMaterial().SetFloat(SHADER_VAR_OPACITY, _opacity);
}

void VoidAdvanced::SetTextureVector(const glm::vec4& aScaleOffset) {
    _textureVector = aScaleOffset;
    _meshrenderer->GetMaterial().SetVector(kDissolveTexture, aScaleOffset);
}

void VoidAdvanced::Awake() {
    SHADER_VAR_OPACITY = Engine::Material::PropertyToID("_Opacity");
    // Void::Awake is not run here, so the renderer is found now. Drift starts from the material's
    // own offset, not from the field's default.
    _textureVector = FindMeshRenderer().GetMaterial().GetVector(kDissolveTexture);
    SetOpacity(0.0f);
    Show(nullptr);
}

void VoidAdvanced::Show(const VoidAnimationProperties*) {
    _animate = true;
    // Set before the tween is made, so that the swing runs between 0.6 and 1.
    SetOpacity(0.6f);
    // The field steps without a setter call; the material follows after each step.
    Engine::Tweens::To(_opacity, 1.0f, 5.0f)
        .SetEase(Engine::Ease::SINE_IN_OUT)
        .SetLoops(-1, Engine::LoopType::YOYO)
        .SetTarget(*this)
        .OnUpdate([this] { WriteOpacity(); });
}

void VoidAdvanced::Update() {
    if (!_animate) {
        return;
    }
    float drift = kDriftSpeed * Engine::Time::DeltaTime();
    // Only z and w move: (1, 1, 0, 0) becomes (1, 1, 0.1, 0.1) after 10 s.
    SetTextureVector(_textureVector + glm::vec4(0.0f, 0.0f, drift, drift));
}

void VoidAdvanced::SetOpacity(float aOpacity) {
    _opacity = aOpacity;
    WriteOpacity();
}

void VoidAdvanced::BindFields(Engine::FieldBinder& aFields) {
    aFields.Inherits<Void>();
}
