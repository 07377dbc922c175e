#include "effects/CellDoor.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/media/ObjectTweens.h"
#include "engine/core/Transform.h"
#include "framework/EventDispatcher.h"
#include "framework/StoryEvents.h"

namespace {
using Korvel::Events::EventDispatcher;
using Korvel::Events::GameEventDelegate;

} // namespace

void CellDoor::Awake() {
    const auto listener = GameEventDelegate::Bind<&CellDoor::HandleEvents>(this);
    EventDispatcher::Ins().AddEventListener(StoryEvents::OPEN_CELL_DOOR, listener);
    EventDispatcher::Ins().AddEventListener(StoryEvents::CLOSE_CELL_DOOR, listener);
}

void CellDoor::OnDestroy() {
    const auto listener = GameEventDelegate::Bind<&CellDoor::HandleEvents>(this);
    EventDispatcher::Ins().RemoveEventListener(StoryEvents::OPEN_CELL_DOOR, listener);
    EventDispatcher::Ins().RemoveEventListener(StoryEvents::CLOSE_CELL_DOOR, listener);
}

void CellDoor::HandleEvents(const std::string& aEventType, const std::any&) {
    if (aEventType == StoryEvents::OPEN_CELL_DOOR) {
        FlipOpen();
    } else if (aEventType == StoryEvents::CLOSE_CELL_DOOR) {
        Close();
    }
}

void CellDoor::FlipOpen() {
    SwingTo(OpenRotation, Engine::Ease::QUART_IN_OUT);
}

void CellDoor::Close() {
    SwingTo(0.0f, Engine::Ease::SINE_IN_OUT);
}

void CellDoor::SwingTo(float aDegrees, Engine::Ease aEase) {
    _openTween.Kill();
    _openTween =
        Engine::TweenLocalRotation(GetTransform(), glm::vec3(0.0f, aDegrees, 0.0f), OpenDuration)
            .SetEase(aEase);
}

void CellDoor::BindFields(Engine::FieldBinder& aFields) {
    aFields.Field("OpenRotation", &CellDoor::OpenRotation)
        .Field("OpenDuration", &CellDoor::OpenDuration);
}
