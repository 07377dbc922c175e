#include "effects/TickerTape.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/Time.h"

namespace {
const bool kRegistered = Engine::ComponentRegistry::Register<TickerTape>("TickerTape");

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
        if (!_written.owner_before(instance) && !instance.owner_before(_written)) {
            WriteOffset(*instance, instance->GetVector(kMainTexScaleOffset));
        } else {
            WriteFirstOffset(instance);
        }
    }
    _offset += kScrollSpeed * Engine::Time::DeltaTime();
}

void TickerTape::WriteOffset(Engine::Material& aMaterial, glm::vec4 aScaleOffset) const {
    aScaleOffset.z = _offset;
    aScaleOffset.w = 0.0f;
    aMaterial.SetVector(kMainTexScaleOffset, aScaleOffset);
}

// Out of line: once a material, when the renderer's instance is new to the ticker.
[[gnu::noinline]] void
TickerTape::WriteFirstOffset(const std::shared_ptr<Engine::Material>& aInstance) {
    Engine::Material& material = *aInstance;
    WriteOffset(material, material.HasProperty(kMainTexScaleOffset)
                              ? material.GetVector(kMainTexScaleOffset)
                              : glm::vec4(1.0f, 1.0f, 0.0f, 0.0f));
    _written = aInstance;
}

// Referenced by RegisterEffectsComponents(), so that the registrations above are linked in.
void LinkTickerTapeRegistrations() {}
