/*
 * Runs a text label as a gaze button: StartTakingInterest marks it SELECTED and starts the dwell,
 * InterestConfirmed reports the choice to the listeners and then on the bus, and InterestLost
 * takes the selection back. The state decides the text colour and whether a dwell may start.
 * Whether the gaze can reach the label is a separate matter, set through the object's layer.
 */
#include "interaction/GazeButtonText.h"

#include "engine/media/AudioSource.h"
#include "engine/core/FieldBinding.h"
#include "engine/core/GameObject.h"
#include "engine/media/Text.h"
#include "framework/EventDispatcher.h"
#include "framework/UIEvent.h"

namespace Korvel::VRVideo::View::Interaction {

void GazeButtonText::Awake() {
    _audio = GetComponent<Engine::AudioSource>();
    if (!_text) {
        Init();
    }
}

void GazeButtonText::OnDestroy() {
    KillSelectionTween();
    OnOnDestroy();
}

void GazeButtonText::Init() {
    _text = GetComponent<Engine::Text>();
    _lookConfirmedEvent = InteractableEvent();
    StoreState(ButtonStatesEnum::UNLOCKED);
    UpdateVisual();
    OnAwake();
}

void GazeButtonText::SetState(ButtonStatesEnum aState) {
    StoreState(aState);
    UpdateVisual();
}

void GazeButtonText::EnableInteraction() {
    GetGameObject().Layer = InteractiveLayer;
}

void GazeButtonText::DisableInteraction() {
    GetGameObject().Layer = NonInteractiveLayer;
}

void GazeButtonText::StartTakingInterest() {
    // Played before the state check, so a label that is LOCKED or still SELECTED sounds too,
    // although no dwell starts.
    if (Engine::AudioSource* audio = _audio.Get()) {
        audio->Play();
    }
    if (_state != ButtonStatesEnum::UNLOCKED) {
        return;
    }
    StoreState(ButtonStatesEnum::SELECTED);
    UpdateVisual();
    StartDwell(LookConfirmDuration, {}, [this] { InterestConfirmed(); });
}

void GazeButtonText::InterestConfirmed() {
    SetSelected(true);
    _lookConfirmedEvent.Invoke(*this);
    Korvel::Events::EventDispatcher::Ins().DispatchEvent(Korvel::UserInterface::UIEvent::ACTION,
                                                         Id);
    KillSelectionTween();
    // Comes after the listeners, so an EnableInteraction call made from one of them is undone
    // here. The state stays SELECTED until InterestLost sets it back to UNLOCKED, which leaves the
    // layer alone.
    DisableInteraction();
}

void GazeButtonText::InterestLost() {
    if (_state == ButtonStatesEnum::SELECTED) {
        StoreState(ButtonStatesEnum::UNLOCKED);
        UpdateVisual();
    }
    if (Engine::AudioSource* audio = _audio.Get()) {
        audio->Pause();
    }
    KillSelectionTween();
    SetSelected(false);
}

void GazeButtonText::UpdateVisual() {
    Engine::Text* text = _text.Get();
    // Without a Text component the state still changes; there is just no colour to set.
    if (!text) {
        return;
    }
    switch (_state) {
    case ButtonStatesEnum::SELECTED:
        text->Color = SelectedColor;
        break;
    case ButtonStatesEnum::LOCKED:
        text->Color = LockedColor;
        break;
    case ButtonStatesEnum::UNLOCKED:
        text->Color = UnlockedColor;
        break;
    }
}

void GazeButtonText::BindFields(Engine::FieldBinder& aFields) {
    aFields.Inherits<Engine::Behaviour>()
        .Field("LookConfirmDuration", &GazeButtonText::LookConfirmDuration)
        .Field("Id", &GazeButtonText::Id)
        .Field("LockedColor", &GazeButtonText::LockedColor)
        .Field("UnlockedColor", &GazeButtonText::UnlockedColor)
        .Field("SelectedColor", &GazeButtonText::SelectedColor);
}

} // namespace Korvel::VRVideo::View::Interaction
