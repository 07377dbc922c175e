#include "effects/CellDoor.h"

#include "engine/core/FieldBinding.h"
#include "engine/media/ObjectTweens.h"
#include "engine/core/Transform.h"
#include "framework/EventDispatcher.h"
#include "framework/StoryEvents.h"

namespace {
using Korvel::Events::EventDispatcher;
using Korvel::Events::GameEventDelegate;

} // namespace

void CellDoor::Awake() {
    _listeners.Add({&StoryEvents::OPEN_CELL_DOOR, &StoryEvents::CLOSE_CELL_DOOR},
                   GameEventDelegate::Bind<&CellDoor::HandleEvents>(this));
}

void CellDoor::OnDestroy() {
    _listeners.RemoveAll();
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

// The duration is fixed, not scaled to the distance: with the defaults, a close that arrives at 40
// degrees takes the same 1 s as one from 110.
void CellDoor::SwingTo(float aDegrees, Engine::Ease aEase) {
    // Ends the movement under way first; otherwise two tweens would write the same rotation.
    _openTween.Kill();
    _openTween =
        Engine::TweenLocalRotation(GetTransform(), glm::vec3(0.0f, aDegrees, 0.0f), OpenDuration)
            .SetEase(aEase);
}

void CellDoor::BindFields(Engine::FieldBinder& aFields) {
    aFields.Field("OpenRotation", &CellDoor::OpenRotation)
        .Field("OpenDuration", &CellDoor::OpenDuration);
}
