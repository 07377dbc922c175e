/*
 * Turns a look held for the dwell time into a button press. StartTakingInterest marks the button
 * SELECTED and starts the dwell; InterestConfirmed reports the press to the button's own listeners
 * and then on the event bus; InterestLost ends the selection. Locked and the object's layer are
 * changed along with the state, and UpdateVisual then derives the look from it. Init has to run
 * first, since it fetches the components and starts listening for the unlock event.
 */
#include "interaction/GazeButton.h"

#include "effects/SpriteBehaviour.h"
#include "engine/media/AudioSource.h"
#include "engine/core/FieldBinding.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/media/SpriteRenderer.h"
#include "framework/EventDispatcher.h"
#include "framework/Payload.h"
#include "framework/UIEvent.h"

namespace Korvel::VRVideo::View::Interaction {

namespace {
using Korvel::Events::EventDispatcher;
using Korvel::Events::GameEventDelegate;
using Korvel::UserInterface::UIEvent;

bool CyclesOnGaze(const SpriteBehaviour* aSprite) {
    return aSprite && aSprite->HueCycleMode == HueCycleMode::CYCLE_ON_GAZE;
}

bool CyclesAtAll(const SpriteBehaviour* aSprite) {
    return aSprite && aSprite->HueCycleMode != HueCycleMode::NONE;
}
} // namespace

void GazeButton::Awake() {
    _audio = GetComponent<Engine::AudioSource>();
    // An Init that already found a renderer is not repeated: a second run would replace the
    // confirmation event and add the unlock listener again.
    if (!_spriteRenderer) {
        Init();
    }
}

void GazeButton::OnDestroy() {
    // The dwell belongs to the button: it must not complete on a destroyed one.
    KillSelectionTween();
    OnOnDestroy();
}

void GazeButton::OnOnDestroy() {
    _listeners.RemoveAll();
}

void GazeButton::Init() {
    _spriteRenderer = GetComponent<Engine::SpriteRenderer>();
    _spriteBehaviour = GetComponent<SpriteBehaviour>();
    SpriteBehaviour* sprite = _spriteBehaviour.Get();
    if (sprite) {
        sprite->SetGazeButton(*this, Id);
    }
    // Worked out before SetState, whose UpdateVisual call needs it. A later change of PaintEnabled
    // on the sprite is not picked up here.
    _paintEnabled = sprite && sprite->PaintLayer && sprite->PaintEnabled;
    _lookConfirmedEvent = InteractableEvent();
    SetState(Locked ? ButtonStatesEnum::LOCKED : ButtonStatesEnum::UNLOCKED);
    _listeners.Add({&UIEvent::UNLOCK}, GameEventDelegate::Bind<&GazeButton::HandleEvents>(this));
    OnAwake();
}

void GazeButton::SetState(ButtonStatesEnum aState) {
    StoreState(aState);
    if (aState == ButtonStatesEnum::LOCKED) {
        Locked = true;
        DisableInteraction();
    } else {
        Locked = false;
        EnableInteraction();
    }
    UpdateVisual();
}

void GazeButton::EnableInteraction() {
    GetGameObject().Layer = InteractiveLayer;
}

void GazeButton::DisableInteraction() {
    GetGameObject().Layer = NonInteractiveLayer;
}

void GazeButton::StartTakingInterest() {
    // This stands before the sound, so a locked button stays silent and a repeated call on a
    // SELECTED one does not restart the dwell.
    if (_state != ButtonStatesEnum::UNLOCKED) {
        return;
    }
    if (Engine::AudioSource* audio = _audio.Get()) {
        audio->Play();
    }
    SpriteBehaviour* sprite = _spriteBehaviour.Get();
    if (CyclesOnGaze(sprite)) {
        sprite->SetHueCycleRange(sprite->HueCycleGoalRange, 0.0f);
        sprite->SetHueCycleSpeed(sprite->HueCycleGoalSpeed, 0.0f);
    }
    Engine::Log::Info("StartTakingInterest: " + GetGameObject().GetName(), &GetGameObject());
    StoreState(ButtonStatesEnum::SELECTED);
    Locked = false;
    EnableInteraction();
    UpdateVisual();
    StartDwell(
        LookConfirmDuration, [this] { OnSelectionProgressUpdate(); },
        [this] { InterestConfirmed(); });
}

void GazeButton::InterestConfirmed() {
    if (LockOnInterestConfirmed) {
        // Set before UpdateVisual, which reads it in paint mode. The lock is complete before the
        // listeners run, so they see State() as LOCKED.
        _selectionActivated = true;
        StoreState(ButtonStatesEnum::LOCKED);
        Locked = true;
        DisableInteraction();
        UpdateVisual();
    }
    SpriteBehaviour* sprite = _spriteBehaviour.Get();
    // A confirmation stops the cycle in any mode but NONE, while InterestLost stops it just for
    // CYCLE_ON_GAZE.
    if (CyclesAtAll(sprite)) {
        sprite->SetHueCycleSpeed(0.0f, 0.0f);
    }
    SetSelected(true);
    _lookConfirmedEvent.Invoke(*this);
    EventDispatcher::Ins().DispatchEvent(UIEvent::ACTION, Id);
    KillSelectionTween();
}

void GazeButton::InterestLost() {
    // A confirmation that locked the button has moved it to LOCKED, so this is skipped and the
    // lock outlives the gaze. One that did not lock leaves it SELECTED, and the button returns to
    // UNLOCKED, ready for another dwell.
    if (_state == ButtonStatesEnum::SELECTED) {
        SetState(Locked ? ButtonStatesEnum::LOCKED : ButtonStatesEnum::UNLOCKED);
    }
    SpriteBehaviour* sprite = _spriteBehaviour.Get();
    if (CyclesOnGaze(sprite)) {
        sprite->SetHueCycleSpeed(0.0f, 0.0f);
    }
    if (Engine::AudioSource* audio = _audio.Get()) {
        audio->Pause();
    }
    EventDispatcher::Ins().DispatchEvent(UIEvent::ACTION_OFF, Id);
    KillSelectionTween();
    SetSelected(false);
}

void GazeButton::HandleEvents(const std::string& aEventType, const std::any& aData) {
    if (aEventType != UIEvent::UNLOCK) {
        return;
    }
    std::optional<std::string> id = Korvel::Events::PayloadAs<std::string>(aData);
    // The Id picks out the button that is meant; a payload that yields no string is ignored.
    if (id && *id == Id) {
        StoreState(ButtonStatesEnum::UNLOCKED);
        Locked = false;
        EnableInteraction();
        UpdateVisual();
    }
}

void GazeButton::UpdateVisual() {
    Engine::SpriteRenderer* renderer = _spriteRenderer.Get();
    if (!renderer) {
        return;
    }
    if (_paintEnabled) {
        SpriteBehaviour* sprite = _spriteBehaviour.Get();
        if (!sprite) {
            return;
        }
        // With LockOnInterestConfirmed and KeepColorOnInterestConfirmed both true, a finished
        // dwell gives LOCKED and _selectionActivated true, so neither call is made and the paint
        // stays. A button locked through SetState before any dwell has confirmed has the flag
        // false, and its paint is hidden.
        if (_state != ButtonStatesEnum::LOCKED) {
            sprite->ShowPaint(true);
        } else if (!(_selectionActivated && KeepColorOnInterestConfirmed)) {
            sprite->HidePaint(true);
        }
        return;
    }
    auto apply = [renderer](const std::shared_ptr<Engine::Sprite>& aSprite,
                            const glm::vec4& aColor) {
        // A state without a sprite keeps the one now shown: if SelectedSprite is null, gazing at
        // an unlocked button changes just the colour.
        if (aSprite) {
            renderer->SpriteAsset = aSprite;
        }
        renderer->Color = aColor;
    };
    switch (_state) {
    case ButtonStatesEnum::SELECTED:
        apply(SelectedSprite, SelectedColor);
        break;
    case ButtonStatesEnum::LOCKED:
        apply(LockedSprite, LockedColor);
        break;
    case ButtonStatesEnum::UNLOCKED:
        apply(UnlockedSprite, UnlockedColor);
        break;
    }
}

void GazeButton::BindFields(Engine::FieldBinder& aFields) {
    aFields.Inherits<Engine::Behaviour>()
        .Field("LockOnInterestConfirmed", &GazeButton::LockOnInterestConfirmed)
        .Field("KeepColorOnInterestConfirmed", &GazeButton::KeepColorOnInterestConfirmed)
        .Field("Locked", &GazeButton::Locked)
        .Field("LookConfirmDuration", &GazeButton::LookConfirmDuration)
        .Field("Id", &GazeButton::Id)
        .Field("UnlockedSprite", &GazeButton::UnlockedSprite)
        .Field("LockedSprite", &GazeButton::LockedSprite)
        .Field("SelectedSprite", &GazeButton::SelectedSprite)
        .Field("UnlockedColor", &GazeButton::UnlockedColor)
        .Field("LockedColor", &GazeButton::LockedColor)
        .Field("SelectedColor", &GazeButton::SelectedColor);
}

} // namespace Korvel::VRVideo::View::Interaction
