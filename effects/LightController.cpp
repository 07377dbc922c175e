#include "effects/LightController.h"

#include "engine/core/FieldBinding.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/media/MeshRenderer.h"
#include "framework/EventDispatcher.h"
#include "framework/Payload.h"
#include "framework/StoryEvents.h"

namespace {
using Korvel::Events::EventDispatcher;
using Korvel::Events::GameEventDelegate;
} // namespace

void LightController::Awake() {
    _renderer = GetComponent<Engine::MeshRenderer>();
    if (Engine::MeshRenderer* renderer = _renderer.Get()) {
        Material = renderer->MaterialInstance();
    } else {
        Material = nullptr;
        Engine::Log::Error("light controller " + GetGameObject().Name() +
                               " has no MeshRenderer on its object; add one",
                           &GetGameObject());
    }
    _listeners.Add(
        {&StoryEvents::SET_LIGHT_STATE, &StoryEvents::HIDE_WALLS, &StoryEvents::SHOW_WALLS},
        GameEventDelegate::Bind<&LightController::HandleEvents>(this));
}

void LightController::OnDestroy() {
    _listeners.RemoveAll();
}

glm::vec4 LightController::Color() const {
    return Material ? Material->Color() : glm::vec4(0.0f);
}

void LightController::SetColor(const glm::vec4& aColor) {
    if (Material) {
        Material->SetColor(aColor);
    }
}

void LightController::HandleEvents(const std::string& aEventType, const std::any& aData) {
    if (aEventType == StoryEvents::SET_LIGHT_STATE) {
        if (auto lightOn = Korvel::Events::PayloadAs<bool>(aData)) {
            // Off is black with alpha 1, unlike the transparent black that Color() gives without a
            // material. A payload that holds no bool leaves the colour as it is.
            SetColor(*lightOn ? glm::vec4(1.0f) : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
        }
    } else if (aEventType == StoryEvents::HIDE_WALLS || aEventType == StoryEvents::SHOW_WALLS) {
        if (Engine::MeshRenderer* renderer = _renderer.Get()) {
            renderer->Enabled = aEventType == StoryEvents::SHOW_WALLS;
        }
    }
}

void LightController::BindFields(Engine::FieldBinder& aFields) {
    aFields.Field("Material", &LightController::Material);
}
