#include "effects/TickerTape.h"

#include "engine/core/FieldBinding.h"
#include "engine/core/GameObject.h"
#include "engine/media/Material.h"
#include "engine/media/MeshRenderer.h"
#include "engine/core/Time.h"

namespace {
const int kMainTexScaleOffset = Engine::Material::PropertyToID("_MainTex_ST");
} // namespace

void TickerTape::Start() {
    _renderer = GetComponent<Engine::MeshRenderer>();
}

// The offset lives in the z of "_MainTex_ST"; the scale (x, y) stays as the material has it,
// (1, 1) when it has none.
void TickerTape::Update() {
    if (Engine::MeshRenderer* renderer = _renderer.Get()) {
        const std::shared_ptr<Engine::Material>& instance = renderer->MaterialInstance();
        if (_adopted.owner_before(instance) || instance.owner_before(_adopted)) {
            Adopt(instance);
        }
        Engine::Material& material = *instance;
        glm::vec4 scaleOffset = material.GetVector(kMainTexScaleOffset);
        scaleOffset.z = _offset;
        scaleOffset.w = 0.0f;
        material.SetVector(kMainTexScaleOffset, scaleOffset);
    }
    _offset += kScrollSpeed * Engine::Time::DeltaTime();
}

// Once a material, when the renderer's instance is new to the ticker.
void TickerTape::Adopt(const std::shared_ptr<Engine::Material>& aInstance) {
    if (!aInstance->HasProperty(kMainTexScaleOffset)) {
        aInstance->SetVector(kMainTexScaleOffset, glm::vec4(1.0f, 1.0f, 0.0f, 0.0f));
    }
    _adopted = aInstance;
}

// No fields of its own in scene files.
void TickerTape::BindFields(Engine::FieldBinder&) {}
