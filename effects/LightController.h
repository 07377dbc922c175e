#pragma once

#include "engine/core/Component.h"
#include "engine/media/Material.h"
#include "engine/core/Ref.h"
#include "framework/BusListeners.h"

#include <glm/glm.hpp>

#include <any>
#include <memory>
#include <string>

namespace Engine {
class MeshRenderer;
}

// A lit surface (a wall mesh): white while the room light is on, black while it is off
// (SET_LIGHT_STATE); HIDE_WALLS and SHOW_WALLS switch its renderer off and on.
class LightController : public Engine::Behaviour {
public:
    static void BindFields(Engine::FieldBinder& aFields); // the fields scene files may set
    // At creation replaced by the mesh renderer's own material instance (a value from the
    // scene is dropped); none without a renderer.
    std::shared_ptr<Engine::Material> Material;

    // "_Color" of Material; transparent black without one.
    glm::vec4 Color() const;
    void SetColor(const glm::vec4& aColor);
    void HandleEvents(const std::string& aEventType, const std::any& aData);

    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::MeshRenderer> _renderer;
    Korvel::Events::BusListeners _listeners;
};
