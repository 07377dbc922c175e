#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <memory>

namespace Engine {
class Material;
class MeshRenderer;
} // namespace Engine

// The news ticker: scrolls the "_MainTex" texture of its mesh sideways at 0.15 texture widths
// per second while its object is active (the texture must repeat: the offset grows without
// bound). The story director activates it when the news is shown.
class TickerTape : public Engine::Behaviour {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    static constexpr float kScrollSpeed = 0.15f;          // texture widths per second

    float Offset() const { return _offset; }

    void Start() override;
    void Update() override;

private:
    // Gives a material new to the ticker its "_MainTex_ST", scale (1, 1), unless it has one.
    void Adopt(const std::shared_ptr<Engine::Material>& aInstance);

    Engine::Ref<Engine::MeshRenderer> _renderer;
    // The material adopted last, which has "_MainTex_ST" from then on: held weakly, so that a
    // replaced material is told from a new one even at the same address.
    std::weak_ptr<Engine::Material> _adopted;
    float _offset = 0.0f;
};
